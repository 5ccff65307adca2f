// Layout sizes of interface elements. Components that know a natural size
// (texts, images, layout groups) implement ILayoutElement; LayoutElement lets
// a scene override any of the values. Values below zero mean "not set".
#pragma once

#include "engine/core/Component.h"

namespace engine::ui {

class RectTransform;

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1; }
    virtual float preferredWidth() const { return -1; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return -1; }
    virtual float preferredHeight() const { return -1; }
    virtual float flexibleHeight() const { return -1; }
    // Higher priority wins; equal priorities take the largest value.
    virtual int layoutPriority() const { return 0; }
};

class LayoutElement : public Component, public ILayoutElement {
public:
    bool ignoreLayout = false;  // the parent's layout group leaves it alone
    float minWidth_ = -1, minHeight_ = -1;
    float preferredWidth_ = -1, preferredHeight_ = -1;
    float flexibleWidth_ = -1, flexibleHeight_ = -1;
    int priority = 1;

    float minWidth() const override { return minWidth_; }
    float preferredWidth() const override { return preferredWidth_; }
    float flexibleWidth() const override { return flexibleWidth_; }
    float minHeight() const override { return minHeight_; }
    float preferredHeight() const override { return preferredHeight_; }
    float flexibleHeight() const override { return flexibleHeight_; }
    int layoutPriority() const override { return priority; }

    // Named setters, for building scenes readably.
    LayoutElement& SetPreferredHeight(float v) {
        preferredHeight_ = v;
        return *this;
    }
    LayoutElement& SetPreferredWidth(float v) {
        preferredWidth_ = v;
        return *this;
    }
    LayoutElement& SetMinHeight(float v) {
        minHeight_ = v;
        return *this;
    }
    LayoutElement& SetMinWidth(float v) {
        minWidth_ = v;
        return *this;
    }
    LayoutElement& SetFlexibleHeight(float v) {
        flexibleHeight_ = v;
        return *this;
    }
    LayoutElement& SetFlexibleWidth(float v) {
        flexibleWidth_ = v;
        return *this;
    }
};

// Combined layout values of an element from all its layout components.
class LayoutUtility {
public:
    static float GetMinSize(const RectTransform* rect, int axis);
    static float GetPreferredSize(const RectTransform* rect, int axis);  // at least the min size
    static float GetFlexibleSize(const RectTransform* rect, int axis);
    static float GetMinWidth(const RectTransform* r) { return GetMinSize(r, 0); }
    static float GetPreferredWidth(const RectTransform* r) { return GetPreferredSize(r, 0); }
    static float GetFlexibleWidth(const RectTransform* r) { return GetFlexibleSize(r, 0); }
    static float GetMinHeight(const RectTransform* r) { return GetMinSize(r, 1); }
    static float GetPreferredHeight(const RectTransform* r) { return GetPreferredSize(r, 1); }
    static float GetFlexibleHeight(const RectTransform* r) { return GetFlexibleSize(r, 1); }
    // True if a LayoutElement asks the parent group to skip this element.
    static bool IgnoresLayout(const RectTransform* rect);
};

}  // namespace engine::ui
