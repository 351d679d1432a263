// Camera maths and textures: no GPU needed.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <span>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Platform/Screen.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Texture2D.h"

namespace {

class CameraMaths : public ::testing::Test {
protected:
    // Runs after a failed ASSERT as well, so cameras made by one test cannot turn up in
    // Camera::main() of the next.
    void TearDown() override { Engine::ResetForTests(); }

    // The map camera's pose: at height h, tilted t degrees off straight down, looking north.
    Engine::Camera& MapCamera(float height, float tiltDegrees) {
        auto& object = Engine::GameObject::Create("Main Camera");
        // Moving south by height * tan(tilt) puts the world origin on the camera's forward axis.
        // For height 500 and tilt 20 that is 500 * 0.364 = 182 units, so z is -182.
        const float z = -height * std::tan(glm::radians(tiltDegrees));
        object.transform().SetPosition({0, height, z});
        // A positive turn about x tips the forward axis from north (+z) down towards the ground. A
        // tilt of 0 gives the full 90 degrees, straight down; a tilt of 20 gives 70.
        object.transform().SetRotation(glm::angleAxis(glm::radians(90.0f - tiltDegrees), glm::vec3(1, 0, 0)));
        auto& camera = object.AddComponent<Engine::Camera>();
        camera.farClipPlane = 3000.0f;
        return camera;
    }
};

TEST_F(CameraMaths, ATiltOf20DegreesAtHeight500LooksAtTheOrigin) {
    auto& camera = MapCamera(500.0f, 20.0f);
    EXPECT_NEAR(camera.transform().position().z, -181.99f, 0.01f);
    const glm::vec3 origin = camera.WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(origin.x, Engine::Screen::width() / 2.0f, 0.01f);
    EXPECT_NEAR(origin.y, Engine::Screen::height() / 2.0f, 0.01f);
    // The z of a screen point is its depth along the forward axis. The origin lies on that axis,
    // so here the depth equals the straight distance, about 532.1.
    EXPECT_NEAR(origin.z, std::sqrt(500.0f * 500.0f + 181.99f * 181.99f), 0.05f);
    // North of the origin is higher on the screen; east is to the right.
    EXPECT_GT(camera.WorldToScreenPoint({0, 0, 50}).y, origin.y);
    EXPECT_GT(camera.WorldToScreenPoint({50, 0, 0}).x, origin.x);
}

TEST_F(CameraMaths, ScreenPointToRayAndWorldToScreenPointAgree) {
    auto& camera = MapCamera(320.0f, 35.0f);
    for (const glm::vec3 screen : {glm::vec3(0, 0, 0), glm::vec3(1080, 2400, 0), glm::vec3(200, 1700, 0),
                                   glm::vec3(540, 1200, 0), glm::vec3(1000, 100, 0)}) {
        const Engine::Ray ray = camera.ScreenPointToRay(screen);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // All points of one ray cover the same pixel, so the distance must not change the result.
        // Several distances catch a ray whose start is right but whose direction is slightly off.
        for (float distance : {1.0f, 100.0f, 900.0f}) {
            const glm::vec3 back = camera.WorldToScreenPoint(ray.GetPoint(distance));
            EXPECT_NEAR(back.x, screen.x, 0.05f) << distance;
            EXPECT_NEAR(back.y, screen.y, 0.05f) << distance;
        }
    }
}

TEST_F(CameraMaths, ViewportToWorldPointLiesAtTheDepthAlongTheForwardAxis) {
    auto& camera = MapCamera(500.0f, 20.0f);
    const glm::vec3 forward = camera.transform().forward();
    // Both points lie outside the 0 to 1 range of the view, so neither conversion may clamp to the
    // visible part.
    for (const glm::vec3 viewport : {glm::vec3(-0.35f, 0.5f, 600.0f), glm::vec3(1.2f, 1.35f, 42.0f)}) {
        const glm::vec3 world = camera.ViewportToWorldPoint(viewport);
        // The dot product measures depth along the forward axis. The plain distance to the camera
        // would be larger than viewport.z, because these points are off the axis.
        EXPECT_NEAR(glm::dot(world - camera.transform().position(), forward), viewport.z, 1e-2f);
        const glm::vec3 back = camera.WorldToViewportPoint(world);
        EXPECT_NEAR(back.x, viewport.x, 1e-4f);
        EXPECT_NEAR(back.y, viewport.y, 1e-4f);
        EXPECT_NEAR(back.z, viewport.z, 1e-2f);
    }
}

TEST_F(CameraMaths, MainIsTheFirstEnabledCameraMarkedMain) {
    auto& other = MapCamera(100.0f, 0.0f);
    // An enabled camera exists at this point but is not marked, and main() does not fall back to
    // it. The same holds at the end, when the marked camera is disabled and the unmarked one is
    // still enabled.
    EXPECT_EQ(Engine::Camera::main(), nullptr);
    auto& main = MapCamera(200.0f, 0.0f);
    main.isMainCamera = true;
    EXPECT_EQ(Engine::Camera::main(), &main);
    main.SetEnabled(false);
    EXPECT_EQ(Engine::Camera::main(), nullptr);
    (void)other;
}

TEST(Texture2DTests, PixelsWrittenAsPngLoadBackEqualWithRowZeroAtTheBottom) {
    Engine::Texture2D texture(5, 3);
    std::vector<Engine::Color32> pixels;
    // The values differ from pixel to pixel and channel to channel, so a flipped row or swapped
    // channel shows up. The largest, 14 * 17 = 238, still fits a byte. Alpha alternates between
    // 128 and 255 to prove that half-transparent pixels keep their colour.
    for (int i = 0; i < 15; ++i)
        pixels.push_back({static_cast<uint8_t>(i * 17), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3),
                          static_cast<uint8_t>(i % 2 ? 255 : 128)});
    texture.SetPixels32(pixels);
    texture.Apply();
    const std::vector<uint8_t> png = texture.EncodeToPNG();
    // A PNG file opens with an eight-byte signature whose second byte is 'P'; the size check also
    // guards the index below.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');

