// A shop entry button: raises onClick with its id.
#pragma once

#include <cstdint>
#include <string>

#include "core/BigInteger.h"
#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/gfx/ui/Text.h"
#include "ui/PushButton.h"

namespace Game::UI {

class ShopButton : public engine::Component {
public:
    static inline engine::Event<std::string> onClick;

    engine::Ref<PushButton> button;
    std::string id;
    engine::Ref<engine::ui::Text> m_levelText;
    core::BigInteger m_cost;
    int32_t m_level = 0;

    void Start() override {
        if (PushButton* b = button.get()) m_click = b->onClick.Subscribe([this] { onClick.Invoke(id); });
    }
    void OnDestroy() override { m_click.Reset(); }

private:
    engine::Subscription m_click;
};

// A button meant to open a panel; its action is empty in this game.
class PanelAccessButton : public engine::Component {
public:
    engine::Ref<PushButton> m_button;

    void Start() override {
        if (PushButton* b = m_button.get()) m_click = b->onClick.Subscribe([this] { OpenPanel(); });
    }
    void OnDestroy() override { m_click.Reset(); }
    void OpenPanel() {}

private:
    engine::Subscription m_click;
};

}  // namespace Game::UI
