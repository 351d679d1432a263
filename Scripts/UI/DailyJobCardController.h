#pragma once
// DailyJobCardController: one daily job on the missions tab — its name, description, reward,
// difficulty and progress, and a claim button once the job is complete.
//
// The card shows a job it does not own: the template and the live state come from the daily-job
// service, and the state is the profile's own record, so every Refresh shows the current
// progress. Claiming asks the service; the card never removes itself — the tab does that when
// the service announces the claim, and a refused claim leaves the card as it was.
//
// Cards are copies of a template (Instantiate): every field here is a reference inside the
// template, remapped to the copy, and the claim button is bound to OnClaimPressed there.

#include <string>

#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Object.h"
#include "Engine/Render/Color.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "Scripts/Core/ActiveDailyJob.h"
#include "Scripts/Core/DailyJobDifficulty.h"
#include "Scripts/UI/UIGlowBorderFx.h"

namespace Orvanta::UI {

class DailyJobCardController : public Engine::Component {
public:
    Engine::Ref<Engine::Image> _icon;  // set in the template, never changed
    Engine::Ref<Engine::Text> _jobNameLabel;
    Engine::Ref<Engine::Text> _difficultyLabel;
    Engine::Ref<UIGlowBorderFx> _difficultyFx;
    Engine::Ref<Engine::Text> _descriptionLabel;
    Engine::Ref<Engine::Text> _goldLabel;
    Engine::Ref<Engine::Text> _progressLabel;
    Engine::Ref<Engine::GameObject> _claimBtn;  // shown while the job is complete and not claimed
    Engine::Color _easyColor{0.2f, 0.8f, 0.4f, 1.0f};
    Engine::Color _mediumColor{0.96f, 0.77f, 0.0f, 1.0f};
    Engine::Color _hardColor{1.0f, 0.2f, 0.26f, 1.0f};

    void Bind(const Core::ActiveDailyJob& job);
    void Refresh();
    // The bound job's template id; empty without a job.
    std::string TemplateId() const;
    const Core::ActiveDailyJob& Job() const { return _job; }
    // The card's claim button (each copy of the template has its own); null when it has none.
    Engine::GameObject* ClaimButton() const { return _claimBtn.Get(); }

    // Bound in the card template to the claim button.
    void OnClaimPressed();

    // "CLAIMED", "DONE", or the goal's progress in its unit ("1.5 / 3.0 km", "2,500 / 5,000 G").
    static std::string FormatProgress(const Core::DailyJobTemplateSO& jobTemplate, const Core::JobState& state);
    Engine::Color DifficultyColor(Core::DailyJobDifficulty difficulty) const;

private:
    Core::ActiveDailyJob _job;
};

}  // namespace Orvanta::UI
