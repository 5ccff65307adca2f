// Demangling of class names for the framework's error and warning texts.
#include "ui/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace Game::UI {

std::string ShortTypeName(const std::type_info& type) { return ShortTypeName(std::type_index(type)); }

std::string ShortTypeName(std::type_index type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string full = (status == 0 && name) ? std::string(name.get()) : std::string(type.name());
    // Cut at the last "::" outside template arguments.
    int depth = 0;
    size_t cut = 0;
    for (size_t i = 0; i + 1 < full.size(); ++i) {
        if (full[i] == '<')
            ++depth;
        else if (full[i] == '>')
            --depth;
        else if (depth == 0 && full[i] == ':' && full[i + 1] == ':')
            cut = i + 2;
    }
    return full.substr(cut);
}

}  // namespace Game::UI
