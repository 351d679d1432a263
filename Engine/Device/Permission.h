#pragma once
// Permission: Android runtime permissions ("android.permission.ACCESS_FINE_LOCATION").
//
// Checking is immediate; requesting shows the system dialog, whose answer is seen only by
// a later check, never by one in the frame of the request. On the desktop every permission
// is granted. Tests script a permission by name: denied, ignored, or granted a number of
// frames or checks after the request.

#include <string>
#include <string_view>

namespace Engine {

enum class PermissionReply { Grant, Deny };

// How a permission behaves. A reply shows once both counts have been reached.
struct PermissionScript {
    bool grantedAtStart = true;
    PermissionReply reply = PermissionReply::Grant;  // the user's answer to a request
    int framesAfterRequest = 1;                      // frames after the request before the answer shows (at least 1)
    int checksAfterRequest = 0;                      // checks after the request that still see the old state

    static PermissionScript Granted() { return {}; }
    static PermissionScript Denied() { return {false, PermissionReply::Deny, 1, 0}; }
    static PermissionScript GrantedAfterFrames(int frames) { return {false, PermissionReply::Grant, frames, 0}; }
    static PermissionScript GrantedAfterChecks(int checks) { return {false, PermissionReply::Grant, 1, checks}; }
};

class Permission {
public:
    static bool HasUserAuthorizedPermission(std::string_view name);
    static void RequestUserPermission(std::string_view name);  // a second request while one is open is ignored

    // For tests. A script applies from the next call on and forgets earlier requests.
    static void Script(std::string_view name, PermissionScript script);
    static void SetDefaultScript(PermissionScript script);  // names without a script of their own
    static void ResetScripts();                             // back to everything granted
    static int RequestCount(std::string_view name);
    static int CheckCount(std::string_view name);
};

}  // namespace Engine
