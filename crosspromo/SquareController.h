// `SquareController`: the kit's square video tile with title, call to action
// and urgency badge.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "crosspromo/AdsController.h"
#include "crosspromo/CPModel.h"
#include "engine/gfx/ui/Button.h"
#include "engine/gfx/ui/Image.h"

namespace SDKBundle {

class SquareController : public AdsController {
public:
    engine::Ref<engine::VideoPlayer> videoPlayer;
    engine::Ref<engine::GameObject> notif;
    engine::Ref<engine::ui::Text> callToActionTxt;
    engine::Ref<engine::ui::Button> redirectionBtn;
    engine::Ref<engine::ui::Text> videoTitle;
    engine::Ref<engine::ui::Image> videoZone;
    std::string maskVariant;  // "A" or "B" once set

    void Init(std::shared_ptr<CPDisplaySquare> assetInfos);
    void SetButtons(std::function<void()> action);
    void ChangeSquareMask(const std::string& pTitle);
    void ScaleSquare(float factor);

private:
    std::shared_ptr<CPDisplaySquare> m_record;
};

}  // namespace SDKBundle
