/*
 * Translates SDL window events into `InputEvent`s and feeds them to `Input`. `Attach` registers
 * `Translate` as a listener on the window; for each event it picks the kind, converts positions
 * with `ToScreen` and keys with `Map`, then queues the result through `Input::Feed`. Events
 * without a counterpart are dropped, and losing focus calls `Input::ReleaseAll`. Nothing is stored
 * here, as the state lives in `Input`.
 */
#include "Engine/Input/WindowInput.h"

#include <SDL.h>

#include "Engine/Input/Input.h"
#include "Engine/Platform/Screen.h"
#include "Engine/Platform/Window.h"

namespace Engine {

namespace {

// Letters, digits and F1 to F12 are mapped by offset, SDLK_c becoming `KeyCode::A` + 2, so
// `KeyCode` must keep each of these runs unbroken and in order. The other keys are listed one by
// one.
KeyCode Map(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        default:
            // `Translate` drops keys that map to None, so a new key needs a case here before the
            // game can see it.
            return KeyCode::None;
    }
}

// Window coordinates (points, origin top-left) to screen pixels (origin bottom-left).
glm::vec2 ToScreen(Uint32 windowId, int x, int y) {
    // The size stays 0 when the window id is unknown, and the scale below then falls back to 1 and
    // avoids a division by zero.
    int w = 0, h = 0;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(window, &w, &h);
    // The two sizes differ on high-density displays: with a window 800 points wide and a screen of
    // 1600 pixels, x = 100 becomes 200.
    const float sx = w > 0 ? static_cast<float>(Screen::width()) / w : 1.0f;
    const float sy = h > 0 ? static_cast<float>(Screen::height()) / h : 1.0f;
    // Flips the vertical axis: with a window 600 points high and a screen of 1200 pixels, y = 150
    // gives 1200 - 300 = 900.
    return {x * sx, Screen::height() - y * sy};
}

void Translate(const SDL_Event& e) {
    using K = InputEvent::Kind;
    InputEvent out;
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // the touch events report those
            out = {K::MouseMove, 0, ToScreen(e.motion.windowID, e.motion.x, e.motion.y)};
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            out = {e.type == SDL_MOUSEBUTTONDOWN ? K::MouseDown : K::MouseUp, button,
                   ToScreen(e.button.windowID, e.button.x, e.button.y)};
            break;
        }
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            // The pointer position is asked for separately, because the wheel pinch needs a
            // centre.
            SDL_GetMouseState(&x, &y);
            out = {K::Wheel, 0, ToScreen(e.wheel.windowID, x, y)};
            // SDL marks reversed ("natural") scrolling as flipped; negating it gives the same sign
            // for the same wheel direction under either setting.
            out.wheel = static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const K kind = e.type == SDL_FINGERDOWN ? K::TouchDown : e.type == SDL_FINGERUP ? K::TouchUp : K::TouchMove;
            // Finger ids above the two the mouse stands in for.
            const int id = 2 + static_cast<int>(static_cast<uint64_t>(e.tfinger.fingerId) % 100000u);
            // SDL gives finger positions as fractions of the window from its top-left corner,
            // hence the 1 - y: 0.25 on a 2000-pixel screen becomes 1500. The id is at least 2,
            // since the cast to unsigned rules out a negative remainder.
            out = {kind, id, {e.tfinger.x * Screen::width(), (1.0f - e.tfinger.y) * Screen::height()}};
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat is not a new press, so only the first down and the final up are passed
            // on.
            if (e.key.repeat) return;
            out.kind = e.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp;
            out.key = Map(e.key.keysym.sym);
            if (out.key == KeyCode::None) return;
            break;
        case SDL_TEXTINPUT:
            out.kind = K::Text;
            out.text = e.text.text;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return;
            // Fingers and keys held when the window lost focus would otherwise stay down.
            Input::ReleaseAll();
            return;
        default:
            return;
    }
    Input::Feed(out);
}

}  // namespace

int WindowInput::Attach(Window& window) {
    // SDL sends SDL_TEXTINPUT events only while text input is started. The key returned below is
    // what `Detach` needs to remove the listener.
    SDL_StartTextInput();
    return window.AddEventListener(&Translate);
}

void WindowInput::Detach(Window& window, int key) { window.RemoveEventListener(key); }

}  // namespace Engine
