#pragma once
// Subscribing late to a service that may not exist yet, for the feedback controllers.
//
// Each group of handlers remembers the source it was added to, as a weak reference: the group
// counts as subscribed only while that very source lives. So a source that is destroyed and
// created again is subscribed anew on the next attempt, and unsubscribing removes the handlers
// from the source they were added to — never from a newer one that happens to be `Instance`.

#include "Engine/Core/Object.h"

namespace Orvanta::Feedback {

// Adds the group's handlers to `current` when it exists and the group is not subscribed.
template <class Source, class Add>
void SubscribeIfMissing(Engine::Ref<Source>& subscribed, Source* current, Add add) {
    if (subscribed || !current) return;
    add(*current);
    subscribed = current;
}

// Removes the group's handlers from its source when that still exists; clears the group either way.
template <class Source, class Remove>
void Unsubscribe(Engine::Ref<Source>& subscribed, Remove remove) {
    if (Source* source = subscribed.Get()) remove(*source);
    subscribed.Reset();
}

}  // namespace Orvanta::Feedback
