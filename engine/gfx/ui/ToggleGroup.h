// Makes its toggles mutually exclusive: switching one on switches the others
// off; with allowSwitchOff the last one may also be switched off.
#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace engine::ui {

class Toggle;

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    void NotifyToggleOn(Toggle* t, bool notify = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    const std::vector<Ref<Toggle>>& toggles() const { return m_toggles; }

    void OnDestroy() override;

private:
    std::vector<Ref<Toggle>> m_toggles;
};

}  // namespace engine::ui
