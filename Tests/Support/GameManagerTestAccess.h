#pragma once
// GameManagerTestAccess: lets hub tests put the hub where route generation leaves it (a session,
// state GeneratingRoute) without a GPS fix or a routing service, and read its summary.

#include <memory>
#include <utility>

#include "Scripts/Core/GameManager.h"

namespace Orvanta::Core {

class GameManagerTestAccess {
public:
    // A session as route generation leaves it: stored, state GeneratingRoute.
    static std::shared_ptr<RunSession> GiveSession(GameManager& hub, MissionTier tier, RunMode mode,
                                                   float targetMeters) {
        auto session = std::make_shared<RunSession>();
        session->Tier = tier;
        session->Mode = mode;
        session->TargetDistanceMeters = targetMeters;
        session->RouteLengthMeters = targetMeters;
        hub.ReplaceSession(session);
        hub.SetState(GameState::GeneratingRoute);
        return session;
    }
    // Stores a session without any state change.
    static void PutSession(GameManager& hub, std::shared_ptr<RunSession> session) {
        hub.ReplaceSession(std::move(session));
    }
    static RunCompletionSummary BuildSummary(const GameManager& hub, const RunSession& session, bool runFinished) {
        return hub.BuildSummary(session, runFinished);
    }
};

}  // namespace Orvanta::Core
