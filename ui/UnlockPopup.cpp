// Entry selection of the unlock popup.
#include "ui/UnlockPopup.h"

#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "data/Services.h"

namespace Game::UI {

// The argument is not used; the selection comes from the game data. Station 2 shows entry 1, and a
// selection without an entry hides them all and leaves -1.
void UnlockPopup::Init(int32_t) {
    const int32_t selected = m_services.datas().selectedFarm();
    m_shown = -1;
    for (size_t k = 0; k < mapFarms.size(); ++k) {
        const bool show = static_cast<int32_t>(k) + 1 == selected;
        if (engine::GameObject* g = mapFarms[k].get()) g->SetActive(show);
        if (show) m_shown = static_cast<int32_t>(k);
    }
}

}  // namespace Game::UI
