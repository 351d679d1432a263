// The run screens' small UI pieces: the rounded glow-and-border effect (its child, material and
// the sizes it hands the shader), the edge fade, the font variant, the police lights and the
// easing curves.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Core/ResetForTests.h"
#include "Engine/Render/Material.h"
#include "Engine/UI/LayoutElement.h"
#include "Engine/UI/Text.h"
#include "Engine/UI/UIShaders.h"
#include "Scripts/UI/Easing.h"
#include "Scripts/UI/PoliceLightsController.h"
#include "Scripts/UI/TMPFontVariant.h"
#include "Scripts/UI/UIFadeEdge.h"
#include "Scripts/UI/UIGlowBorderFx.h"
#include "Tests/Engine/UI/UiTestScene.h"
#include "Tests/Support/DrawnFrames.h"

namespace {

using Engine::Color;
using Engine::GameObject;
using glm::vec2;
using Orvanta::UI::PoliceLightsController;
using Orvanta::UI::TMPFontVariant;
using Orvanta::UI::UIFadeEdge;
using Orvanta::UI::UIGlowBorderFx;

// Sets up a fresh world with a canvas for each test, adds one of the small UI effects to a host on
// it and reads back what the effect made: child objects, material properties, mesh vertices or
// text style. Setters are expected to show at once, while plain field writes need an explicit
// call, a wake-up or a drawn frame before they count. The police lights extend the same fixture
// with a car, and the easing curves need no scene at all.
class UIEffects : public ::testing::Test {
protected:
    // The order counts: the reset clears the world first, and the shaders are registered before
    // any glow effect wakes, since the effect finds its shader by name and gets no material
    // without it.
    UIEffects() {
        Engine::ResetForTests();
        Engine::Screen::Reset();
        Engine::UIShaders::Register();
        canvas = &Tests::MakeCanvas();
    }
    // The body runs before the members are destroyed, so the world is cleared while the runner
    // still exists.
    ~UIEffects() override { Engine::ResetForTests(); }

    // A host whose fields are set before the effect wakes, as a scene builder sets them.
    UIGlowBorderFx& Glow(vec2 hostSize, void (*configure)(UIGlowBorderFx&) = nullptr) {
        GameObject& host = Tests::MakeRect(*canvas, "Host", {100, 100}, hostSize);
        host.SetActive(false);
        auto& fx = host.AddComponent<UIGlowBorderFx>();
        if (configure) configure(fx);
        host.SetActive(true);
        return fx;
    }
    // Needs an effect that has its material: RuntimeMaterial() is null when the shader was not
    // found, and this does not check for it.
    static glm::vec4 Vector(const UIGlowBorderFx& fx, const char* name) {
        return fx.RuntimeMaterial()->GetVector(Engine::Shader::PropertyToID(name));
    }

