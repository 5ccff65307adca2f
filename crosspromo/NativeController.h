// `NativeController`: the kit's native tile with the promoted game's picture
// and name.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "crosspromo/AdsController.h"
#include "crosspromo/CPModel.h"
#include "engine/gfx/ui/Button.h"
#include "engine/gfx/ui/Image.h"

namespace SDKBundle {

class NativeController : public AdsController {
public:
    engine::Ref<engine::ui::Image> nativeImg;
    engine::Ref<engine::ui::Button> providedBtn;

    void Init(std::shared_ptr<CPDisplayNative> assetInfos);
    bool LoadTextureFromFile(const std::string& path);
    void SetButtons(std::function<void()> action);

private:
    std::shared_ptr<CPDisplayNative> m_record;
};

}  // namespace SDKBundle
