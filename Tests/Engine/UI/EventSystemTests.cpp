// Touches reaching canvas objects: raycast order, canvas groups and masks, click semantics,
// drags that cancel a press, and the controls that answer them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/UI/Button.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/InputField.h"
#include "Engine/UI/RectMask2D.h"
#include "Engine/UI/ScrollRect.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/Text.h"
#include "Engine/UI/Toggle.h"
#include "Tests/Engine/UI/UiTestScene.h"

namespace {

using Engine::Button;
using Engine::GameObject;
using Engine::ScriptedInput;
using glm::vec2;

// Plays scripted touches and keys against canvas objects and checks which of them answer. Each
// test builds a scene on the fixture's canvas, steps a frame so that the objects are in place,
// then queues input and steps again to have it delivered. Buttons made through the fixture append
// their names to one log, so comparing the whole log shows missed, extra and misordered clicks
// alike. Input state is shared between tests, so the fixture resets it both before and after each
// one.
class ClickLog {
public:
    // The listener keeps its own copy of the name, so a temporary string may be passed, but it
    // reaches the log by pointer, so the log must stay where it is while the button can still be
    // clicked.
    void Listen(Button& b, std::string name) {
        b.onClick.Add(&b, [this, name] { clicks.push_back(name); });
    }
    std::vector<std::string> clicks;
};

class Events : public ::testing::Test {
protected:
    // The runner is a member, so it already exists when this body creates the first objects.
    // Resetting the screen comes before making the canvas, which takes its size from it.
    Events() {
        Engine::Screen::Reset();
        Engine::Input::ResetForTests();
        GameObject::Create("EventSystem").AddComponent<Engine::EventSystem>();
        canvas = &Tests::MakeCanvas();
        runner.Step();  // the canvas takes the screen's size
    }
    // A test may end with a finger still down or keys still queued; clearing them here keeps them
    // out of whatever runs next.
    ~Events() override { Engine::Input::ResetForTests(); }

    // Puts the button on the same object as its image and logs clicks under the object's name, so
    // the names expected in the log are the names given here.
    Button& MakeButton(GameObject& parent, const char* name, vec2 pos, vec2 size) {
        GameObject& o = Tests::MakeImage(parent, name, pos, size);
        auto& b = o.AddComponent<Button>();
        log.Listen(b, name);
        return b;
    }
    // Press and release go into separate frames, so the event system sees both. When this returns
    // the click has been delivered and finger 1 is free for the next tap.
    void Tap(vec2 p) {
        ScriptedInput::TouchDown(1, p);
        runner.Step();
        ScriptedInput::TouchUp(1, p);
        runner.Step();
    }

