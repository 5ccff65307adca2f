// `RunState`: everything one game run holds beyond its scene objects (the
// application's state, the ads layer's, the economy's level source and gain
// table, the missions content, the class-wide flags), owned by one object
// that the executable, a tool or a test makes and destroys at the end of the
// run. Each layer keeps its own part as a plain struct, made here on first
// use, so this header knows none of them and no layer reaches upward.
//
// Runs nest: a new one is current until it ends, then the one it replaced is
// again. A tool that builds several scenes, or a test, makes a new run for
// each instead of resetting the process.
#pragma once

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace core {

class RunState {
public:
    RunState();
    ~RunState();
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    // The run in progress. Before the executable makes one (static
    // initialisers, code a test calls outside any run) this is the process's
    // first run, which lasts until exit.
    static RunState& Current();

    // This run's part of type T, made on first use; parts are destroyed in
    // the reverse order of their making, so a later part may refer to an
    // earlier one.
    template <class T>
    T& Get() {
        const std::type_index type(typeid(T));
        for (Part& p : m_parts)
            if (p.type == type) return *static_cast<T*>(p.value.get());
        auto value = std::make_unique<T>();
        T& out = *value;
        m_parts.push_back(Part{type, Owned(value.release(), [](void* v) { delete static_cast<T*>(v); })});
        return out;
    }

    // This run's part of type T, or nullptr when nothing made it yet.
    template <class T>
    T* Find() {
        const std::type_index type(typeid(T));
        for (Part& p : m_parts)
            if (p.type == type) return static_cast<T*>(p.value.get());
        return nullptr;
    }

private:
    using Owned = std::unique_ptr<void, void (*)(void*)>;
    struct Part {
        std::type_index type;
        Owned value;
    };

    std::vector<Part> m_parts;
    RunState* m_previous = nullptr;
};

// One line for a layer's part of the current run.
template <class T>
T& CurrentRun() {
    return RunState::Current().Get<T>();
}

}  // namespace core
