// Interface toolkit: scaling, anchoring, layout, raycasts, pointer dispatch,
// widgets driven through real SDL events, and 2D collider point queries.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/Screen.h"
#include "engine/gfx/input/BoxCollider2D.h"
#include "engine/gfx/input/CircleCollider2D.h"
#include "engine/gfx/input/Input.h"
#include "engine/gfx/input/Physics2D.h"
#include "engine/gfx/ui/Button.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/gfx/ui/CanvasGroup.h"
#include "engine/gfx/ui/CanvasScaler.h"
#include "engine/gfx/ui/EventSystem.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/LayoutGroup.h"
#include "engine/gfx/ui/Mask.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/ScrollRect.h"
#include "engine/gfx/ui/Slider.h"
#include "engine/gfx/ui/Toggle.h"
#include "engine/gfx/ui/ToggleGroup.h"

using namespace engine;
using namespace engine::ui;

namespace {

using Image = engine::ui::Image;  // not the renderer's pixel copy

// Fixture for the tests below: every test gets a fresh world, cleared input and a 1080x1920
// screen. At that size the canvas scale is 1, so a canvas unit is a screen pixel and the same
// numbers serve for placing an image and for tapping it.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::StartFreshWorld();
        Input::Reset();
        Screen::SetResolution(1080, 1920);
        // Created after the fresh world has started, so it belongs to the world the test uses; the
        // tests reach it through EventSystem::current().
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }
    // All tests run in one process, so objects and held pointers or keys must not leak into the
    // next one.
    void TearDown() override {
        Engine::StartFreshWorld();
        Input::Reset();
    }

    // A higher order draws later and is hit first: the raycast test puts a canvas of order 5 over
    // one of order 0. The returned pointer belongs to its game object.
    Canvas* MakeCanvas(const std::string& name, int order = 0) {
        GameObject* go = CreateUIObject(name, nullptr);
        auto* c = go->AddComponent<Canvas>();
        c->sortingOrder = order;
        go->AddComponent<CanvasScaler>();
        return c;
    }
    // A full-colour image placed by centre and size in canvas units from the bottom-left.
    Image* MakeImage(const std::string& name, GameObject* parent, Vec2 centre, Vec2 size) {
        GameObject* go = CreateUIObject(name, parent);
        auto* rt = go->GetComponent<RectTransform>();
        // Both anchors sit on the parent's bottom-left corner, so the position counts from there
        // and sizeDelta is the whole size. Under a parent image the numbers are local: (200, 200)
        // in a 400x400 panel centred on (500, 500) is again screen point (500, 500).
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        return go->AddComponent<Image>();
    }
    // Keeps the order of the hits, so comparing the names checks what is drawn on top as well as
    // what was hit.
    static std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
        std::vector<std::string> out;
        for (auto& h : hits) out.push_back(h.gameObject->name());
        return out;
    }
    // Press and release fall in separate frames, as in an ordinary tap. Both must carry the same
    // id, since that is what pairs a release with its press.
    void Tap(Vec2 p, int id = kMousePointerId) {
        Input::InjectPointerDown(p, id);
        Engine::Get().Step();
        Input::InjectPointerUp(p, id);
        Engine::Get().Step();
    }
};

// Records the pointer events reaching its object.
class Probe : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    // Not owned, and the handlers use it unchecked: set it before the first event arrives, and
    // keep the vector alive as long as events may come. Probes sharing one log also show the order
    // of events across objects.
    std::vector<std::string>* log = nullptr;
    void OnPointerDown(PointerEventData&) override { log->push_back(gameObject()->name() + ":down"); }
    void OnPointerUp(PointerEventData&) override { log->push_back(gameObject()->name() + ":up"); }
    void OnPointerClick(PointerEventData&) override { log->push_back(gameObject()->name() + ":click"); }
};

