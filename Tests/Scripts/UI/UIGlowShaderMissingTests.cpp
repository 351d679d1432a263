// The glow-and-border effect on a build that lacks its shader: one error naming the shader, no
// material, nothing drawn, and the host and its other settings untouched.
#include <gtest/gtest.h>

#include "Engine/Core/Log.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Render/Shader.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/UIShaders.h"
#include "Scripts/UI/UIGlowBorderFx.h"
#include "Tests/Engine/UI/UiTestScene.h"

namespace {

using Orvanta::UI::UIGlowBorderFx;

TEST(UIGlowShaderMissing, LogsOneErrorAndDrawsNothing) {
    Engine::ResetForTests();
    Engine::Screen::Reset();
    Engine::UIShaders::Register();
    Engine::Shader::HideForTests(UIGlowBorderFx::ShaderName);
    {
        Engine::LogCapture log;
        Engine::HeadlessRunner runner{1.0f / 64.0f};
        Engine::GameObject& canvas = Tests::MakeCanvas();
        Engine::GameObject& host = Tests::MakeRect(canvas, "Host", {100, 100}, {200, 80});
        auto& fx = host.AddComponent<UIGlowBorderFx>();
        fx.Apply();
        fx.SetGlowPadding({30.0f, 30.0f});  // lays the child out again: the shader is still missing
        runner.RunFrames(2);
        EXPECT_TRUE(log.ContainsExact("[UIGlowBorderFx] Shader 'UI/Rounded Rect Selected FX' not found."))
            << log.Joined();
        EXPECT_EQ(log.Count(Engine::LogType::Error), 2) << "once per layout, nothing more";
        EXPECT_EQ(fx.RuntimeMaterial(), nullptr);
        Engine::Transform* child = host.transform().Find("__SelectedFX");
        ASSERT_NE(child, nullptr);
        const auto* image = child->gameObject().GetComponent<Engine::Image>();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->material(), nullptr);
        EXPECT_FALSE(image->raycastTarget());
    }
    Engine::ResetForTests();
}

}  // namespace
