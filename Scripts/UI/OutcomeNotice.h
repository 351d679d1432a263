#pragma once
// OutcomeNotice: one line of text near the top of the screen that says how something the player
// started ended when the screen they land on would not say it: why a route could not be made, a
// second catch that ended the run ("Caught"), a feedback report sent or kept to send later.
//
// It shows the newest line for `visibleSeconds` (real time), then fades it out; a new line
// replaces the one shown. It never takes a touch, so the screen below stays usable. The route
// failure and the catch come in through the hub's and the pursuit's events; anything else posts
// through `Post`, which does nothing while no notice exists (the game goes on silently, as before).

#include <string>

#include "Engine/Core/Component.h"
#include "Engine/Core/InstanceSlot.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"
#include "Engine/Core/Subscription.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Text.h"

namespace Orvanta::UI {

class OutcomeNotice : public Engine::Component {
public:
    static constexpr const char* CaughtText = "Caught";
    static constexpr const char* FeedbackSentText = "Feedback sent. Thank you!";
    static constexpr const char* FeedbackQueuedText = "Feedback saved. It will be sent later.";

    Engine::Ref<Engine::Text> label;
    Engine::Ref<Engine::CanvasGroup> group;  // the line's opacity
    float visibleSeconds = 4.0f;             // real time, before the fade
    float fadeSeconds = 0.4f;

    static OutcomeNotice* Instance() { return s_instance.Get(); }
    // Shows `text` on the notice, if there is one.
    static void Post(const std::string& text);

    void Show(const std::string& text);
    // The line on screen now; empty once it has faded.
    const std::string& Shown() const { return _shown; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnRouteFailed(const std::string& reason);
    void OnRunForcedEnd();
    void SetVisible(float alpha);
    Engine::Routine ShowThenFade();

    std::string _shown;
    Engine::RoutineHandle _showing;
    Engine::Subscription _routeFailed;
    Engine::Subscription _runForcedEnd;
    static inline Engine::InstanceSlot<OutcomeNotice> s_instance;
};

}  // namespace Orvanta::UI