TEST_F(UiTest, ScalerMatchesWidthOrHeightForPortraitAndLandscape) {
    struct Case {
        int w, h;
        float match;
        CanvasScaler::ScreenMatchMode mode;
        float scale;
    };
    // The reference is 1080x1920, so a 1920x1080 screen has a width ratio of 1.778 and a height
    // ratio of 0.5625. Match 0 takes the first and match 1 the second; Expand takes the smaller of
    // the two, Shrink the larger.
    const Case cases[] = {
        {540, 960, 0.f, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f},
        {1080, 1920, 0.5f, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1.f},
        {1920, 1080, 0.f, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1920.f / 1080.f},
        {1920, 1080, 1.f, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1080.f / 1920.f},
        // Halfway in log space: sqrt(w ratio × h ratio).
        {1920, 1080, 0.5f, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1.f},
        {1920, 1080, 0.f, CanvasScaler::ScreenMatchMode::Expand, 1080.f / 1920.f},
        {1920, 1080, 0.f, CanvasScaler::ScreenMatchMode::Shrink, 1920.f / 1080.f},
    };
    Canvas* canvas = MakeCanvas("Canvas");
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match));
        Screen::SetResolution(c.w, c.h);
        scaler->matchWidthOrHeight = c.match;
        scaler->screenMatchMode = c.mode;
        // The scale is worked out during layout, so the new resolution, match and mode show only
        // after this call.
        canvas->UpdateLayout();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
        Vec2 size = canvas->rectTransform()->size();
        // Canvas size times scale must give back the screen: 540x960 at 0.5 is a canvas of
        // 1080x1920 units. The tolerance is wider than for the scale because its rounding error is
        // multiplied by thousands of units.
        EXPECT_NEAR(size.x * c.scale, float(c.w), 0.05f);
        EXPECT_NEAR(size.y * c.scale, float(c.h), 0.05f);
    }
}

TEST_F(UiTest, AnchoredElementsFollowTheScreenAtTwoSizes) {
    Canvas* canvas = MakeCanvas("Canvas");
    // A top-right badge 200×100 inset by 20 units, and a bar stretched along the bottom.
    GameObject* badge = CreateUIObject("Badge", canvas->gameObject());
    auto* b = badge->GetComponent<RectTransform>();
    // With anchors and pivot all on the top-right corner, the position is the offset between the
    // badge's corner and the canvas's, so negative values move it inwards.
    b->anchorMin = b->anchorMax = b->pivot = {1, 1};
    b->sizeDelta = {200, 100};
    b->anchoredPosition = {-20, -20};
    GameObject* bar = CreateUIObject("Bar", canvas->gameObject());
    auto* r = bar->GetComponent<RectTransform>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 0};
    r->pivot = {0.5f, 0};
    // Where the anchors span the parent, sizeDelta is added to that span: -40 leaves 20 units free
    // on each side. Vertically the anchors coincide, so 150 is the height itself, and with the
    // pivot at the bottom the bar runs from 10 to 160.
    r->sizeDelta = {-40, 150};
    r->anchoredPosition = {0, 10};

    struct Case {
        int w, h;
        float scale;  // match width
    };
    // The second screen has another aspect ratio on purpose: its height ratio is 0.625, but only
    // the width ratio of 0.5 may count.
    for (Case c : {Case{1080, 1920, 1.f}, Case{540, 1200, 0.5f}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Screen::SetResolution(c.w, c.h);
        Canvas::ForceUpdateCanvases();
        // Corner 0 is the bottom-left and corner 2 the top-right. On the 540 wide screen the badge
        // runs from 540 - 110 = 430 to 540 - 10 = 530.
        auto bc = b->GetWorldCorners();  // screen pixels
        EXPECT_NEAR(bc[2].x, c.w - 20 * c.scale, 0.01f);
        EXPECT_NEAR(bc[2].y, c.h - 20 * c.scale, 0.01f);
        EXPECT_NEAR(bc[0].x, c.w - 220 * c.scale, 0.01f);
        EXPECT_NEAR(bc[0].y, c.h - 120 * c.scale, 0.01f);
        auto rc = r->GetWorldCorners();
        EXPECT_NEAR(rc[0].x, 20 * c.scale, 0.01f);
        EXPECT_NEAR(rc[0].y, 10 * c.scale, 0.01f);
        EXPECT_NEAR(rc[2].x, c.w - 20 * c.scale, 0.01f);
        EXPECT_NEAR(rc[2].y, 160 * c.scale, 0.01f);
    }
}

TEST_F(UiTest, DirectTransformMovesCarryIntoTheAnchoredPosition) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* img = MakeImage("Img", canvas->gameObject(), {100, 100}, {50, 50});
    // Lays the image out first, so that the move below starts from its anchored place.
    Canvas::ForceUpdateCanvases();
    img->transform().localPosition.x += 30;  // what a move tween does
    // The update must take the outside move over into the anchored position; if it only recomputed
    // the transform from the anchors, the 30 units would be lost and a tween would have no effect.
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(img->rectTransform()->anchoredPosition.x, 130);
    // Centre 130 less half the width of 50.
    EXPECT_NEAR(img->rectTransform()->GetWorldCorners()[0].x, 105, 0.01f);
}