    Engine::HeadlessRunner runner{1.0f / 64.0f};
    GameObject* canvas = nullptr;
    ClickLog log;
};

TEST_F(Events, AScriptedTapClicksBeforeItEndsAndItsAwaiterGoesOnAFrameLater) {
    Button& button = MakeButton(*canvas, "Button", {300, 300}, {200, 200});
    runner.Step();
    struct Host : Engine::Component {};
    Host& host = GameObject::Create("Host").AddComponent<Host>();
    bool after = false;
    // The coroutine reaches its captures through this lambda object, so the lambda needs a name
    // and must outlive the routine. A temporary would be gone before the code after the await
    // runs.
    auto player = [&]() -> Engine::Routine {
        co_await ScriptedInput::Tap(4, button.rectTransform()->ScreenCentre());
        after = true;
    };
    // Runs the routine up to its first await at once, which puts the finger down before the next
    // frame. The steps below count from there: press, click, then the awaiter resumes.
    host.StartRoutine(player());  // down now
    runner.Step();                // the press; up
    EXPECT_TRUE(log.clicks.empty());
    runner.Step();  // the release: the click, and the tap ends
    EXPECT_EQ(log.clicks, (std::vector<std::string>{"Button"}));
    EXPECT_FALSE(after);
    runner.Step();
    EXPECT_TRUE(after);

    // Three fingers at once: three touches begin in one frame and end in the next.
    auto threeFingers = [&]() -> Engine::Routine {
        // Fingers are numbered upwards from the id given, so these are 20, 21 and 22.
        co_await ScriptedInput::Tap(20, {{100, 100}, {200, 100}, {300, 100}});
    };
    host.StartRoutine(threeFingers());
    runner.Step();
    // Asserted, not just expected, because the next lines read the touch at index 2.
    ASSERT_EQ(Engine::Input::touchCount(), 3);
    EXPECT_EQ(Engine::Input::GetTouch(2).fingerId, 22);
    EXPECT_EQ(Engine::Input::GetTouch(2).phase, Engine::TouchPhase::Began);
    runner.Step();
    ASSERT_EQ(Engine::Input::touchCount(), 3);
    EXPECT_EQ(Engine::Input::GetTouch(0).phase, Engine::TouchPhase::Ended);
    // An ended touch is still reported in the frame it ends and is gone one frame later.
    runner.Step();
    EXPECT_EQ(Engine::Input::touchCount(), 0);
}

// The buttons overlap along a diagonal: Back covers 100 to 500 on both axes, Front 300 to 700 and
// Overlay 600 to 800.
TEST_F(Events, TheFrontmostTargetTakesTheClick) {
    MakeButton(*canvas, "Back", {100, 100}, {400, 400});
    MakeButton(*canvas, "Front", {300, 300}, {400, 400});
    GameObject& top = Tests::MakeCanvas("Top", 5);
    MakeButton(top, "Overlay", {600, 600}, {200, 200});
    runner.Step();

    Tap({200, 200});  // only the back button there
    Tap({400, 400});  // both: the later sibling is in front
    Tap({650, 650});  // front button and the higher canvas
    // Hits no button, so it must leave no entry in the log.
    Tap({1000, 2000});
    EXPECT_EQ(log.clicks, (std::vector<std::string>{"Back", "Front", "Overlay"}));
}

TEST_F(Events, GroupsMasksAndNonTargetsDecideWhatIsHit) {
    // Spans the whole lower part of the canvas as the first sibling, so a touch that nothing in
    // front catches ends up here.
    Button& under = MakeButton(*canvas, "Under", {0, 0}, {1080, 1000});
    GameObject& passThrough = Tests::MakeImage(*canvas, "PassThrough", {0, 0}, {500, 500});
    passThrough.AddComponent<Engine::CanvasGroup>().SetBlocksRaycasts(false);
    GameObject& decoration = Tests::MakeImage(*canvas, "Decoration", {500, 0}, {500, 500});
    decoration.GetComponent<Engine::Image>()->SetRaycastTarget(false);
    GameObject& blocker = Tests::MakeImage(*canvas, "TransparentBlocker", {0, 600}, {500, 300});
    blocker.GetComponent<Engine::Image>()->SetColor({0, 0, 0, 0});  // invisible, still catches touches
    GameObject& viewport = Tests::MakeRect(*canvas, "Viewport", {600, 600}, {200, 200});
    viewport.AddComponent<Engine::RectMask2D>();
    // Covers x from 600 to 1000 on the canvas, while the mask shows only 600 to 800. That leaves a
    // strip where the rectangle and the visible part disagree.
    MakeButton(viewport, "Masked", {0, 0}, {400, 200});
    runner.Step();

    Tap({100, 100});  // through the group that blocks nothing
    Tap({600, 100});  // through the decoration
    Tap({100, 700});  // caught by the transparent blocker: no click
    Tap({700, 700});  // inside the mask
    Tap({900, 700});  // the masked button's rectangle, outside the mask: the one under it
    EXPECT_EQ(log.clicks, (std::vector<std::string>{"Under", "Under", "Masked", "Under"}));

    log.clicks.clear();
    // The group sits on the button that the first tap above reached, so the same touch now shows
    // that a button which is not interactable gives no click.
    under.gameObject().AddComponent<Engine::CanvasGroup>().SetInteractable(false);
    Tap({100, 100});
    EXPECT_TRUE(log.clicks.empty());
}

TEST_F(Events, AClickNeedsPressAndReleaseOnTheSameTargetWithoutADrag) {
    Button& a = MakeButton(*canvas, "A", {0, 0}, {400, 400});
    MakeButton(*canvas, "B", {500, 0}, {400, 400});
    runner.Step();

    ScriptedInput::TouchDown(1, {100, 100});
    runner.Step();
    EXPECT_TRUE(a.isPressed());
    // About 6.4 pixels from the press: the finger may tremble this much and still click.
    ScriptedInput::TouchMove(1, {105, 104});  // under the drag threshold
    runner.Step();
    ScriptedInput::TouchUp(1, {105, 104});
    runner.Step();
    EXPECT_EQ(log.clicks, (std::vector<std::string>{"A"}));
    EXPECT_FALSE(a.isPressed());

    ScriptedInput::TouchDown(1, {100, 100});
    runner.Step();
    // The press belongs to A and the release falls on B, so neither gets a click.
    ScriptedInput::TouchUp(1, {600, 100});  // released over another button
    runner.Step();
    ScriptedInput::TouchDown(2, {100, 100});
    runner.Step();
    ScriptedInput::TouchCancel(2);  // the system took the touch
    runner.Step();
    // Still the single entry from the first tap; neither the release elsewhere nor the cancelled
    // touch added one.
    EXPECT_EQ(log.clicks, (std::vector<std::string>{"A"}));

    // Remove-then-add keeps one subscription.
    struct Counter : Engine::Component {
        void Hit() { ++hits; }
        int hits = 0;
    };
    auto& counter = canvas->AddComponent<Counter>();
    // The first pass removes a listener that was never added, which has to be harmless. The second
    // takes out the one from the first pass, so one tap counts 1 and not 2.
    for (int i = 0; i < 2; ++i) {
        a.onClick.Remove(&counter, &Counter::Hit);
        a.onClick.Add(&counter, &Counter::Hit);
    }
    Tap({100, 100});
    EXPECT_EQ(counter.hits, 1);
}

TEST_F(Events, DraggingAScrollViewCancelsTheButtonUnderTheFingerAndFlingsWithinBounds) {
    GameObject& view = Tests::MakeImage(*canvas, "Scroll", {0, 0}, {1080, 1000});
    view.AddComponent<Engine::RectMask2D>();
    auto& scroll = view.AddComponent<Engine::ScrollRect>();
    GameObject& content = Tests::MakeRect(view, "Content", {0, 0}, {1080, 3000});
    // Anchored along the top edge with the pivot there too, so an anchored y of 0 shows the top
    // end and a larger y moves the content up. The zero width delta below keeps it as wide as the
    // view.
    content.rectTransform()->SetAnchors({0, 1}, {1, 1});
    content.rectTransform()->SetPivot({0.5f, 1});
    content.rectTransform()->SetSizeDelta({0, 3000});
    content.rectTransform()->SetAnchoredPosition({0, 0});
    scroll.content = &content;
    scroll.horizontal = false;
    // The content's bottom lies at 1000 - 3000 = -2000 in the view, so the row spans 500 to 700
    // there and the touch at y 600 lands on it.
    MakeButton(content, "Row", {0, 2500}, {1080, 200});
    runner.Step();
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1.0f);  // the top end shows

