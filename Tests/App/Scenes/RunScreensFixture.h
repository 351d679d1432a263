#pragma once
// RunScreensFixture: a Game scene of the hub (a case may leave it out) and the run screens as the
// Game scene builds them, the result screens beside them and the special events' director when a
// suite asks for them; stepped at 1/64 s, tapped as a player taps.

#include <glm/vec2.hpp>
#include <memory>

#include "App/Scenes/RunResultScreens.h"
#include "App/Scenes/RunScreens.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Scene.h"
#include "Engine/Input/Input.h"
#include "Engine/Platform/Screen.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/SpecialEvents/SpecialEventDirector.h"
#include "Tests/Scripts/Feedback/FeedbackFixture.h"
#include "Tests/Support/GameManagerTestAccess.h"

namespace Tests {

// What the scene holds besides the hub and the run screens.
struct RunSceneParts {
    bool results = false;        // the result screens, on the run screens' heat panel and HUD
    bool specialEvents = false;  // the director, made before the screens
};

class RunScreensFixture : public Orvanta::Feedback::Testing::FeedbackTest {
protected:
    static constexpr int SceneIndex = 1;

    explicit RunScreensFixture(RunSceneParts parts = {}) : _parts(parts) {}

    void SetUp() override {
        FeedbackTest::SetUp();
        Engine::Screen::Reset();
        Engine::SceneManager::RegisterScene(SceneIndex, "Game", [this] {
            if (withHub) Engine::GameObject::Create("GameManager").AddComponent<Orvanta::Core::GameManager>();
            if (_parts.specialEvents)
                Engine::GameObject::Create("SpecialEvents")
                    .AddComponent<Orvanta::SpecialEvents::SpecialEventDirector>();
            run = Orvanta::App::BuildRunScreens();
            if (_parts.results) results = Orvanta::App::BuildRunResultScreens(run.heatPanel, run.hud, nullptr);
        });
    }
    void TearDown() override {
        Engine::Input::ResetForTests();
        FeedbackTest::TearDown();
    }
    void Load() {
        runner.LoadScene(SceneIndex);
        hub = Orvanta::Core::GameManager::Instance();
        runner.Step();  // Start: the screens subscribe
    }
    std::shared_ptr<Orvanta::Core::RunSession> StartRun(
        Orvanta::Core::RunMode mode = Orvanta::Core::RunMode::Standard) {
        auto session = Orvanta::Core::GameManagerTestAccess::GiveSession(*hub, Orvanta::Core::MissionTier::QuickJob,
                                                                         mode, 2000.0f);
        hub->StartRun();
        return session;
    }
    // A tap as a player makes it, at a point of the screen in pixels.
    void Tap(glm::vec2 pixels) {
        Engine::ScriptedInput::TouchDown(3, pixels);
        runner.Step();
        Engine::ScriptedInput::TouchUp(3, pixels);
        runner.Step();
    }
    void Tap(const Engine::GameObject& target) { Tap(target.rectTransform()->ScreenCentre()); }
    static glm::vec2 Centre(const Engine::Component& c) { return c.rectTransform()->ScreenCentre(); }

    Engine::HeadlessRunner runner{1.0f / 64.0f};
    bool withHub = true;  // set before Load
    Orvanta::App::RunScreens run;
    Orvanta::App::RunResultScreens results;  // with RunSceneParts::results
    Orvanta::Core::GameManager* hub = nullptr;

private:
    RunSceneParts _parts;
};

}  // namespace Tests