TEST_F(UiTest, VerticalLayoutPlacesChildrenWithPaddingSpacingAndExpansion) {
    Canvas* canvas = MakeCanvas("Canvas");
    GameObject* col = CreateUIObject("Column", canvas->gameObject());
    col->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {400, 1000});  // x 0..400, y 0..1000 from the bottom
    auto* vlg = col->AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom, as the expected edges show: children run from x 10 to
    // 400 - 20 = 380 and start 30 below the top.
    vlg->padding = {10, 20, 30, 40};
    vlg->spacing = 5;
    // Without height expansion the children keep their preferred heights and the rest of the
    // column stays empty, while the width is still filled.
    vlg->childForceExpandHeight = false;
    vlg->childForceExpandWidth = true;
    std::vector<RectTransform*> kids;
    for (float h : {100.f, 200.f, 50.f}) {
        GameObject* k = CreateUIObject("Item", col);
        k->AddComponent<LayoutElement>()->SetPreferredHeight(h);
        kids.push_back(k->GetComponent<RectTransform>());
    }
    // A child that ignores the layout must keep its own place and take no room: the sums below
    // count three children and two gaps, not four and three.
    GameObject* skipped = CreateUIObject("Overlay", col);
    skipped->AddComponent<LayoutElement>()->ignoreLayout = true;
    skipped->GetComponent<RectTransform>()->Place({0, 0}, {7, 7}, {3, 3});

    Canvas::ForceUpdateCanvases();
    // Canvas is 1080 wide; the column's bottom-left is at (0, 0) of the canvas.
    float top = 1000 - 30;
    const float heights[] = {100, 200, 50};
    for (int i = 0; i < 3; ++i) {
        auto c = kids[size_t(i)]->GetWorldCorners();
        EXPECT_NEAR(c[1].y, top, 0.01f) << i;  // top edge
        EXPECT_NEAR(c[1].y - c[0].y, heights[i], 0.01f) << i;
        EXPECT_NEAR(c[0].x, 10, 0.01f) << i;
        EXPECT_NEAR(c[2].x, 380, 0.01f) << i;  // 400 - right padding
        // The next child starts below this one and one gap, which gives top edges at 970, 865 and
        // 660.
        top -= heights[i] + 5;
    }
    // Top and bottom padding, the three heights, and two gaps of 5: 430 in all.
    EXPECT_FLOAT_EQ(vlg->preferredHeight(), 30 + 40 + 350 + 10);
    EXPECT_EQ(skipped->GetComponent<RectTransform>()->anchoredPosition, (Vec2{7, 7}));

    // Force-expand shares the spare height equally (flexible 1 each).
    vlg->childForceExpandHeight = true;
    Canvas::ForceUpdateCanvases();
    // 570 units are left over, 190 for each child, so the first grows from 100 to 290 and the last
    // from 50 to 240.
    float spare = (1000 - 70 - 10) - 350;
    EXPECT_NEAR(kids[0]->size().y, 100 + spare / 3, 0.01f);
    EXPECT_NEAR(kids[2]->size().y, 50 + spare / 3, 0.01f);
}

