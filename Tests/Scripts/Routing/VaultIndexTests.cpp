// The vault's waypoint: the first whose cumulative length reaches the vault distance.
#include <gtest/gtest.h>

#include <vector>

#include "Scripts/Core/GameManager.h"

namespace {

using Orvanta::Core::GameManager;
using Orvanta::Core::GpsCoordinate;

// Pins the edges of the lookup on an equatorial route whose legs are about 111.2 m: 111 still
// lands on waypoint 1, 112 needs waypoint 2, a distance past the end gives the last index, and 0
// gives 1.
TEST(VaultIndex, FirstWaypointReachingTheDistance) {
    const std::vector<GpsCoordinate> route{{0, 0}, {0, 0.001}, {0, 0.002}, {0, 0.003}};
    EXPECT_EQ(GameManager::VaultIndexAtDistance(route, 0.0f), 1);
    EXPECT_EQ(GameManager::VaultIndexAtDistance(route, 111.0f), 1);
    EXPECT_EQ(GameManager::VaultIndexAtDistance(route, 112.0f), 2);
    EXPECT_EQ(GameManager::VaultIndexAtDistance(route, 1e6f), 3);
    EXPECT_EQ(GameManager::VaultIndexAtDistance({{0, 0}}, 50.0f), 1);
}

}  // namespace
