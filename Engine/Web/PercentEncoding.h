#pragma once
// PercentEncode: a value made safe to stand inside a URL's path segment or query value.
//
// Every byte but RFC 3986's unreserved characters (letters, digits, "-", ".", "_", "~") becomes
// "%XX" with upper-case hex digits, so a value can never add a query key, end the path or
// start a fragment. UTF-8 text is encoded byte by byte, as URLs expect.

#include <string>
#include <string_view>

namespace Engine {

std::string PercentEncode(std::string_view value);

}  // namespace Engine
