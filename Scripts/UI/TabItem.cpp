/*
 * Gives icon and label the same colour for the selection state and switches the dot independently
 * of it, skipping whichever references are not set.
 */
#include "Scripts/UI/TabItem.h"

#include "Engine/Core/GameObject.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"

namespace Orvanta::UI {

void TabItem::SetActive(bool active) {
    const Engine::Color color = active ? activeColor : inactiveColor;
    if (icon) icon->SetColor(color);
    if (label) label->SetColor(color);
}

void TabItem::SetNotification(bool show) {
    if (notificationDot) notificationDot->SetActive(show);
}

}  // namespace Orvanta::UI