    // Starts at another size on purpose: loading must replace the dimensions along with the
    // pixels.
    Engine::Texture2D loaded(1, 1);
    ASSERT_TRUE(loaded.LoadImage(png));
    EXPECT_EQ(loaded.width(), 5);
    EXPECT_EQ(loaded.height(), 3);
    EXPECT_EQ(loaded.GetPixels32(), pixels);
    EXPECT_EQ(loaded.GetPixel(0, 0), texture.GetPixel(0, 0));
}

TEST(Texture2DTests, BytesThatAreNoImageLeaveTheTextureUnchanged) {
    Engine::Texture2D texture(2, 2);
    texture.SetPixel(1, 1, Engine::Color::red());
    // Text instead of an image, and then no bytes at all, must both return false and leave size
    // and pixels alone.
    const std::vector<uint8_t> notAnImage{'<', 'h', 't', 'm', 'l', '>', 0, 1, 2, 3};
    EXPECT_FALSE(texture.LoadImage(notAnImage));
    EXPECT_FALSE(texture.LoadImage({}));
    EXPECT_EQ(texture.width(), 2);
    EXPECT_EQ(texture.GetPixel(1, 1), Engine::Color::red());
}

TEST(Texture2DTests, SetPixelsWithTheWrongCountChangesNothing) {
    Engine::Texture2D texture(2, 2);
    // Three pixels for a 2 x 2 texture: the array is refused whole, not copied as far as it goes,
    // so all four pixels keep their default value.
    const std::vector<Engine::Color32> three(3, Engine::Color32{1, 2, 3, 4});
    texture.SetPixels32(three);
    EXPECT_EQ(texture.GetPixels32(), std::vector<Engine::Color32>(4));
}

TEST(Texture2DTests, PixelsMadeOnFirstUseAreMadeOnceByTheFirstReaderAndAReinitialisationDropsTheMaker) {
    // Declared before the textures because both makers hold a reference to it.
    int made = 0;
    auto texture = Engine::Texture2D::MadeOnFirstUse(3, 2, [&](std::span<Engine::Color32> pixels) {
        ++made;
        // The span covers the whole texture, 3 * 2 = 6 pixels, so index 5 is the last one. A
        // failed ASSERT here leaves only the lambda, not the test.
        ASSERT_EQ(pixels.size(), 6u);
        pixels[5] = Engine::Color32{9, 8, 7, 6};
    });
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->height(), 2);
    EXPECT_FALSE(texture->pixelsMade());
    EXPECT_EQ(made, 0);
    // This read is what runs the maker; asking for the size or pixelsMade() above did not.
    EXPECT_EQ(texture->GetPixels32()[5], (Engine::Color32{9, 8, 7, 6}));
    EXPECT_TRUE(texture->pixelsMade());
    // Were the maker to run again on a later read, it could undo this write.
    texture->SetPixel(0, 0, Engine::Color::red());
    EXPECT_EQ(texture->GetPixel(0, 0), Engine::Color::red());
    EXPECT_EQ(made, 1);

    auto unused = Engine::Texture2D::MadeOnFirstUse(4, 4, [&](std::span<Engine::Color32>) { ++made; });
    // Reinitialised before any read, so the 4 x 4 maker is dropped unrun and the count stays at 1.
    unused->Reinitialize(1, 1);
    EXPECT_EQ(unused->GetPixels32(), std::vector<Engine::Color32>(1));
    EXPECT_EQ(made, 1);
}

}  // namespace