TEST_F(UiTest, RaycastAllReturnsEveryHitTopmostFirstAndSkipsBlockedGroups) {
    Canvas* low = MakeCanvas("Low", 0);
    Canvas* high = MakeCanvas("High", 5);
    // On screen Back covers 300 to 700 on both axes, Front 400 to 600 and Popup 470 to 570, so
    // (500, 500) lies in all three and (350, 350) in Back alone.
    Image* back = MakeImage("Back", low->gameObject(), {500, 500}, {400, 400});
    Image* front = MakeImage("Front", low->gameObject(), {500, 500}, {200, 200});
    Image* label = MakeImage("Label", front->gameObject(), {100, 100}, {50, 50});  // child: drawn after its parent
    label->raycastTarget = false;
    Image* popup = MakeImage("Popup", high->gameObject(), {520, 520}, {100, 100});
    Image* away = MakeImage("Away", high->gameObject(), {900, 900}, {10, 10});
    (void)back;
    (void)away;

    EventSystem* es = EventSystem::current();
    ASSERT_NE(es, nullptr);
    // Label also lies under this point, above Front, but is left out because it is no raycast
    // target. Popup comes first through its canvas's order, although its canvas holds nothing else
    // here.
    EXPECT_EQ(Names(es->RaycastAll(Vec2{500, 500})), (std::vector<std::string>{"Popup", "Front", "Back"}));
    EXPECT_EQ(Names(es->RaycastAll(Vec2{350, 350})), (std::vector<std::string>{"Back"}));

    // Later siblings draw on top.
    front->transform().SetAsFirstSibling();
    EXPECT_EQ(Names(es->RaycastAll(Vec2{500, 500})), (std::vector<std::string>{"Popup", "Back", "Front"}));

    // A group that does not block raycasts lets the touch fall through.
    auto* group = popup->gameObject()->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(Names(es->RaycastAll(Vec2{500, 500})), (std::vector<std::string>{"Back", "Front"}));
    group->blocksRaycasts = true;
    // The group blocks raycasts again by now, so only the inactive object can explain why Popup is
    // missing from the next result.
    popup->gameObject()->SetActive(false);
    EXPECT_EQ(Names(es->RaycastAll(Vec2{500, 500})), (std::vector<std::string>{"Back", "Front"}));

    // A mask hides the parts of its children outside it.
    front->transform().SetAsLastSibling();
    back->gameObject()->AddComponent<RectMask2D>();
    Image* spill = MakeImage("Spill", back->gameObject(), {0, 0}, {100, 100});  // centred on Back's corner
    // Spill covers 250 to 350 around Back's corner at (300, 300), so this point is in both, and
    // the child comes before its parent.
    EXPECT_EQ(Names(es->RaycastAll(Vec2{310, 310})), (std::vector<std::string>{"Spill", "Back"}));
    // Inside Spill's rectangle but outside Back's: the mask must cut the hit as it cuts the
    // picture.
    EXPECT_TRUE(es->RaycastAll(Vec2{290, 290}).empty());
    (void)spill;
}

TEST_F(UiTest, PointerEventsGoToTheTopmostHandlerAndBubbleUp) {
    std::vector<std::string> log;
    Canvas* canvas = MakeCanvas("Canvas");
    Image* panel = MakeImage("Panel", canvas->gameObject(), {500, 500}, {400, 400});
    panel->gameObject()->AddComponent<Probe>()->log = &log;
    Image* icon = MakeImage("Icon", panel->gameObject(), {200, 200}, {100, 100});  // no handler of its own
    Image* other = MakeImage("Other", canvas->gameObject(), {900, 900}, {100, 100});
    other->gameObject()->AddComponent<Probe>()->log = &log;
    (void)icon;

    // Icon is the topmost hit here but handles nothing, so the events must climb to Panel, the
    // nearest ancestor with a handler.
    Tap({500, 500});
    EXPECT_EQ(log, (std::vector<std::string>{"Panel:down", "Panel:up", "Panel:click"}));

    // Released elsewhere: up goes to the pressed object, no click anywhere.
    log.clear();
    Input::InjectPointerDown({500, 500});
    Engine::Get().Step();
    Input::InjectPointerMove({900, 900});
    Input::InjectPointerUp({900, 900});
    Engine::Get().Step();
    // Other lies under the release point and has a probe on the same log, so the comparison also
    // proves that it received neither an up nor a click.
    EXPECT_EQ(log, (std::vector<std::string>{"Panel:down", "Panel:up"}));

    // A finger pressed and released within one frame still clicks.
    log.clear();
    Input::InjectPointerDown({900, 900}, 3);
    Input::InjectPointerUp({900, 900}, 3);
    // Both events are queued before this single step; if only the pointer's state at the end of
    // the frame were looked at, the tap would be missed.
    Engine::Get().Step();
    EXPECT_EQ(log, (std::vector<std::string>{"Other:down", "Other:up", "Other:click"}));
}

TEST_F(UiTest, ButtonClicksOnlyWhileInteractable) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* img = MakeImage("Button", canvas->gameObject(), {300, 300}, {200, 80});
    auto* button = img->gameObject()->AddComponent<Button>();
    int clicks = 0;
    auto sub = button->onClick.Subscribe([&] { ++clicks; });

    Tap({300, 300});
    EXPECT_EQ(clicks, 1);
    Tap({300, 300}, 0);  // a finger works the same
    EXPECT_EQ(clicks, 2);

    button->SetInteractable(false);
    Tap({300, 300});
    EXPECT_EQ(clicks, 2);
    // Switching the button off must show in its selection state at once, as no frame is stepped
    // after the tap for its sake.
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Disabled);

    button->SetInteractable(true);
    // A group on an ancestor silences the button while the button's own flag stays true, so
    // lifting the group's flag is enough to make it click again.
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    group->interactable = false;
    Tap({300, 300});
    EXPECT_EQ(clicks, 2);
    group->interactable = true;
    Tap({300, 300});
    EXPECT_EQ(clicks, 3);
}

