// Shared parts of interface graphics: colour, transition tint, placement on screen.
#include "engine/gfx/ui/Graphic.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/gfx/ui/RectTransform.h"

namespace engine::ui {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

// Starts from the tint shown now, so interrupting a running fade causes no jump. Without useAlpha
// the current alpha is kept, and a duration of zero or less applies the target at once.
void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    if (!useAlpha) target.a = m_tint.a;
    if (duration <= 0.f) {
        m_tint = target;
        m_tintRunning = false;
        return;
    }
    m_tintFrom = m_tint;
    m_tintTo = target;
    m_tintDuration = duration;
    m_tintElapsed = 0;
    m_tintUnscaled = ignoreTimeScale;
    m_tintRunning = true;
}

void Graphic::CrossFadeAlpha(float a, float duration, bool ignoreTimeScale) {
    // A running fade keeps its target colour and only its alpha goal changes, though its time
    // starts anew.
    Color target = m_tintRunning ? m_tintTo : m_tint;
    target.a = a;
    CrossFadeColor(target, duration, ignoreTimeScale, true);
}

void Graphic::AdvanceTint() {
    uint64_t frame = Time::frameCount();
    // Further calls in the same frame add no time, so the fade keeps its speed however often it is
    // called.
    if (frame == m_tintFrame) return;
    m_tintFrame = frame;
    if (!m_tintRunning) return;
    m_tintElapsed += m_tintUnscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
    // At 0.05 of 0.2 seconds, t is 0.25.
    float t = m_tintDuration > 0 ? Clamp01(m_tintElapsed / m_tintDuration) : 1.f;
    m_tint = Color::Lerp(m_tintFrom, m_tintTo, t);
    if (t >= 1.f) m_tintRunning = false;
}

Color Graphic::DrawColor(float groupAlpha) const {
    Color c = color * m_tint;
    c.a *= groupAlpha;
    return c;
}

Graphic::RenderBox Graphic::ComputeRenderBox(const UiDrawContext& ctx, const Rect& local) const {
    const Transform& t = transform();
    Vec2 centre = ctx.ToRender(t.TransformPoint(local.center()));
    Vec3 s = t.lossyScale();
    float ppu = ctx.worldToPixels();
    // Size takes the scale without its sign, which goes into the flip flags: 100 units at scale -2
    // and 1.5 pixels per unit is 300 wide, flipped.
    float w = local.w * std::fabs(s.x) * ppu;
    float h = local.h * std::fabs(s.y) * ppu;
    RenderBox box;
    box.rect = {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
    box.rotation = t.rotation();
    box.flipX = s.x < 0;
    box.flipY = s.y < 0;
    return box;
}

}  // namespace engine::ui
