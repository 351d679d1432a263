// Touches, the mouse standing in for fingers, keys and typed text, frame by frame.
#include <gtest/gtest.h>

#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Input/Input.h"
#include "Engine/Platform/Screen.h"

namespace {

using Engine::Input;
using Engine::KeyCode;
using Engine::ScriptedInput;
using Engine::TouchPhase;
using glm::vec2;

// Scripted events wait until the next Frame, which runs one step of the runner and moves them into
// the state that Input reports. Input is static, so it is reset both before and after each test.
class InputFrames : public ::testing::Test {
protected:
    // The runner is a member and is built before this body runs, so it exists when the step is
    // installed. The reset comes before touchCount so that it cannot undo that installation.
    InputFrames() {
        Input::ResetForTests();
        Engine::Screen::Reset();
        Input::touchCount();  // installs the per-frame step
    }
    ~InputFrames() override { Input::ResetForTests(); }
    void Frame() { runner.Step(); }
    // A step of 1/64 second is exact in binary, so adding up steps brings no rounding error.
    Engine::HeadlessRunner runner{1.0f / 64.0f};
};

TEST_F(InputFrames, ATouchBeginsMovesStaysEndsAndIsGone) {
    ScriptedInput::TouchDown(7, {100, 200});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_TRUE(Input::PrimaryPressedThisFrame());

    ScriptedInput::TouchMove(7, {130, 190});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta is new minus old position: 130 - 100 = 30 and 190 - 200 = -10.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, vec2(30, -10));
    EXPECT_FALSE(Input::PrimaryPressedThisFrame());

    // A frame without events keeps the finger in the list and sets its delta back to zero.
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, vec2(0, 0));

    ScriptedInput::TouchUp(7, {130, 190});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The ended touch stays readable for one frame and is removed by the next.
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputFrames, ATapBetweenTwoFramesStillShowsBeganThenEnded) {
    ScriptedInput::TouchDown(1, {10, 10});
    ScriptedInput::TouchUp(1, {10, 10});
    ScriptedInput::KeyPress(KeyCode::Escape);
    // Comes after the finger went down, so the mouse's touch stands second in the list.
    ScriptedInput::MouseDown(0, {5, 5});
    ScriptedInput::MouseUp(0, {5, 5});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);  // the finger and the mouse's touch
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // No new events: the releases queued before the first frame are held back until this one, so
    // code that polls once a frame cannot miss the tap.
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    // In the frame of the release GetKeyUp is already true and GetKey already false.
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
}

TEST_F(InputFrames, TouchesKeepTheOrderTheirFingersWentDownAndMultiTouchOffShowsOnlyTheFirst) {
    ScriptedInput::TouchDown(5, {1, 1});
    Frame();
    ScriptedInput::TouchDown(2, {2, 2});
    ScriptedInput::TouchDown(9, {3, 3});
    Frame();
    ASSERT_EQ(Input::touchCount(), 3);
    // The order is 5, 2, 9, as the fingers went down, and is not sorted by id.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 5);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(2).fingerId, 9);
    ScriptedInput::TouchUp(5, {1, 1});
    Frame();
    // The first frame shows finger 5 as ended and the second drops it, which moves finger 2 up to
    // index 0.
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);

    Input::SetMultiTouchEnabled(false);
    // Moves the finger that is now hidden, to show that its events do not bring it back into the
    // list.
    ScriptedInput::TouchMove(9, {4, 4});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
    Input::SetMultiTouchEnabled(true);
}

TEST_F(InputFrames, TheMouseIsTouchZeroAndAModifierDragAddsAMirroredSecondTouch) {
    // The second touch is the first one mirrored through this point: an offset of (100, 50) on one
    // side becomes (-100, -50) on the other.
    const vec2 centre(Engine::Screen::width() / 2.0f, Engine::Screen::height() / 2.0f);
    ScriptedInput::MouseDown(0, centre + vec2(100, 50));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);

    // The button is already down, so the second touch begins on its own while the first goes on.
    ScriptedInput::KeyDown(KeyCode::LeftControl);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).position, centre - vec2(100, 50));

    ScriptedInput::MouseMove(centre + vec2(200, 100));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).position, centre + vec2(200, 100));
    EXPECT_EQ(Input::GetTouch(1).position, centre - vec2(200, 100));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);

    // Button and modifier go up within one frame, and both touches must still show their end.
    ScriptedInput::MouseUp(0, centre + vec2(200, 100));
    ScriptedInput::KeyUp(KeyCode::LeftControl);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    // A plain move without the button held is no touch.
    ScriptedInput::MouseMove({10, 10});
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::mousePosition(), vec2(10, 10));
}

TEST_F(InputFrames, TheWheelPinchesAboutThePointerAndLetsGoWhenItStops) {
    ScriptedInput::Wheel(1, {500, 1000});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    const float gap1 = Input::GetTouch(1).position.x - Input::GetTouch(0).position.x;
    EXPECT_EQ(Input::GetTouch(0).position.y, 1000);
    // The pointer stays the midpoint of the two fingers, which lie side by side at its height.
    EXPECT_EQ((Input::GetTouch(0).position.x + Input::GetTouch(1).position.x) / 2, 500);
    EXPECT_EQ(Input::mouseScrollDelta().y, 1);
    ScriptedInput::Wheel(1, {500, 1000});
    Frame();
    const float gap2 = Input::GetTouch(1).position.x - Input::GetTouch(0).position.x;
    EXPECT_GT(gap2, gap1);  // away from the user zooms in: the fingers spread
    ScriptedInput::Wheel(-2, {500, 1000});
    Frame();
    EXPECT_LT(Input::GetTouch(1).position.x - Input::GetTouch(0).position.x, gap2);
    bool ended = false;
    // The number of frames until the pinch lets go is left open, but it must be within 20, which
    // is 20/64 or about 0.31 seconds.
    for (int i = 0; i < 20 && !ended; ++i) {
        Frame();
        ended = Input::touchCount() == 0;
    }
    EXPECT_TRUE(ended);
}

TEST_F(InputFrames, TypedTextAndKeysLastOneFrame) {
    ScriptedInput::Type("Straße ");
    // Two pieces typed before one frame are joined in order, with characters of several bytes
    // intact.
    ScriptedInput::Type("→ ok");
    ScriptedInput::KeyDown(KeyCode::Backspace);
    Frame();
    EXPECT_EQ(Input::inputString(), "Straße → ok");
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Backspace));
    EXPECT_TRUE(Input::anyKeyDown());
    // The key is still held: GetKeyDown lasts one frame, while GetKey stays true until the
    // release.
    Frame();
    EXPECT_EQ(Input::inputString(), "");
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Backspace));
    EXPECT_TRUE(Input::GetKey(KeyCode::Backspace));
    ScriptedInput::KeyUp(KeyCode::Backspace);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Backspace));
    EXPECT_FALSE(Input::GetKey(KeyCode::Backspace));
}

}  // namespace
