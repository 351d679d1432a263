#pragma once
// MissionsTabController: the missions tab of the main menu — one card per daily job of today,
// copied from a card template, and the notification dot on the tab's item while a reward waits.
//
// It follows the daily-job service only while its panel is enabled: each time the tab comes in
// it subscribes and builds the cards anew, and when the tab leaves it unsubscribes and keeps
// the cards as they stand. The dot therefore changes only while the tab is shown (and when it
// is shown). Claimed jobs get no card; a claim announced by the service removes its card.

#include <string>
#include <vector>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Subscription.h"
#include "Scripts/UI/DailyJobCardController.h"
#include "Scripts/UI/TabController.h"
#include "Scripts/UI/TabItem.h"

namespace Orvanta::UI {

class MissionsTabController : public TabController {
public:
    Engine::Ref<DailyJobCardController> _cardPrefab;  // the card template copied for each job
    Engine::Ref<Engine::GameObject> _cardsContainer;  // parent of the cards
    Engine::Ref<TabItem> _missionsTabItem;            // carries the notification dot
    float _cardHeight = 505.0f;
    Engine::Ref<Engine::GameObject> _allCompleteLabel;  // shown when no card is left

    float CardHeight() const override { return _cardHeight; }

    // The cards on screen, in the order of the jobs (entries may read as absent once destroyed).
    const std::vector<Engine::Ref<DailyJobCardController>>& ActiveCards() const { return _activeCards; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void BuildCards();
    DailyJobCardController* FindCard(const std::string& templateId) const;
    void UpdateNotificationDot();
    void UpdateAllCompleteLabel();

    void OnJobProgressUpdated(const std::string& templateId, float progress);
    void OnJobBecameClaimable(const std::string& templateId);
    void OnJobClaimed(const std::string& templateId, int gold);
    void OnJobsListChanged();

    std::vector<Engine::Ref<DailyJobCardController>> _activeCards;
    // On the service that was current when the tab came in.
    Engine::Subscription _jobProgressUpdated;
    Engine::Subscription _jobBecameClaimable;
    Engine::Subscription _jobClaimed;
    Engine::Subscription _jobsListChanged;
};

}  // namespace Orvanta::UI