    ScriptedInput::TouchDown(1, {500, 600});
    runner.Step();
    for (int i = 1; i <= 10; ++i) {
        ScriptedInput::TouchMove(1, {500, 600.0f + 40.0f * i});
        runner.Step();
    }
    const float released = content.rectTransform()->anchoredPosition().y;
    // The finger travels 400 in ten moves. The first 40 go into passing the threshold, which
    // leaves 360 for the content.
    EXPECT_NEAR(released, 360, 1);  // the drag starts from where the finger passed the threshold
    ScriptedInput::TouchUp(1, {500, 1000});
    runner.Step();
    EXPECT_TRUE(log.clicks.empty());
    // Inertia carries it further, then it stops.
    EXPECT_TRUE(runner.RunUntil([&] { return scroll.velocity() == vec2(0, 0); }, 2000));
    EXPECT_GT(content.rectTransform()->anchoredPosition().y, released + 50);

    // Pulled past the top end, it springs back on release.
    scroll.SetVerticalNormalizedPosition(1.0f);
    ScriptedInput::TouchDown(1, {500, 600});
    runner.Step();
    // A short move that only passes the threshold, so the drag is measured from 580 and the next
    // move pulls the full 300 down to 280.
    ScriptedInput::TouchMove(1, {500, 580});
    runner.Step();
    ScriptedInput::TouchMove(1, {500, 280});
    runner.Step();
    const float stretched = content.rectTransform()->anchoredPosition().y;
    EXPECT_LT(stretched, 0);
    // Without resistance the content would follow the finger all the way to -300.
    EXPECT_GT(stretched, -300);  // resisted
    ScriptedInput::TouchUp(1, {500, 300});
    // 120 frames at a 64th of a second are 1.875 seconds, time enough for the spring to settle.
    for (int i = 0; i < 120; ++i) runner.Step();
    EXPECT_NEAR(content.rectTransform()->anchoredPosition().y, 0, 0.5f);
}

