#pragma once
// TabController: the base of every tab panel of the main menu's card. A panel says how tall the
// card must be while its tab is shown; the tab slider reads it from the panel's own object.

#include "Engine/Core/Component.h"

namespace Orvanta::UI {

class TabController : public Engine::Component {
public:
    // The absolute height of the main-menu card, in canvas units, while this tab is shown.
    virtual float CardHeight() const = 0;
};

}  // namespace Orvanta::UI
