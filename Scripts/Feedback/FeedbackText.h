#pragma once
// FeedbackText: the few text operations a tester's UTF-8 description needs — trimming Unicode
// white space and cutting a snippet by characters (code points), never inside a character.

#include <cstddef>
#include <string>
#include <string_view>

namespace Orvanta::Feedback {

class FeedbackText {
public:
    static std::string_view TrimStart(std::string_view text);
    static std::string_view TrimEnd(std::string_view text);
    static std::string_view Trim(std::string_view text) { return TrimEnd(TrimStart(text)); }
    static bool IsBlank(std::string_view text) { return TrimStart(text).empty(); }

    static std::size_t CharacterCount(std::string_view text);
    // The first `count` characters (all of them when there are fewer).
    static std::string_view FirstCharacters(std::string_view text, std::size_t count);
};

}  // namespace Orvanta::Feedback