TEST_F(Events, SliderToggleAndTextFieldAnswerTouchesAndKeys) {
    GameObject& sliderObject = Tests::MakeImage(*canvas, "Slider", {100, 100}, {800, 60});
    GameObject& fill = Tests::MakeImage(sliderObject, "Fill", {0, 0}, {0, 0});
    auto& slider = sliderObject.AddComponent<Engine::Slider>();
    slider.fillRect = &fill;
    // The slider sizes the fill through its anchors. With no size delta on top, the width is just
    // the anchored share of the slider: 0.25 of 800 is 200.
    fill.rectTransform()->SetSizeDelta({0, 0});
    std::vector<float> values;
    slider.onValueChanged.Add(&slider, [&](float v) { values.push_back(v); });
    runner.Step();
    // The slider starts at x 100 and is 800 wide, so (300 - 100) / 800 = 0.25.
    Tap({300, 130});  // a quarter along
    ASSERT_FALSE(values.empty());
    EXPECT_FLOAT_EQ(slider.value(), 0.25f);
    EXPECT_FLOAT_EQ(fill.rectTransform()->size().x, 200);

    // Set to its value again, the slider puts back a fill that something else moved.
    fill.rectTransform()->SetAnchors({0, 0}, {1, 1});
    // The value is already 0.25, but the fill now spans the whole slider. Returning early for an
    // unchanged value would leave it 800 wide.
    slider.SetValueWithoutNotify(0.25f);
    EXPECT_FLOAT_EQ(fill.rectTransform()->size().x, 200);
    slider.direction = Engine::Slider::Direction::RightToLeft;
    slider.SetValueWithoutNotify(0.25f);
    // Filling from the right, a value of 0.25 starts at 1 - 0.25.
    EXPECT_FLOAT_EQ(fill.rectTransform()->anchorMin().x, 0.75f) << "and follows a new direction";

    GameObject& toggleObject = Tests::MakeImage(*canvas, "Toggle", {100, 300}, {100, 100});
    auto& toggle = toggleObject.AddComponent<Engine::Toggle>();
    Tap({150, 350});
    EXPECT_TRUE(toggle.isOn());
    Tap({150, 350});
    EXPECT_FALSE(toggle.isOn());

    GameObject& fieldObject = Tests::MakeImage(*canvas, "Field", {100, 500}, {800, 100});
    GameObject& textObject = Tests::MakeRect(fieldObject, "Text", {0, 0}, {800, 100});
    auto& text = textObject.AddComponent<Engine::Text>();
    auto& field = fieldObject.AddComponent<Engine::InputField>();
    field.textComponent = &text;
    std::string submitted, ended;
    field.onSubmit.Add(&field, [&](const std::string& s) { submitted = s; });
    field.onEndEdit.Add(&field, [&](const std::string& s) { ended = s; });
    // Keys typed now must be dropped, not kept for later: the text checked further down has no
    // trace of them.
    ScriptedInput::Type("ignored");  // nothing takes keys before the field is active
    runner.Step();
    Tap({500, 550});
    EXPECT_TRUE(field.isFocused());
    EXPECT_TRUE(Engine::TouchScreenKeyboard::visible());
    ScriptedInput::Type("Map → blank ✓x");
    runner.Step();
    ScriptedInput::KeyPress(Engine::KeyCode::Backspace);
    runner.Step();
    runner.Step();
    EXPECT_EQ(field.text(), "Map → blank ✓");
    EXPECT_EQ(text.text(), "Map → blank ✓");
    ScriptedInput::KeyPress(Engine::KeyCode::Backspace);  // a multi-byte character goes whole
    runner.Step();
    runner.Step();
    // The check mark takes three bytes in UTF-8; deleting a single byte would leave a broken
    // sequence at the end.
    EXPECT_EQ(field.text(), "Map → blank ");
    // Return does four things at once: it submits, ends the edit, drops the focus and hides the
    // keyboard.
    ScriptedInput::KeyPress(Engine::KeyCode::Return);
    runner.Step();
    EXPECT_EQ(submitted, "Map → blank ");
    EXPECT_EQ(ended, "Map → blank ");
    EXPECT_FALSE(field.isFocused());
    EXPECT_FALSE(Engine::TouchScreenKeyboard::visible());

    // A tap elsewhere ends editing without submitting.
    submitted.clear();
    Tap({500, 550});
    // Lands on none of the objects made here, which is enough to take the focus away.
    Tap({1000, 2300});
    EXPECT_FALSE(field.isFocused());
    EXPECT_TRUE(submitted.empty());
}

}  // namespace
