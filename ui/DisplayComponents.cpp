// The small display components.
#include "ui/DisplayComponents.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/Animator.h"
#include "engine/gfx/Screen.h"

namespace Game::UI {

// Small behaviours that each work on their own object. PointText picks its place, tilt and colour
// once, then schedules its removal. FixRotation keeps the rotation it had in Awake, while
// TextResizer changes font sizes only when called.
void PointText::Start() {
    engine::Transform& t = transform();
    t.localPosition = {0, 2, 0};
    t.localPosition =
        t.localPosition + engine::Vec3{engine::Random::Range(-transformIntensity.x, transformIntensity.x),
                                       engine::Random::Range(-transformIntensity.y, transformIntensity.y), -5};
    t.localRotation = engine::Random::Range(-50.f, 50.f);
    if (auto* text = gameObject()->GetComponentInChildren<engine::ui::Text>(true)) {
        auto channel = [] { return static_cast<float>(engine::Random::Range(0, 255)) / 255.f; };
        text->color = engine::Color{channel(), channel(), channel(), 1};
    }
    engine::Destroy(gameObject(), DestroyTime);
}

void FixRotation::Awake() { rotation = transform().rotation(); }

void FixRotation::LateUpdate() {
    engine::Transform& t = transform();
    t.SetRotation(rotation);
    // Runs after the frame's updates, so the parent's latest place is used. The offset is added
    // unrotated and does not swing as the parent turns.
    if (engine::Transform* parent = t.parent()) t.SetPosition(parent->position() + position);
}

void RandomCycleOffset::Start() {
    // Slightly different speeds and starting points keep copies of one animation from moving in
    // step.
    if (auto* animator = GetComponent<engine::Animator>()) {
        animator->SetFloat("Speed", engine::Random::Range(0.85f, 1.15f));
        animator->SetFloat("CycleOffset", engine::Random::Range(0.f, 1.f));
    }
}

void TextAnimationOnExit::OnStateExit() { engine::Destroy(gameObject()); }

void TextResizer::Resize() const {
    // 1920 by 1080 is about 1.78 and gets bigSize; 1024 by 768 is about 1.33 and gets smallSize.
    const bool wide = IsWide(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
    for (const auto& ref : texts)
        if (engine::ui::Text* t = ref.get()) t->fontSize = static_cast<float>(wide ? bigSize : smallSize);
}

}  // namespace Game::UI
