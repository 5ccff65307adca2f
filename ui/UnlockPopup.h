// Covers a locked station: shows the one station entry that stands for the
// selected station (entry k stands for station k + 1). Not closable by the
// back key.
#pragma once

#include <cstdint>
#include <vector>

#include "data/Services.h"
#include "engine/core/GameObject.h"
#include "ui/AUIPopup.h"

namespace Game::UI {

class UnlockPopup : public AUIPopup {
public:
    explicit UnlockPopup(Services services) : m_services(services) {}
    // The station entries (the world map's entries once that screen exists).
    std::vector<engine::Ref<engine::GameObject>> mapFarms;

    void Init(int32_t index);
    // The entry shown by the last Init (-1 for none).
    int32_t shownEntry() const { return m_shown; }

private:
    Services m_services;
    int32_t m_shown = -1;
};

}  // namespace Game::UI
