// Touch dispatch to every game element under a new touch.
#include "game/MultipleUiDetector.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/gfx/input/Input.h"
#include "engine/gfx/ui/Selectable.h"
#include "game/IGameClickable.h"

namespace Game {

namespace {
// A popup's buttons and texts sit below its tagged root, so the whole subtree
// counts as the popup.
bool OnPopup(const engine::GameObject* go) {
    for (; go; go = go->parent())
        if (go->CompareTag(MultipleUiDetector::kPopupTag)) return true;
    return false;
}

// A button, toggle or slider of the interface over the road takes the touch
// itself: the world under it must not act on it too (a tap on a booster
// button over a limousine started the limousine's video).
bool OnInterfaceControl(const engine::GameObject* go) {
    for (; go; go = go->parent()) {
        for (const auto& c : go->components()) {
            if (c && c->isActiveAndEnabled() && dynamic_cast<const engine::ui::Selectable*>(c.get())) return true;
        }
    }
    return false;
}
}  // namespace

void MultipleUiDetector::Start() { m_eventSystem = engine::ui::EventSystem::current(); }

void MultipleUiDetector::Update() {
    // Copy: a tap may open a popup or otherwise change input state.
    const std::vector<engine::Touch> touches = engine::Input::touches();
    for (const engine::Touch& t : touches) {
        if (t.phase == engine::TouchPhase::Began) Raycast(t.position);
    }
}

void MultipleUiDetector::Raycast(engine::Vec2 touchPosition) {
    engine::ui::EventSystem* es = m_eventSystem.get();
    if (!es) {
        es = engine::ui::EventSystem::current();
        m_eventSystem = es;
    }
    if (!es) return;
    const std::vector<engine::ui::RaycastResult> hits = es->RaycastAll(touchPosition);
    for (const auto& hit : hits) {
        if (OnPopup(hit.gameObject) || OnInterfaceControl(hit.gameObject)) return;
    }
    engine::ui::PointerEventData data;
    data.position = touchPosition;
    data.pressPosition = touchPosition;
    if (!hits.empty()) {
        data.pointerCurrentRaycast = hits.front();
        data.pointerPressRaycast = hits.front();
    }
    // Handles first: a clicked element may destroy another hit object.
    std::vector<engine::Ref<engine::Component>> targets;
    for (const auto& hit : hits) {
        if (!hit.gameObject) continue;
        for (const auto& c : hit.gameObject->components()) {
            if (c && dynamic_cast<IGameClickable*>(c.get())) targets.emplace_back(c.get());
        }
    }
    for (auto& ref : targets) {
        engine::Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (auto* clickable = dynamic_cast<IGameClickable*>(c)) clickable->OnPointerClick(data);
    }
}

}  // namespace Game