TEST_F(UiTest, SliderFollowsADrag) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* bg = MakeImage("Slider", canvas->gameObject(), {500, 500}, {400, 40});  // x 300..700
    auto* slider = bg->gameObject()->AddComponent<Slider>();
    GameObject* fillArea = CreateUIObject("Fill Area", bg->gameObject());
    // The areas are stretched over the whole slider, so value v lies at x = 300 + 4v: 400 is 25
    // and 600 is 75.
    fillArea->GetComponent<RectTransform>()->Stretch();
    GameObject* fill = CreateUIObject("Fill", fillArea);
    fill->AddComponent<Image>();
    fill->GetComponent<RectTransform>()->sizeDelta = {0, 0};
    GameObject* handleArea = CreateUIObject("Handle Area", bg->gameObject());
    handleArea->GetComponent<RectTransform>()->Stretch();
    GameObject* handle = CreateUIObject("Handle", handleArea);
    handle->AddComponent<Image>();
    // The handle is 40 wide and centred on the value's point; at the maximum that is x 700, so its
    // left edge is expected at 680.
    handle->GetComponent<RectTransform>()->sizeDelta = {40, 0};
    slider->fillRect = fill->GetComponent<RectTransform>();
    slider->handleRect = handle->GetComponent<RectTransform>();
    slider->minValue = 0;
    slider->maxValue = 100;
    std::vector<float> changes;
    auto sub = slider->onValueChanged.Subscribe([&](float v) { changes.push_back(v); });

    Input::InjectPointerDown({400, 500});  // a quarter along: jumps there
    Engine::Get().Step();
    EXPECT_NEAR(slider->value(), 25, 0.5f);
    // The drag also drifts upwards by a few units, which must not affect a horizontal slider.
    Input::InjectPointerMove({450, 505});
    Engine::Get().Step();
    Input::InjectPointerMove({600, 510});
    Engine::Get().Step();
    EXPECT_NEAR(slider->value(), 75, 0.5f);
    Input::InjectPointerMove({900, 510});  // past the end: clamped
    // Move and release arrive in the same frame, so the move has to be applied before the drag
    // ends; otherwise the value would stay at 75. Unclamped, x 900 would be 150.
    Input::InjectPointerUp({900, 510});
    Engine::Get().Step();
    EXPECT_FLOAT_EQ(slider->value(), 100);
    // Stops the test here when nothing was reported, because back() on an empty vector is
    // undefined.
    ASSERT_FALSE(changes.empty());
    EXPECT_FLOAT_EQ(changes.back(), 100);
    // Fill and handle are placed by layout, so it has to run before their corners are read.
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(fill->GetComponent<RectTransform>()->GetWorldCorners()[2].x, 700, 0.01f);
    EXPECT_NEAR(handle->GetComponent<RectTransform>()->GetWorldCorners()[0].x, 680, 0.01f);

    slider->wholeNumbers = true;
    slider->SetValue(33.4f);
    EXPECT_FLOAT_EQ(slider->value(), 33);
}

