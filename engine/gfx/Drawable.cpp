// Draw-list registries and the sorting-layer table.
#include "engine/gfx/Drawable.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// One counter serves world drawables and screen overlays alike, so no two objects ever hold the
// same serial. A higher serial means constructed or renewed later, which is what breaks ties in
// both sorts below.
uint64_t g_nextSerial = 1;

// The table contains "Default" from the start and Define keeps it there. ValueOf depends on that,
// since it measures every layer from the position of "Default".
std::vector<std::string>& LayerNames() {
    static std::vector<std::string> names{"Default"};
    return names;
}

// Built on first use, so a drawable registering during static initialization finds it ready. The
// pointers do not own anything; the destructor of WorldDrawable takes its entry out.
std::vector<WorldDrawable*>& WorldList() {
    static std::vector<WorldDrawable*> list;
    return list;
}

// Bumped whenever a drawable joins or leaves the world list.
uint64_t g_worldListVersion = 0;

std::vector<ScreenOverlay*>& OverlayList() {
    static std::vector<ScreenOverlay*> list;
    return list;
}

template <class T>
void RemoveFrom(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

// A repeated name keeps its first position, and a missing "Default" goes to the front. Replacing
// the table does not change numbers that ValueOf has already returned.
void SortingLayer::Define(const std::vector<std::string>& namesInDrawOrder) {
    std::vector<std::string> names;
    for (const auto& n : namesInDrawOrder) {
        if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    }
    if (std::find(names.begin(), names.end(), "Default") == names.end()) names.insert(names.begin(), "Default");
    LayerNames() = std::move(names);
}

int SortingLayer::ValueOf(std::string_view name) {
    const auto& names = LayerNames();
    auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) {
        log::Warning("Unknown sorting layer \"" + std::string(name) + "\"; drawing it in \"Default\"");
        it = std::find(names.begin(), names.end(), "Default");
    }
    // "Default" keeps value 0; layers defined before it get negative values.
    const auto def = std::find(names.begin(), names.end(), "Default");
    // With the layers Back, Default, Front, "Back" gives 0 - 1 = -1, "Default" 0 and "Front" 2 - 1
    // = 1. An unknown name ends up at 0.
    return int(it - names.begin()) - int(def - names.begin());
}

WorldDrawable::WorldDrawable() : m_serial(g_nextSerial++) {}
WorldDrawable::~WorldDrawable() { UnregisterDrawable(); }

void WorldDrawable::RegisterDrawable() {
    if (m_registered) return;
    // Must be read before the push: the old size is the slot this drawable is about to get.
    m_listIndex = WorldList().size();
    WorldList().push_back(this);
    m_registered = true;
    ++g_worldListVersion;
}

// Vehicles and gains come and go by the thousand: the last one takes the
// leaver's slot. Drawing sorts by a key unique to each drawable, so the
// list's own order never shows.
void WorldDrawable::UnregisterDrawable() {
    if (!m_registered) return;
    auto& list = WorldList();
    // With A, B, C in the list and B leaving, C moves to slot 1, its index becomes 1 and the tail
    // is popped. When the leaver is itself last, the two writes change nothing and the pop removes
    // it.
    WorldDrawable* last = list.back();
    list[m_listIndex] = last;
    last->m_listIndex = m_listIndex;
    list.pop_back();
    m_registered = false;
    ++g_worldListVersion;
}

ScreenOverlay::ScreenOverlay() : m_serial(g_nextSerial++) {}
ScreenOverlay::~ScreenOverlay() { UnregisterOverlay(); }

void ScreenOverlay::RegisterOverlay() {
    if (m_registered) return;
    OverlayList().push_back(this);
    m_registered = true;
}

void ScreenOverlay::UnregisterOverlay() {
    if (!m_registered) return;
    RemoveFrom(OverlayList(), this);
    m_registered = false;
}

