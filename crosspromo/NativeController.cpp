// The kit's native creative.
#include "crosspromo/NativeController.h"

#include "crosspromo/CPFileManager.h"
#include "crosspromo/CPLog.h"
#include "engine/core/GameObject.h"

namespace SDKBundle {

// Fills a native tile from its record: the app name as title, a picture from a file on disk and a
// tap that reports the click. Init sets the content and wires the button before it reports the
// impression. That report goes out even when the picture could not be loaded, since Init ignores
// the result of LoadTextureFromFile.
void NativeController::Init(std::shared_ptr<CPDisplayNative> info) {
    if (!info) return;
    m_record = info;
    CountAsOpen();
    ChangeText(title.get(), info->AppName);
    LoadTextureFromFile(info->Path);
    std::weak_ptr<CPDisplayNative> record = info;
    SetButtons([record] {
        if (auto r = record.lock()) r->TrackClick();
    });
    info->TrackImpression();
}

bool NativeController::LoadTextureFromFile(const std::string& path) {
    if (!FileExists(path)) {
        CPLog::LogWarning("Inexistant file " + path + ". Unable to LoadImage");
        return false;
    }
    if (!nativeImg) return false;
    nativeImg->sprite = engine::Sprite(path, 100.f, {0.5f, 0.5f});
    CPLog::Log("Load Image with file " + path);
    return true;
}

void NativeController::SetButtons(std::function<void()> action) {
    m_clicks.Clear();
    engine::ui::Button* button = providedBtn.get();
    // A provided button wins; otherwise the picture itself becomes tappable, with its existing
    // Button or a new one.
    if (!button && nativeImg) {
        button = nativeImg->gameObject()->GetComponent<engine::ui::Button>();
        if (!button) button = nativeImg->gameObject()->AddComponent<engine::ui::Button>();
    }
    if (!button) return;
    button->onClick.Clear();
    m_clicks += button->onClick.Subscribe(std::move(action));
}

}  // namespace SDKBundle
