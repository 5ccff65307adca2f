// The kit's square creative.
#include "crosspromo/SquareController.h"

#include "crosspromo/CPFileManager.h"
#include "crosspromo/CPLog.h"
#include "crosspromo/CPResources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/gfx/ui/RectTransform.h"

namespace SDKBundle {

// Sets up a square video tile from its record and does nothing without a video player or a record.
// Init starts the video, fills the three texts, wires the clicks, shows or hides the urgency badge
// and picks the mask, then reports the impression. A video that fails only marks the record as
// unplayable, and the tile stays up. The callbacks hold the record weakly, so they do nothing once
// it is gone.
void SquareController::Init(std::shared_ptr<CPDisplaySquare> info) {
    if (!videoPlayer || !info) return;
    m_record = info;
    CountAsOpen();
    std::weak_ptr<CPDisplaySquare> shown = info;
    // The tile keeps its close button; the file is just not offered again.
    StartCoroutine(ReadVideo(videoPlayer, info->Path, false, {}, [shown](const std::string&) {
        if (auto r = shown.lock()) r->ReportUnplayable();
    }));
    ChangeText(title.get(), info->VideoTitle);
    ChangeText(callToActionTxt.get(), info->CallToAction);
    ChangeText(videoTitle.get(), info->AppName);
    std::weak_ptr<CPDisplaySquare> record = info;
    SetButtons([record] {
        if (auto r = record.lock()) r->TrackClick();
    });
    if (notif) notif->SetActive(info->UrgentStamp);
    // When there is a title label, its current text decides the mask, so this has to follow the
    // ChangeText calls.
    ChangeSquareMask(title ? title->text() : info->VideoTitle);
    info->TrackImpression();
}

void SquareController::SetButtons(std::function<void()> action) {
    m_clicks.Clear();
    if (engine::VideoPlayer* p = videoPlayer.get()) {
        auto* button = p->gameObject()->GetComponent<engine::ui::Button>();
        if (!button) button = p->gameObject()->AddComponent<engine::ui::Button>();
        button->onClick.Clear();
        // Passed as a copy, not moved, because the redirection button below subscribes the same
        // action.
        m_clicks += button->onClick.Subscribe(action);
    }
    if (redirectionBtn) {
        redirectionBtn->onClick.Clear();
        m_clicks += redirectionBtn->onClick.Subscribe(action);
    }
}

// An empty title selects variant B, any other title variant A. B loads mask_square_video_B and
// sets the zone 30 units up; A puts it back at zero, so switching between them leaves no offset
// behind.
void SquareController::ChangeSquareMask(const std::string& pTitle) {
    // Filled rather than assigned from a literal: g++ 12 warns falsely on
    // that assignment here (-Wrestrict).
    maskVariant.assign(1, pTitle.empty() ? 'B' : 'A');
    const std::string file = CPResources::SpriteFile("Sprites/square/mask_square_video_" + maskVariant);
    if (engine::ui::Image* zone = videoZone.get()) {
        zone->sprite = engine::Sprite(file);
        zone->SetNativeSize();
        if (auto* r = engine::ui::RectTransform::Of(zone->gameObject()))
            r->anchoredPosition = maskVariant == "B" ? engine::Vec2{0, 30} : engine::Vec2{0, 0};
    }
}

void SquareController::ScaleSquare(float factor) { transform().localScale = {factor, factor, factor}; }

}  // namespace SDKBundle
