#pragma once
// TabItem: one item of the main menu's tab bar: an icon and a label coloured by whether the tab
// is selected, and a notification dot for a reward that is ready to claim.

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "Engine/Render/Color.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

namespace Orvanta::UI {

class TabItem : public Engine::Component {
public:
    Engine::Ref<Engine::Image> icon;
    Engine::Ref<Engine::Text> label;
    Engine::Color activeColor{0.961f, 0.302f, 0.059f, 1.0f};
    Engine::Color inactiveColor{1.0f, 1.0f, 1.0f, 0.35f};
    Engine::Ref<Engine::GameObject> notificationDot;

    void SetActive(bool active);
    void SetNotification(bool show);
};

}  // namespace Orvanta::UI