    // A 64th of a second is exact in binary floating point, so summed frame times carry no
    // rounding error from the step itself.
    Engine::HeadlessRunner runner{1.0f / 64.0f};
    GameObject* canvas = nullptr;
};

TEST_F(UIEffects, GlowChildCoversTheHostGrownByThePaddingAndIsLeftOutOfLayoutAndTouches) {
    UIGlowBorderFx& fx = Glow({100, 40});
    ASSERT_NE(fx.FxImage(), nullptr);
    GameObject& child = fx.FxImage()->gameObject();
    EXPECT_EQ(child.name(), "__SelectedFX");
    EXPECT_EQ(child.parent(), &fx.gameObject());
    // The default padding of 40 is added on both sides: 100 + 2 x 40 = 180 and 40 + 2 x 40 = 120.
    EXPECT_EQ(child.rectTransform()->size(), vec2(180, 120));
    EXPECT_FALSE(fx.FxImage()->raycastTarget());
    ASSERT_NE(child.GetComponent<Engine::LayoutElement>(), nullptr);
    EXPECT_TRUE(child.GetComponent<Engine::LayoutElement>()->ignoreLayout());
    ASSERT_NE(fx.RuntimeMaterial(), nullptr);
    EXPECT_EQ(fx.FxImage()->material(), fx.RuntimeMaterial());
    // The host's name is part of the material's name, which tells the materials of several effects
    // apart.
    EXPECT_EQ(fx.RuntimeMaterial()->name, "UI/Rounded Rect Selected FX (Host)");
    EXPECT_EQ(fx.RuntimeMaterial()->shader(), Engine::Shader::Find("UI/Rounded Rect Selected FX"));
    EXPECT_TRUE(fx.FxImage()->enabled());
}

TEST_F(UIEffects, GlowHandsTheShaderItsShapeAndQuadSizes) {
    struct Case {
        const char* name;
        vec2 host, padding, sizeOffset;
        glm::vec4 shape, outer;
    };
    // The shape is the host's size plus the offset, but at least 1: 30 - 40 = -10 becomes 1. The
    // quad is the host's size plus twice the padding, but at least 2 more than the shape: with no
    // padding 100 becomes 102. The offset does not shrink the quad: in the last case it is 100 + 2
    // x 10 = 120 wide around a shape of 80.
    const Case cases[] = {
        {"the defaults", {100, 40}, {40, 40}, {0, 0}, {100, 40, 0, 0}, {180, 120, 0, 0}},
        {"a shape never below 1", {30, 30}, {40, 40}, {-40, -40}, {1, 1, 0, 0}, {110, 110, 0, 0}},
        {"the quad at least 2 larger than the shape", {100, 40}, {0, 0}, {0, 0}, {100, 40, 0, 0}, {102, 42, 0, 0}},
        {"an inset shape", {100, 40}, {10, 20}, {-20, -10}, {80, 30, 0, 0}, {120, 80, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty world. The reset drops the old canvas, so the pointer has
        // to be set again before Glow() uses it.
        Engine::ResetForTests();
        Engine::UIShaders::Register();
        canvas = &Tests::MakeCanvas();
        UIGlowBorderFx& fx = Glow(c.host);
        fx.SetShapeSizeOffset(c.sizeOffset);
        fx.SetGlowPadding(c.padding);
        EXPECT_EQ(Vector(fx, "_ShapeSize"), c.shape);
        EXPECT_EQ(Vector(fx, "_OuterSize"), c.outer);
    }
}

TEST_F(UIEffects, GlowPushesEverySettingEvenWhenTheChildIsHidden) {
    UIGlowBorderFx& fx = Glow({100, 40}, [](UIGlowBorderFx& f) {
        f.glowBlur = 7;
        f.glowPower = 2;
        f.borderWidth = 1.5f;
        f.shapePositionOffset = {3, -4};
    });
    // Kept for the whole test, so the later checks also show that the setters write into this same
    // material and do not swap in another.
    const auto& m = *fx.RuntimeMaterial();
    EXPECT_EQ(m.GetFloat("_GlowBlur"), 7.0f);
    EXPECT_EQ(m.GetFloat("_GlowPower"), 2.0f);
    EXPECT_EQ(m.GetFloat("_BorderWidth"), 1.5f);
    // A field that configure left alone, so its default must reach the shader too.
    EXPECT_EQ(m.GetFloat("_InnerFeather"), 4.22f);
    EXPECT_EQ(Vector(fx, "_ShapeOffset"), glm::vec4(3, -4, 0, 0));

    fx.SetVisible(false);
    fx.SetColors({0, 1, 0, 0.5f}, {0, 0, 1, 1});
    EXPECT_FALSE(fx.FxImage()->enabled()) << "hidden";
    EXPECT_EQ(m.GetColor("_GlowColor"), Color(0, 1, 0, 0.5f)) << "the material still receives every property";
    EXPECT_EQ(m.GetColor("_BorderColor"), Color(0, 0, 1, 1));

    fx.SetVisible(true);
    fx.SetGlowEnabled(false);
    EXPECT_TRUE(fx.FxImage()->enabled()) << "the border alone still shows";
    EXPECT_EQ(m.GetFloat("_GlowEnabled"), 0.0f);
    fx.SetBorderEnabled(false);
    EXPECT_FALSE(fx.FxImage()->enabled()) << "neither glow nor border";
    EXPECT_EQ(m.GetFloat("_BorderEnabled"), 0.0f);

    // Both switches go back on so that from here only the alphas decide. One part with an alpha
    // above 0 is enough to show the child, and there is no threshold: 0.01 counts.
    fx.SetBorderEnabled(true);
    fx.SetGlowEnabled(true);
    fx.SetColors({0, 1, 0, 0}, {0, 0, 1, 0});
    EXPECT_FALSE(fx.FxImage()->enabled()) << "a transparent glow and border";
    fx.SetColors({0, 1, 0, 0}, {0, 0, 1, 0.01f});
    EXPECT_TRUE(fx.FxImage()->enabled()) << "the faintest border shows";
    fx.SetColors({0, 1, 0, 0.01f}, {0, 0, 1, 0});
    EXPECT_TRUE(fx.FxImage()->enabled()) << "the faintest glow shows";
}

TEST_F(UIEffects, GlowCornerRadiusIsNeverNegativeAndDirectWritesShowOnTheNextDraw) {
    UIGlowBorderFx& fx = Glow({100, 40});
    fx.SetCornerRadius(-5);
    // The clamped value is stored in the field as well as sent to the shader, so a later push
    // cannot bring the negative radius back.
    EXPECT_EQ(fx.cornerRadius, 0.0f);
    EXPECT_EQ(fx.RuntimeMaterial()->GetFloat("_CornerRadius"), 0.0f);
    fx.glowColor = {0.1f, 0.2f, 0.3f, 0.4f};  // as the heat meter writes it, without Apply
    runner.Step();
    // These are the default glow colours: a step without a draw does not copy plain field writes
    // to the material.
    EXPECT_EQ(fx.RuntimeMaterial()->GetColor("_GlowColor"), Color(1.0f, 0.42f, 0.21f, 0.38f)) << "no draw yet";
    // Steps draw while this object lives, so it has to stay in scope across the next step.
    const Tests::DrawnFrames drawn;
    runner.Step();
    EXPECT_EQ(fx.RuntimeMaterial()->GetColor("_GlowColor"), Color(0.1f, 0.2f, 0.3f, 0.4f));
}

TEST_F(UIEffects, GlowHidesWhileTheHostHasNoSizeAndFollowsItsSize) {
    // One side of zero is enough to hide the effect, even with a height of 40.
    UIGlowBorderFx& fx = Glow({0, 40});
    EXPECT_FALSE(fx.FxImage()->enabled());
    fx.rectTransform()->SetSizeDelta({60, 40});
    EXPECT_TRUE(fx.FxImage()->enabled()) << "the size change applies at once";
    EXPECT_EQ(Vector(fx, "_ShapeSize"), glm::vec4(60, 40, 0, 0));
}

TEST_F(UIEffects, GlowReusesItsChildAndMaterialAcrossDisableAndASavedChild) {
    GameObject& host = Tests::MakeRect(*canvas, "Host", {0, 0}, {100, 40});
    // Added before the content, so it starts at sibling index 0. The effect has to move it to the
    // end to put it in front, which makes its index 1.
    GameObject& saved = Tests::MakeImage(host, "__SelectedFX", {0, 0}, {1, 1});
    Tests::MakeImage(host, "Content", {0, 0}, {10, 10});
    auto& fx = host.AddComponent<UIGlowBorderFx>();
    EXPECT_EQ(&fx.FxImage()->gameObject(), &saved) << "a child saved with the scene is reused";
    EXPECT_EQ(host.childCount(), 2);
    EXPECT_EQ(saved.siblingIndex(), 1) << "in front of the content";
    const auto material = fx.RuntimeMaterial();

    // Disabling only hides the image. The child and the material are kept, so enabling the host
    // again builds nothing new.
    host.SetActive(false);
    EXPECT_FALSE(fx.FxImage()->enabled());
    host.SetActive(true);
    EXPECT_EQ(&fx.FxImage()->gameObject(), &saved);
    EXPECT_EQ(fx.RuntimeMaterial(), material);
    EXPECT_TRUE(fx.FxImage()->enabled());

    fx.renderBehindContent = true;
    // The flag is a plain field, and this call is what puts the child in its new place among its
    // siblings.
    fx.EnsureFxObject();
    EXPECT_EQ(saved.siblingIndex(), 0) << "behind the content";
}

TEST_F(UIEffects, GlowGivesUpItsMaterialWhenDestroyedAndLeavesTheChild) {
    UIGlowBorderFx& fx = Glow({100, 40});
    // Both the image and the host are fetched now, because fx must not be used once the step has
    // carried out the destruction.
    Engine::Image* image = fx.FxImage();
    GameObject& host = fx.gameObject();
    Engine::Destroy(&fx);
    runner.Step();
    ASSERT_EQ(host.childCount(), 1);
    EXPECT_FALSE(image->enabled());
    // The child outlives the effect, so its image must not go on referring to the material the
    // effect gave up.
    EXPECT_EQ(image->material(), nullptr);
}

TEST_F(UIEffects, FadeEdgeCarriesTheColourOnOneEdgeAndFadesToTheOther) {
    GameObject& o = Tests::MakeRect(*canvas, "Fade", {0, 0}, {200, 100});
    auto& fade = o.AddComponent<UIFadeEdge>();
    EXPECT_FALSE(fade.raycastTarget());
    struct Case {
        UIFadeEdge::Direction direction;
        uint8_t alphas[4];  // top-left, top-right, bottom-right, bottom-left
    };
    // Alpha 0.5 is 127.5 of 255 and rounds to 128. The two corners on the named edge carry it and
    // the other two are 0.
    const Case cases[] = {{UIFadeEdge::Direction::Top, {128, 128, 0, 0}},
                          {UIFadeEdge::Direction::Bottom, {0, 0, 128, 128}},
                          {UIFadeEdge::Direction::Left, {128, 0, 0, 128}},
                          {UIFadeEdge::Direction::Right, {0, 128, 128, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        fade.SetDirection(c.direction);
        fade.SetFadeToColor({0, 0, 0, 0.5f});
        const Engine::VertexHelper& mesh = fade.mesh();
        ASSERT_EQ(mesh.currentVertCount(), 4);
        // Two triangles share the diagonal from the top-left to the bottom-right corner, with the
        // corners numbered clockwise from the top left.
        EXPECT_EQ(mesh.indices(), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
        EXPECT_EQ(mesh.vertices()[0].position, glm::vec3(0, 100, 0));
        EXPECT_EQ(mesh.vertices()[2].position, glm::vec3(200, 0, 0));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(mesh.vertices()[i].color.a, c.alphas[i]) << "corner " << i;
            EXPECT_EQ(mesh.vertices()[i].color.r, 0);
        }
    }
    // Left: black at alpha 0.5 on the left, transparent on the right, 0.25 halfway.
    fade.SetDirection(UIFadeEdge::Direction::Left);
    const auto& v = fade.mesh().vertices();
    // Vertices 0 and 1 are the ends of the top edge, so their mean is the interpolated alpha at
    // its middle: (128 + 0) / 2 / 255 = 0.251. The tolerance covers the rounding to bytes.
    EXPECT_NEAR((v[0].color.a + v[1].color.a) / 2.0f / 255.0f, 0.25f, 0.002f);
}

TEST_F(UIEffects, FontVariantAppliesWeightAndFlagsAndCaseSwitchesCancel) {
    GameObject& o = Tests::MakeRect(*canvas, "Label", {0, 0}, {400, 80});
    auto& text = o.AddComponent<Engine::Text>();
    text.SetText("Vault Run");
    text.SetFontStyle(Engine::FontStyles::Bold);
    // The label sleeps while the flags are set, so the variant first applies itself with all three
    // in place.
    o.SetActive(false);
    auto& variant = o.AddComponent<TMPFontVariant>();
    variant.uppercase = true;
    variant.lowercase = true;
    variant.underline = true;
    o.SetActive(true);
    // The variant replaces the whole style instead of adding to it, which is why the bold set on
    // the text earlier is gone.
    EXPECT_EQ(text.fontStyle(), Engine::FontStyles::Underline) << "bold dropped, neither case flag";
    EXPECT_EQ(text.displayText(), "Vault Run");

    variant.lowercase = false;
    // Writing a flag does nothing to the text until Apply runs. The setters further down need no
    // such call.
    variant.Apply();
    EXPECT_EQ(text.displayText(), "VAULT RUN");

    variant.SetVariant(TMPFontVariant::FontWeightOption::Bold, true);
    EXPECT_EQ(text.fontWeight(), Engine::FontWeight::Bold);
    EXPECT_EQ(static_cast<int>(text.fontWeight()), 700);
    // Bold is carried by the weight and is not among the style flags. The second argument added
    // italic, and the underline and upper case from before are kept.
    EXPECT_EQ(text.fontStyle(),
              Engine::FontStyles::Italic | Engine::FontStyles::Underline | Engine::FontStyles::UpperCase);
    variant.SetWeight(TMPFontVariant::FontWeightOption::Black);
    EXPECT_EQ(static_cast<int>(text.fontWeight()), 900);
}

TEST_F(UIEffects, FontVariantWithoutATextDoesNothing) {
    GameObject& o = Tests::MakeRect(*canvas, "Empty", {0, 0}, {10, 10});
    auto& variant = o.AddComponent<TMPFontVariant>();
    variant.SetVariant(TMPFontVariant::FontWeightOption::Heavy, true);  // no crash, nothing to change
    EXPECT_EQ(o.GetComponent<Engine::Text>(), nullptr);
}

class PoliceLights : public UIEffects {
protected:
    // The lights object stays inactive until the car is assigned, because the dots are built when
    // the controller wakes. The car is made even when withCar is false, so a test can check that
    // nothing was added to it.
    PoliceLightsController& Build(bool withCar = true) {
        car = &Tests::MakeRect(*canvas, "PoliceCar", {500, 500}, {80, 40});
        GameObject& o = GameObject::Create("Lights", canvas, Engine::TransformKind::Rect);
        o.SetActive(false);
        auto& lights = o.AddComponent<PoliceLightsController>();
        if (withCar) lights.carImage = car;
        o.SetActive(true);
        return lights;
    }
    GameObject* car = nullptr;
};

TEST_F(PoliceLights, AreTwoGlowingDotsOnTheCar) {
    PoliceLightsController& lights = Build();
    ASSERT_NE(lights.LeftLight(), nullptr);
    GameObject& left = lights.LeftLight()->gameObject();
    EXPECT_EQ(left.name(), "PoliceLight_Left");
    EXPECT_EQ(lights.RightLight()->gameObject().name(), "PoliceLight_Right");
    // The dots hang under the car and not under the lights object, so their offsets are relative
    // to the car and they move with it.
    EXPECT_EQ(left.parent(), car);
    EXPECT_EQ(left.rectTransform()->anchoredPosition(), vec2(-5, 5));
    EXPECT_EQ(left.rectTransform()->size(), vec2(4, 3));
    EXPECT_FALSE(lights.LeftLight()->raycastTarget());
    // Half the dot's height of 3, which rounds its short sides fully.
    EXPECT_EQ(lights.LeftGlow()->cornerRadius, 1.5f);
    EXPECT_EQ(lights.LeftGlow()->glowPadding, vec2(8, 8));
    // The glow's padding of 8 goes on each side of the 4 x 3 dot: 4 + 16 = 20 and 3 + 16 = 19.
    EXPECT_EQ(lights.LeftGlow()->FxImage()->rectTransform()->size(), vec2(20, 19));
}

TEST_F(PoliceLights, AlternateBlueAndRedOnGameTime) {
    PoliceLightsController& lights = Build();
    struct Case {
        float seconds;
        Color left, right;  // the dots' image colours
        Color leftGlow;
    };
    const Color blue{0.2f, 0.45f, 1, 1}, red{1, 0.1f, 0.1f, 1};
    // A full cycle takes 0.5 seconds, so 0.125 is a quarter and 0.375 three quarters. One light is
    // dark while the other is at full, and the left one shows blue in the first half and red in
    // the second.
    const Case cases[] = {
        {0.0f, {0, 0, 0, 1}, red, {0.2f, 0.45f, 1, 0}},         // s = 0: left dark, right red at full
        {0.125f, blue, {0, 0, 0, 1}, {0.2f, 0.45f, 1, 0.55f}},  // a quarter cycle: left blue at full
        {0.375f, red, {0, 0, 0, 1}, {1, 0.1f, 0.1f, 0.55f}},    // three quarters: the colours have swapped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // The time is passed in directly, so the phase does not depend on how many frames have
        // run.
        lights.ApplyAt(c.seconds);
        const Color l = lights.LeftLight()->color(), r = lights.RightLight()->color();
        EXPECT_NEAR(l.r, c.left.r, 1e-5f);
        EXPECT_NEAR(l.g, c.left.g, 1e-5f);
        EXPECT_NEAR(l.b, c.left.b, 1e-5f);
        // A dot dims towards black and stays opaque. The glow does the opposite: it keeps its
        // colour and fades through its alpha, so its red is still 0.2 when the left light is dark.
        EXPECT_EQ(l.a, 1.0f);
        EXPECT_NEAR(r.r, c.right.r, 1e-5f);
        EXPECT_NEAR(r.b, c.right.b, 1e-5f);
        const Color glow = lights.LeftGlow()->GlowColor();
        EXPECT_EQ(glow.r, c.leftGlow.r);
        EXPECT_NEAR(glow.a, c.leftGlow.a, 1e-5f);
        // Glow and border follow the same brightness with different peaks, 0.55 and 0.9. Dividing
        // by 0.55 recovers the brightness, so a full light gives 0.9 and a dark one 0.
        EXPECT_NEAR(lights.LeftGlow()->BorderColor().a, c.leftGlow.a / 0.55f * 0.9f, 1e-5f);
    }
    lights.minBrightness = 0.5f;
    lights.ApplyAt(0.0f);
    // Blue's channel of 1 times the floor of 0.5.
    EXPECT_NEAR(lights.LeftLight()->color().b, 0.5f, 1e-6f) << "the dark phase at minBrightness";
}

TEST_F(PoliceLights, WithoutACarThereAreNoLights) {
    PoliceLightsController& lights = Build(false);
    EXPECT_EQ(lights.LeftLight(), nullptr);
    // The frames are run to show that the controller's update also copes with having no dots.
    runner.RunFrames(2);
    EXPECT_EQ(car->childCount(), 0);
}

TEST(Easing, CurvesAtTheirKeyPoints) {
    using namespace Orvanta::UI::Easing;
    struct Case {
        const char* name;
        float (*f)(float);
        float t, expected;
    };
    // The ease-in is t to the fourth, 0.5^4 = 0.0625. The ease-outs mirror such a power: 1 - 0.5^4
    // = 0.9375 and 1 - 0.5^3 = 0.875.
    const Case cases[] = {
        {"EaseInQuart", [](float t) { return EaseInQuart(t); }, 0.5f, 0.0625f},
        {"EaseOutQuart", [](float t) { return EaseOutQuart(t); }, 0.5f, 0.9375f},
        {"EaseOutCubic", [](float t) { return EaseOutCubic(t); }, 0.5f, 0.875f},
        {"EaseOutQuart at 0", [](float t) { return EaseOutQuart(t); }, 0.0f, 0.0f},
        {"EaseOutCubic at 1", [](float t) { return EaseOutCubic(t); }, 1.0f, 1.0f},
        {"ElasticOut at 0", ElasticOut, 0.0f, 0.0f},
        {"ElasticOut at 1", ElasticOut, 1.0f, 1.0f},
    };
    // Exact comparison works here because powers of one half have exact float values and the end
    // points must be hit precisely, or an animation would finish slightly off its target.
    for (const Case& c : cases) EXPECT_EQ(c.f(c.t), c.expected) << c.name;
    // The swing around 1 shrinks as 2^(-10t). At 0.175 that is 2^-1.75 = 0.297, which the sine's
    // peak adds in full.
    EXPECT_NEAR(ElasticOut(0.175f), 1.297f, 0.001f) << "where the sine first peaks";
    EXPECT_LT(ElasticOut(0.35f), 1.0f) << "it swings below 1 after the overshoot";
    // Close to the end the swing is at most 2^-9.99, just under 0.001, so reaching exactly 1 at
    // the end makes no visible jump.
    EXPECT_NEAR(ElasticOut(0.999f), 1.0f, 0.001f);
}

}  // namespace
