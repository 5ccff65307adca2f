// Header of one tab of the main panel (upgrades, stations): raises onClic
// with its tab and colours its background when selected.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/gfx/ui/Image.h"
#include "ui/PushButton.h"

namespace Game::UI {

class TabButton : public engine::Component {
public:
    enum class Tab : int32_t { Upgrades = 0, Farms = 1 };
    static inline engine::Event<Tab> onClic;

    engine::Ref<PushButton> m_tabButton;
    Tab m_tabType = Tab::Upgrades;
    engine::Ref<engine::ui::Image> background;
    engine::Color m_tabColor{0.85f, 0.88f, 0.93f, 1};
    engine::Color m_tabSelectedColor{1, 1, 1, 1};
    // Caption tinted with the state too (selected tabs read darker).
    engine::Ref<engine::ui::Text> m_caption;
    engine::Color m_captionColor{0.48f, 0.54f, 0.64f, 1};
    engine::Color m_captionSelectedColor{0.14f, 0.2f, 0.3f, 1};

    void Start() override;
    void SetActive(bool active);
    bool isSelected() const { return m_selected; }

private:
    engine::Subscription m_click;
    bool m_selected = false;
};

}  // namespace Game::UI
