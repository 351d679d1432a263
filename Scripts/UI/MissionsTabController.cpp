/*
 * Shows one card per unclaimed daily job and keeps the cards in step with the job service.
 * Enabling subscribes to the service's events and builds the cards from its current list; after
 * that, progress and claimable events refresh a single card, a claim removes one, and a changed
 * list rebuilds them all. _activeCards is the shared record of what is on screen, and the
 * all-complete label is worked out from it.
 */
#include "Scripts/UI/MissionsTabController.h"

#include <algorithm>

#include "Engine/Core/Instantiate.h"
#include "Engine/Core/Log.h"
#include "Scripts/Core/DailyJobService.h"

namespace Orvanta::UI {

void MissionsTabController::OnEnable() {
    if (auto* service = Core::DailyJobService::Instance()) {
        _jobProgressUpdated =
            service->OnJobProgressUpdated.Subscribe(this, &MissionsTabController::OnJobProgressUpdated);
        _jobBecameClaimable =
            service->OnJobBecameClaimable.Subscribe(this, &MissionsTabController::OnJobBecameClaimable);
        _jobClaimed = service->OnJobClaimed.Subscribe(this, &MissionsTabController::OnJobClaimed);
        _jobsListChanged = service->OnJobsListChanged.Subscribe(this, &MissionsTabController::OnJobsListChanged);
    }
    // A full rebuild on enabling picks up changes made while the events were unsubscribed.
    BuildCards();
}

void MissionsTabController::OnDisable() {
    _jobProgressUpdated.Reset();
    _jobBecameClaimable.Reset();
    _jobClaimed.Reset();
    _jobsListChanged.Reset();
}

void MissionsTabController::BuildCards() {
    // A card may already have been destroyed elsewhere, so each reference is tested first.
    for (const auto& card : _activeCards) {
        if (card) Engine::Destroy(&card->gameObject());
    }
    _activeCards.clear();

    auto* service = Core::DailyJobService::Instance();
    if (!service || !_cardPrefab || !_cardsContainer) {
        Engine::Log::Warning("[MissionsTabController] Missing references — cannot build cards.");
        return;
    }
    for (const Core::ActiveDailyJob& job : service->GetTodaysJobs()) {
        // A job without a state counts as unclaimed and gets a card.
        if (job.State && job.State->IsClaimed) continue;
        DailyJobCardController& card = Engine::Instantiate(*_cardPrefab, _cardsContainer.Get());
        // Keeps the cards in the order of the service's list.
        card.transform().SetAsLastSibling();
        card.Bind(job);
        _activeCards.emplace_back(card);
    }
    UpdateNotificationDot();
    // Reads _activeCards, so it has to follow the loop.
    UpdateAllCompleteLabel();
}

// Returns null when the job has no card, for example after its claim, and the event handlers then
// leave the cards alone.
DailyJobCardController* MissionsTabController::FindCard(const std::string& templateId) const {
    for (const auto& card : _activeCards) {
        if (card && card->Job().Template && card->Job().Template->TemplateId == templateId) return card.Get();
    }
    return nullptr;
}

void MissionsTabController::UpdateNotificationDot() {
    auto* service = Core::DailyJobService::Instance();
    // Asks the service, not the cards; without a service the dot is cleared.
    const bool waiting = service && service->HasUnclaimedRewards();
    if (_missionsTabItem) _missionsTabItem->SetNotification(waiting);
}

void MissionsTabController::UpdateAllCompleteLabel() {
    if (_allCompleteLabel) _allCompleteLabel->SetActive(_activeCards.empty());
}

void MissionsTabController::OnJobProgressUpdated(const std::string& templateId, float /*progress*/) {
    // The card reads the job's live state; the event's value is not needed.
    if (auto* card = FindCard(templateId)) card->Refresh();
}

void MissionsTabController::OnJobBecameClaimable(const std::string& templateId) {
    if (auto* card = FindCard(templateId)) card->Refresh();
    UpdateNotificationDot();
}

void MissionsTabController::OnJobClaimed(const std::string& templateId, int /*gold*/) {
    if (auto* card = FindCard(templateId)) {
        // Taken out of the list by identity before its object is destroyed. FindCard has just
        // found it there, so the search cannot miss.
        _activeCards.erase(std::ranges::find(_activeCards, card, &Engine::Ref<DailyJobCardController>::Get));
        Engine::Destroy(&card->gameObject());
    }
    UpdateNotificationDot();
    // Must follow the erase: claiming the last card empties the list and brings up the label,
    // while with two cards the first claim leaves it hidden.
    UpdateAllCompleteLabel();
}

void MissionsTabController::OnJobsListChanged() { BuildCards(); }

}  // namespace Orvanta::UI
