/*
 * The tests describe how a permission request is answered over time. A script per permission name
 * decides whether it is granted from the start, and otherwise what the answer is and how many
 * frames or checks it takes. The answer needs a request first and does not show in the frame of
 * that request, so callers have to keep checking in later frames. Requests and checks are counted
 * by name.
 */
#include <gtest/gtest.h>

#include "Engine/Device/Permission.h"
#include "Tests/Engine/Device/DeviceTestSupport.h"

namespace {

using Engine::Permission;
using Engine::PermissionScript;

constexpr const char* Fine = "android.permission.ACCESS_FINE_LOCATION";

class PermissionTest : public ::testing::Test {
protected:
    void SetUp() override { Tests::ResetDevices(); }
    void TearDown() override { Tests::ResetDevices(); }

    // Requests, then checks once per frame; returns the frame (after the request) of the
    // first check that saw the permission granted, or -1 within `maxFrames`.
    static int FramesUntilGranted(int maxFrames) {
        Permission::RequestUserPermission(Fine);
        // This check falls in the request's own frame, so a result of 0 can only come from a
        // permission that was already granted.
        if (Permission::HasUserAuthorizedPermission(Fine)) return 0;
        for (int frame = 1; frame <= maxFrames; ++frame) {
            Tests::StepFrames(1);
            if (Permission::HasUserAuthorizedPermission(Fine)) return frame;
        }
        return -1;
    }
};

TEST_F(PermissionTest, DesktopGrantsEveryPermission) {
    EXPECT_TRUE(Permission::HasUserAuthorizedPermission(Fine));
    EXPECT_TRUE(Permission::HasUserAuthorizedPermission("android.permission.CAMERA"));
    EXPECT_EQ(Permission::RequestCount(Fine), 0);
    // The camera check above is not included, because each name has its own count.
    EXPECT_EQ(Permission::CheckCount(Fine), 1);
}

TEST_F(PermissionTest, ScriptedAnswerShowsOnlyOnALaterCheck) {
    struct Case {
        const char* name;
        PermissionScript script;
        int expectedFrame;  // -1: never granted
    };
    // GrantedAfterChecks(3) gives 4: the check in the request frame does not count, those in
    // frames 1 to 3 still see it missing, and frame 4 sees the grant. The ignored case would be
    // granted after 1 << 30 frames, far beyond the search limit.
    const Case cases[] = {
        {"granted from the start", PermissionScript::Granted(), 0},
        {"denied", PermissionScript::Denied(), -1},
        {"granted after 0 frames still waits for the next frame", PermissionScript::GrantedAfterFrames(0), 1},
        {"granted after 1 frame", PermissionScript::GrantedAfterFrames(1), 1},
        {"granted after 640 frames (10 s at 1/64)", PermissionScript::GrantedAfterFrames(640), 640},
        {"three checks still see it missing", PermissionScript::GrantedAfterChecks(3), 4},
        {"ignored (never answered)", {false, Engine::PermissionReply::Grant, 1 << 30, 0}, -1},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh start, or the request and script of the previous one would carry
        // over.
        Tests::ResetDevices();
        // The request is made a few frames in, so a delay measured from the start of the clock
        // would give the wrong frame.
        Tests::StepFrames(3);
        Permission::Script(Fine, c.script);
        // The limit is 960 frames, enough for the longest delay of 640.
        EXPECT_EQ(FramesUntilGranted(15 * 64), c.expectedFrame) << c.name;
    }
}

TEST_F(PermissionTest, ChecksInTheRequestFrameDoNotCountTowardsTheAnswer) {
    Permission::Script(Fine, PermissionScript::GrantedAfterChecks(1));
    Permission::RequestUserPermission(Fine);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(Permission::HasUserAuthorizedPermission(Fine));
    Tests::StepFrames(1);
    EXPECT_FALSE(Permission::HasUserAuthorizedPermission(Fine)) << "the one later check that still sees it missing";
    // Same frame as the check before: that one used up the single missing answer, so no further
    // step is needed.
    EXPECT_TRUE(Permission::HasUserAuthorizedPermission(Fine));
    EXPECT_EQ(Permission::RequestCount(Fine), 1);
    // Five checks in the request frame, then two after the step. All seven are counted, including
    // those that did not bring the answer closer.
    EXPECT_EQ(Permission::CheckCount(Fine), 7);
}

TEST_F(PermissionTest, WithoutARequestNoAnswerComes) {
    Permission::Script(Fine, PermissionScript::GrantedAfterFrames(1));
    // The delay of one frame runs from the request, so a hundred frames without one change
    // nothing.
    Tests::StepFrames(100);
    EXPECT_FALSE(Permission::HasUserAuthorizedPermission(Fine));
}

TEST_F(PermissionTest, DefaultScriptAppliesToUnscriptedNames) {
    Permission::SetDefaultScript(PermissionScript::Denied());
    EXPECT_FALSE(Permission::HasUserAuthorizedPermission(Fine));
    // Resetting also restores the default script, which grants everything.
    Permission::ResetScripts();
    EXPECT_TRUE(Permission::HasUserAuthorizedPermission(Fine));
}

}  // namespace
