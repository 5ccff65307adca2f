// `PopupManager`: the SDK bundle's popup hook. The rating prompt lives in the
// application layer, so the bundle's own rate popup does nothing.
#pragma once

namespace SDKBundle {

class PopupManager {
public:
    void ShowRatePopup() {}
};

}  // namespace SDKBundle
