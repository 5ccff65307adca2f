// The "More games" entry.
#include "scenes/builders/MoreGamesEntry.h"

#include "crosspromo/CPModel.h"
#include "engine/gfx/ui/Button.h"
#include "engine/gfx/ui/Graphic.h"
#include "sdk/CPKitGame.h"

namespace scenes {

using SDKBundle::CPAdFormat;
using SDKBundle::CPKitGame;

void MoreGamesEntry::Awake() {
    if (auto* button = gameObject()->GetComponent<engine::ui::Button>()) {
        engine::Ref<MoreGamesEntry> self(this);
        // The subscription lives as long as the button it is on.
        button->onClick
            .Subscribe([self] {
                if (self) self->OnClick();
            })
            .Release();
    }
}

void MoreGamesEntry::LateUpdate() {
    CPKitGame* game = CPKitGame::Instance();
    const bool ready = game && (game->Ready(kCPMoreGamesPlacement, CPAdFormat::square) ||
                                game->Ready(kCPMoreGamesPlacement, CPAdFormat::native));
    // The graphics hide, the object stays so this keeps checking.
    for (auto* g : gameObject()->GetComponentsInChildren<engine::ui::Graphic>()) g->SetEnabled(ready);
}

void MoreGamesEntry::OnClick() {
    CPKitGame* game = CPKitGame::Instance();
    if (!game) return;
    if (game->Ready(kCPMoreGamesPlacement, CPAdFormat::square)) {
        game->Ask(kCPMoreGamesPlacement, CPAdFormat::square);
    } else if (game->Ready(kCPMoreGamesPlacement, CPAdFormat::native)) {
        game->Ask(kCPMoreGamesPlacement, CPAdFormat::native);
    }
}

}  // namespace scenes