TEST_F(UiTest, ScrollViewDragMovesContentAndScrollbar) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* view = MakeImage("Scroll View", canvas->gameObject(), {500, 500}, {400, 400});  // y 300..700
    view->gameObject()->AddComponent<RectMask2D>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    // With inertia the list could coast on after the release, and the position checked after the
    // drag would depend on its speed.
    scroll->inertia = false;
    GameObject* content = CreateUIObject("Content", view->gameObject());
    auto* crt = content->GetComponent<RectTransform>();
    // The content hangs from the view's top edge at full width with its pivot on top, so it grows
    // downwards and its anchored y is the distance scrolled.
    crt->anchorMin = {0, 1};
    crt->anchorMax = {1, 1};
    crt->pivot = {0.5f, 1};
    crt->sizeDelta = {0, 0};
    auto* vlg = content->AddComponent<VerticalLayoutGroup>();
    vlg->childForceExpandHeight = false;
    // The fitter takes the height from the layout group: ten items of 100 make 1000 units in a
    // view of 400, which leaves 600 to scroll.
    content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 10; ++i) {
        GameObject* item = CreateUIObject("Item" + std::to_string(i), content);
        item->AddComponent<Image>();
        item->AddComponent<LayoutElement>()->SetPreferredHeight(100);
    }
    GameObject* barGo = CreateUIObject("Scrollbar", canvas->gameObject());
    barGo->GetComponent<RectTransform>()->Place({0, 0}, {750, 500}, {20, 400});
    auto* bar = barGo->AddComponent<Scrollbar>();
    // The bar then runs the same way as the list's normalized position, where 1 is the top and 0
    // the bottom.
    bar->direction = Scrollbar::Direction::BottomToTop;
    GameObject* handle = CreateUIObject("Handle", barGo);
    handle->GetComponent<RectTransform>()->sizeDelta = {0, 0};
    bar->handleRect = handle->GetComponent<RectTransform>();
    scroll->content = crt;
    scroll->SetVerticalScrollbar(bar);
    // The content's height exists only after layout, and both the scroll range and the bar's size
    // depend on it.
    Engine::Get().Step();

    EXPECT_NEAR(crt->size().y, 1000, 0.01f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.f, 1e-4f);  // at the top
    // Only the items inside the viewport can be hit.
    EXPECT_EQ(Names(EventSystem::current()->RaycastAll(Vec2{500, 650})),
              (std::vector<std::string>{"Item0", "Scroll View"}));
    // Without the mask this point would hit Item4: the content starts at y 700, and 450 units
    // further down falls within 400 to 500.
    EXPECT_EQ(Names(EventSystem::current()->RaycastAll(Vec2{500, 250})), std::vector<std::string>{});

    // Drag the list up by 300 units: 300 of the 600 hidden units scrolled.
    Input::InjectPointerDown({500, 400});
    Engine::Get().Step();
    // The drag goes in several frames, as a finger's would. From 400 to 700 is 300 of the 600
    // hidden units, so the position falls from 1 to 0.5.
    for (float y : {420.f, 500.f, 600.f, 700.f}) {
        Input::InjectPointerMove({500, y});
        Engine::Get().Step();
    }
    Input::InjectPointerUp({500, 700});
    Engine::Get().Step();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 0.01f);
    EXPECT_NEAR(bar->value(), 0.5f, 0.01f);
    // The handle's share of the bar is the visible part of the content, 400 of 1000.
    EXPECT_NEAR(bar->size(), 0.4f, 0.01f);

    // The scroll bar drives the list back.
    bar->SetValue(0.f);
    // Read without a step in between: the bar's change must reach the list at once.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.f, 0.01f);
    EXPECT_NEAR(crt->anchoredPosition.y, 600, 0.01f);

    // Pulled past the end, the list springs back.
    scroll->SetVerticalNormalizedPosition(-0.3f);
    // The position -0.3 lies 180 units past the bottom (0.3 of 600). The way back takes time,
    // hence the stepping, and must work with inertia switched off.
    Engine::Get().StepFor(1.5f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.f, 0.01f);
}