// The world list version stays as it is here; SortedWorldDrawables notices a changed serial when
// it checks its cached order.
void WorldDrawable::RenewSerial() { m_serial = g_nextSerial++; }
void ScreenOverlay::RenewSerial() { m_serial = g_nextSerial++; }

namespace {
bool BySerial(const auto* a, const auto* b) { return a->creationSerial() < b->creationSerial(); }
}  // namespace

std::vector<WorldDrawable*> WorldDrawablesOf(GameObject* root) {
    std::vector<WorldDrawable*> out;
    if (!root) return out;
    for (Component* c : root->GetComponentsInChildren<Component>(true))
        if (auto* d = dynamic_cast<WorldDrawable*>(c)) out.push_back(d);
    return out;
}

// Sorting by the old serials first keeps the group's relative order while moving it past
// everything numbered so far. Serials 7 and 3 with the counter at 20 become 21 and 20. The
// caller's vector is left in that order.
void RenewDrawOrder(std::vector<WorldDrawable*>& drawables) {
    std::sort(drawables.begin(), drawables.end(), [](auto* a, auto* b) { return BySerial(a, b); });
    for (WorldDrawable* d : drawables) d->RenewSerial();
}

void RenewDrawOrder(GameObject* root) {
    if (!root) return;
    std::vector<WorldDrawable*> world = WorldDrawablesOf(root);
    std::vector<ScreenOverlay*> overlays;
    for (Component* c : root->GetComponentsInChildren<Component>(true))
        if (auto* o = dynamic_cast<ScreenOverlay*>(c)) overlays.push_back(o);
    // World drawables take their new serials before the overlays do. The two kinds are sorted
    // separately, so their order relative to each other has no effect.
    RenewDrawOrder(world);
    std::sort(overlays.begin(), overlays.end(), [](auto* a, auto* b) { return BySerial(a, b); });
    for (ScreenOverlay* o : overlays) o->RenewSerial();
}

std::vector<WorldDrawable*> SortedWorldDrawables() {
    // The serial makes the order total: the last frame's order, with the same
    // drawables and each still before the next, is the only sorted one.
    static std::vector<WorldDrawable*> last;
    // The list version starts at 0, so this value forces a full sort on the first call.
    static uint64_t lastVersion = ~uint64_t(0);
    // The version has to match before the cached pointers are followed: a drawable destroyed since
    // the last call has unregistered and raised it.
    if (lastVersion == g_worldListVersion) {
        bool sorted = true;
        for (size_t i = 1; i < last.size() && sorted; ++i) {
            const WorldDrawable* a = last[i - 1];
            const WorldDrawable* b = last[i];
            // Layer, order and serial can change without a version bump, so neighbours are
            // compared again each call, with the same key as the full sort.
            sorted = a->sortingLayer != b->sortingLayer   ? a->sortingLayer < b->sortingLayer
                     : a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                                          : a->creationSerial() < b->creationSerial();
        }
        if (sorted) return last;
    }
    // Otherwise sorted anew, the keys side by side rather than read through
    // thousands of pointers.
    struct Keyed {
        int layer, order;
        uint64_t serial;
        WorldDrawable* d;
    };
    // Static so that its capacity is reused from one sort to the next.
    static std::vector<Keyed> keyed;
    const auto& all = WorldList();
    keyed.clear();
    keyed.reserve(all.size());
    for (WorldDrawable* d : all) keyed.push_back({d->sortingLayer, d->sortingOrder, d->creationSerial(), d});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.serial < b.serial;
    });
    last.clear();
    last.reserve(keyed.size());
    for (const Keyed& k : keyed) last.push_back(k.d);
    lastVersion = g_worldListVersion;
    return last;
}

std::vector<ScreenOverlay*> SortedScreenOverlays() {
    // Sorts a copy, leaving the registry in its own order.
    std::vector<ScreenOverlay*> list = OverlayList();
    std::sort(list.begin(), list.end(), [](const ScreenOverlay* a, const ScreenOverlay* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->creationSerial() < b->creationSerial();
    });
    return list;
}

}  // namespace engine
