#pragma once
// SkillTreeVisit: the headless driver's visit to the skill tree, made as a player makes it: the
// tree is opened, each node to buy is brought into view and tapped, and the unlock button of its
// sheet is tapped — touches through the event system, never calls into the screen. With a
// recorder it also takes the pictures of the tree scrolled to its top ("skill-tree") and of a
// node's sheet ("skill-sheet": the first node a player can open, else the first owned one).
//
// A node that cannot be bought yet (prerequisites missing, never sold, too little gold) or is
// owned already gets a line on standard error and is left; the next one is tried.

#include <string>
#include <vector>

#include "Engine/Core/Routine.h"

namespace Orvanta::App {

class ScreenshotRecorder;

namespace SkillTreeVisit {

// Why the job must not start: an id the tree does not know (empty when all are known).
std::string UnknownNodeError(const std::vector<std::string>& nodeIds);

// Visits the tree; every node bought is appended to `bought`. Ends with the tree closed.
Engine::Routine Visit(std::vector<std::string> nodeIds, ScreenshotRecorder* recorder, std::vector<std::string>* bought);

}  // namespace SkillTreeVisit
}  // namespace Orvanta::App
