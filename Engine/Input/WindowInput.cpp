#include "Engine/Input/WindowInput.h"

#include <SDL.h>

#include <memory>
#include <optional>
#include <unordered_set>

#include "Engine/Input/Input.h"
#include "Engine/Platform/Window.h"

namespace Engine {

namespace {

KeyCode MapKey(SDL_Keycode k) {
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
            return KeyCode::None;
    }
}

// The window's pointers on the game's frame. A press (a mouse button, a finger) that begins on a
// bar beside the frame touches nothing, and neither do its moves and its release; one that began
// on the frame and is dragged onto a bar stays at the frame's edge, so that it ends where it
// left. A hovering mouse or a wheel over a bar goes nowhere.
class PointerMap {
public:
    explicit PointerMap(const Window& window) : _window(window) {}

    void Translate(const SDL_Event& e) {
        using K = InputEvent::Kind;
        InputEvent out;
        switch (e.type) {
            case SDL_MOUSEMOTION: {
                if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // the touch events report those
                const bool dragged = (e.motion.state & ~_mouseOnBar) != 0;
                const auto p = Map(Point(e.motion.x, e.motion.y), dragged);
                if (!p) return;
                out = {K::MouseMove, 0, *p};
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) return;
                const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
                const Uint32 mask = SDL_BUTTON(e.button.button);
                const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                const auto p = Map(Point(e.button.x, e.button.y), !down);
                if (down && !p) _mouseOnBar |= mask;
                if (!down && (_mouseOnBar & mask)) {
                    _mouseOnBar &= ~mask;
                    return;
                }
                if (!p) return;
                out = {down ? K::MouseDown : K::MouseUp, button, *p};
                break;
            }
            case SDL_MOUSEWHEEL: {
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                const auto p = Map(Point(x, y), false);
                if (!p) return;
                out = {K::Wheel, 0, *p};
                out.wheel = static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const K kind = e.type == SDL_FINGERDOWN ? K::TouchDown
                               : e.type == SDL_FINGERUP ? K::TouchUp
                                                        : K::TouchMove;
                // Finger ids above the two the mouse stands in for.
                const int id = 2 + static_cast<int>(static_cast<uint64_t>(e.tfinger.fingerId) % 100000u);
                // A finger's place is a fraction of the window.
                int w = 0, h = 0;
                if (SDL_Window* window = SDL_GetWindowFromID(e.tfinger.windowID)) SDL_GetWindowSize(window, &w, &h);
                const auto p = Map(Point(e.tfinger.x * w, e.tfinger.y * h), kind != K::TouchDown);
                if (kind == K::TouchDown && !p) _fingersOnBar.insert(id);
                if (kind != K::TouchDown && _fingersOnBar.contains(id)) {
                    if (kind == K::TouchUp) _fingersOnBar.erase(id);
                    return;
                }
                if (!p) return;
                out = {kind, id, *p};
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (e.key.repeat) return;
                out.kind = e.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp;
                out.key = MapKey(e.key.keysym.sym);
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
                _mouseOnBar = 0;
                _fingersOnBar.clear();
                return;
            default:
                return;
        }
        Input::Feed(out);
    }

private:
    glm::vec2 Point(float x, float y) const { return _window.PointToPixels({x, y}); }
    // Screen pixels (origin bottom-left) for a point in the window's pixels (origin top-left):
    // nothing on a bar, unless `held` to the frame's edge.
    std::optional<glm::vec2> Map(glm::vec2 pixels, bool held) const {
        if (held) return _window.frame().ToScreenClamped(pixels);
        return _window.frame().ToScreen(pixels);
    }

    const Window& _window;
    Uint32 _mouseOnBar = 0;  // SDL's button mask
    std::unordered_set<int> _fingersOnBar;
};

}  // namespace

int WindowInput::Attach(Window& window) {
    SDL_StartTextInput();
    auto pointers = std::make_shared<PointerMap>(window);
    return window.AddEventListener([pointers](const SDL_Event& e) { pointers->Translate(e); });
}

void WindowInput::Detach(Window& window, int key) { window.RemoveEventListener(key); }

}  // namespace Engine
