/*
 * Puts the recorder and the picture components on one object and points each component at that
 * recorder, so all pictures share one folder and one running number. The recorder comes first
 * because the others need its address.
 */
#include "App/Pictures/RunPictures.h"

#include "App/Pictures/MapPictures.h"
#include "App/Pictures/OverlayPictures.h"
#include "App/Pictures/OverviewPictures.h"
#include "App/Pictures/RunScreenPictures.h"
#include "App/Pictures/ScreenshotRecorder.h"
#include "Engine/Core/GameObject.h"

namespace Orvanta::App {

ScreenshotRecorder& AddRunPictures(Engine::GameObject& host, const std::string& folder) {
    auto& recorder = host.AddComponent<ScreenshotRecorder>();
    recorder.folder = folder;
    host.AddComponent<MapPictures>().recorder = &recorder;
    host.AddComponent<OverviewPictures>().recorder = &recorder;
    host.AddComponent<OverlayPictures>().recorder = &recorder;
    host.AddComponent<RunScreenPictures>().recorder = &recorder;
    return recorder;
}

}  // namespace Orvanta::App