TEST_F(UiTest, TogglesInAGroupAreExclusive) {
    Canvas* canvas = MakeCanvas("Canvas");
    auto* group = canvas->gameObject()->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        Image* img = MakeImage("T" + std::to_string(i), canvas->gameObject(), {100.f + 200 * i, 100}, {100, 100});
        auto* t = img->gameObject()->AddComponent<Toggle>();
        // Sets the starting state silently and before joining the group, so exactly one toggle is
        // on from the outset. The toggles are centred on x 100, 300 and 500.
        t->SetIsOnWithoutNotify(i == 0);
        t->SetGroup(group);
        toggles.push_back(t);
    }
    int offEvents = 0;
    // Counts only changes to off, so the 1 expected below is the first toggle being switched off
    // by the group and telling its listeners.
    auto sub = toggles[0]->onValueChanged.Subscribe([&](bool on) { offEvents += on ? 0 : 1; });
    Tap({500, 100});
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_EQ(offEvents, 1);
    Tap({500, 100});  // the only one on stays on
    EXPECT_TRUE(toggles[2]->isOn());
    group->allowSwitchOff = true;
    Tap({500, 100});
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(UiTest, OverlapPointAllFindsEveryColliderUnderAPoint) {
    GameObject* a = GameObject::Create("Box");
    // Covers -1 to 1 on both axes; the circle below covers x 0.3 to 2.3 along its middle.
    a->AddComponent<BoxCollider2D>(Vec2{2, 2});
    GameObject* b = GameObject::Create("Circle");
    b->transform().localPosition = {1.3f, 0, 0};
    b->AddComponent<CircleCollider2D>(1.f);
    GameObject* c = GameObject::Create("Rotated");
    c->transform().localRotation = 45;
    c->transform().localScale = {2, 1, 1};
    c->AddComponent<BoxCollider2D>(Vec2{1, 0.2f});  // 2 long, 0.2 thick, along the diagonal
    GameObject* off = GameObject::Create("Off");
    // Large enough to contain every point queried below, so it would turn up in each list if
    // disabled colliders were searched. The trigger is as large and shows up wherever triggers
    // count.
    off->AddComponent<BoxCollider2D>(Vec2{10, 10})->SetEnabled(false);
    GameObject* trigger = GameObject::Create("Trigger");
    trigger->AddComponent<BoxCollider2D>(Vec2{10, 10})->isTrigger = true;

    auto names = [](const std::vector<Collider2D*>& cs) {
        std::vector<std::string> n;
        for (auto* c : cs) n.push_back(c->gameObject()->name());
        return n;
    };
    // The rotated box is missed: the point is about 0.5 away from the diagonal, and the box
    // reaches only 0.1 to either side. The lists are expected in order of creation.
    EXPECT_EQ(names(Physics2D::OverlapPointAll({0.8f, 0.1f})), (std::vector<std::string>{"Box", "Circle", "Trigger"}));
    // On the diagonal and 0.85 from the centre, within the half length of 1; the circle's centre
    // is 0.92 away, within its radius.
    EXPECT_EQ(names(Physics2D::OverlapPointAll({0.6f, 0.6f})),
              (std::vector<std::string>{"Box", "Circle", "Rotated", "Trigger"}));
    EXPECT_EQ(names(Physics2D::OverlapPointAll({-0.6f, 0.6f})), (std::vector<std::string>{"Box", "Trigger"}));
    // A static setting that outlives this test's objects, so it has to be put back before the test
    // ends.
    Physics2D::queriesHitTriggers = false;
    EXPECT_EQ(names(Physics2D::OverlapPointAll({2.2f, 0})), (std::vector<std::string>{"Circle"}));
    Physics2D::queriesHitTriggers = true;
    b->SetActive(false);
    EXPECT_EQ(names(Physics2D::OverlapPointAll({2.2f, 0})), (std::vector<std::string>{"Trigger"}));
    a->layer = 3;
    // The mask allows every layer except 3. The point is inside Box, so only the layer keeps Box
    // out of the result.
    EXPECT_EQ(names(Physics2D::OverlapPointAll({0.3f, -0.3f}, ~(1 << 3))), (std::vector<std::string>{"Trigger"}));
}

TEST_F(UiTest, KeysAxesAndTouchPhasesFollowInjectedEvents) {
    Input::InjectKey(SDLK_ESCAPE, true);
    Input::InjectKey(SDLK_d, true);
    Engine::Get().Step();
    EXPECT_TRUE(Input::GetKeyDown(SDLK_ESCAPE));
    // Escape also answers to the name "back", so one check serves a desktop keyboard and a phone's
    // back button.
    EXPECT_TRUE(Input::GetKeyDown("back"));
    EXPECT_TRUE(Input::GetKey("d"));
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1);
    // The raw axis jumps to 1 in the frame of the press, while the smoothed one has only begun to
    // rise; half a second later it must have arrived, and after the release it must be back at 0.
    EXPECT_GT(Input::GetAxis("Horizontal"), 0);
    EXPECT_FALSE(Input::GetKey("no such key"));  // logged, not thrown
    Input::InjectKey(SDLK_ESCAPE, false);
    Engine::Get().Step();
    // Down and up are true only in the frame of the change, so this step must end the first and
    // begin the second.
    EXPECT_FALSE(Input::GetKeyDown(SDLK_ESCAPE));
    EXPECT_TRUE(Input::GetKeyUp(SDLK_ESCAPE));
    Engine::Get().StepFor(0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1);
    Input::InjectKey(SDLK_d, false);
    Engine::Get().StepFor(0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0);

    // A tap that begins and ends within one frame is seen as Began, then Ended.
    Input::InjectPointerDown({100, 200}, 7);
    Input::InjectPointerUp({100, 200}, 7);
    Engine::Get().Step();
    // GetTouch(0) needs a touch to exist, so a wrong count ends the test here.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_NEAR(Input::GetTouch(0).position.x, 100, 0.01f);
    EXPECT_NEAR(Input::GetTouch(0).position.y, 200, 0.01f);
    // Nothing new is injected: the release queued with the press is held back for one frame, so
    // code polling once per frame sees both phases. The step after that removes the touch.
    Engine::Get().Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Engine::Get().Step();
    EXPECT_EQ(Input::touchCount(), 0);

    // The mouse counts as a finger too, so taps work on desktop.
    Input::InjectPointerDown({50, 60});
    Engine::Get().Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::InjectPointerMove({80, 60});
    Engine::Get().Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_NEAR(Input::mousePosition().x, 80, 0.01f);
}

