#pragma once
// ExitStatus: the statuses the `orvanta` executable ends with (listed in --help).

namespace Orvanta::App {

// Exit statuses of the main job.
enum ExitStatus : int {
    ExitOk = 0,           // every run ended (finished or caught) and was saved
    ExitInternal = 1,     // the game did not come up
    ExitRefused = 2,      // a bad option, a locked tier or a failed start check: no run was played
    ExitRouteFailed = 3,  // a route could not be generated
    ExitRunQuit = 4,      // a run did not end in its time and was quit
    ExitNotSaved = 5,     // a save of the wallet failed; it outweighs 3 and 4
};

}  // namespace Orvanta::App