TEST_F(UiTest, QuitEventRequestsEngineQuit) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    // SDL copies the event into its queue, so a local variable is enough. The step then reads it
    // the way it would read a real window close.
    SDL_PushEvent(&e);
    Engine::Get().Step();
    // Quitting is only a request: the step returns normally, and whoever drives the engine decides
    // when to stop.
    EXPECT_TRUE(Engine::Get().quitRequested());
}

}  // namespace

namespace {

// Widgets and canvases keep what they found above them; every change to the
// hierarchy or to a group or canvas must still show in the next answer.
TEST_F(UiTest, InteractabilityAndRootCanvasFollowGroupsAndParentsAsTheyChange) {
    Canvas* outer = MakeCanvas("outer");
    GameObject* panel = CreateUIObject("panel", outer->gameObject());
    auto* inner = panel->AddComponent<Canvas>();
    // An extra level between panel and button, so that a second group can sit closer to the button
    // than the panel's.
    GameObject* row = CreateUIObject("row", panel);
    auto* button = CreateUIObject("button", row)->AddComponent<Button>();
    EXPECT_TRUE(button->IsInteractable());
    EXPECT_EQ(inner->rootCanvas(), outer);
    EXPECT_FALSE(inner->isRootCanvas());

    auto* group = panel->AddComponent<CanvasGroup>();
    // A new group allows interaction by default, so adding one changes nothing yet.
    EXPECT_TRUE(button->IsInteractable());
    group->interactable = false;
    // No step runs between the change and the question, here and in most checks below: a
    // remembered list of groups must be renewed as soon as it is asked for.
    EXPECT_FALSE(button->IsInteractable());
    // A group below that ignores its parents lets the widget through...
    auto* own = row->AddComponent<CanvasGroup>();
    own->ignoreParentGroups = true;
    EXPECT_TRUE(button->IsInteractable());
    // ...unless it says no itself, or is switched off.
    own->SetEnabled(false);
    // A disabled group counts as absent, and its ignoreParentGroups with it, so the panel's
    // refusal applies again.
    EXPECT_FALSE(button->IsInteractable());
    own->SetEnabled(true);
    own->interactable = false;
    EXPECT_FALSE(button->IsInteractable());
    Destroy(own);
    // Destroy takes effect during a step, so the group is gone only after this one.
    Engine::Get().Step();
    EXPECT_FALSE(button->IsInteractable());
    group->SetEnabled(false);
    // Also proves that the destroyed group has been forgotten: it was left at interactable = false
    // and would still refuse.
    EXPECT_TRUE(button->IsInteractable());
    // Refuses again, so the move in the next line is the only thing that can free the button.
    group->SetEnabled(true);
    row->transform().SetParent(&outer->transform());
    EXPECT_TRUE(button->IsInteractable()) << "moved out from under the group";

    outer->SetEnabled(false);
    // A disabled canvas cannot be the root, so the nested one becomes its own root until the outer
    // is enabled again.
    EXPECT_EQ(inner->rootCanvas(), inner);
    EXPECT_TRUE(inner->isRootCanvas());
    outer->SetEnabled(true);
    EXPECT_EQ(inner->rootCanvas(), outer);
    panel->transform().SetParent(nullptr);
    EXPECT_TRUE(inner->isRootCanvas());
    Canvas* top = MakeCanvas("top");
    panel->transform().SetParent(&top->transform());
    EXPECT_EQ(inner->rootCanvas(), top);
    Destroy(top->gameObject());
    Engine::Get().Step();
    // The inner canvas hangs under the destroyed object, so only the outer one is asked from here
    // on; it lost its nested canvas earlier and must still be its own root.
    EXPECT_EQ(outer->rootCanvas(), outer);
}

}  // namespace
