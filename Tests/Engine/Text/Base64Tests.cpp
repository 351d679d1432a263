/*
 * Runs sample texts through Base64 encoding and decoding, and checks that decoding turns down text
 * with wrong length, padding, alphabet or spare bits.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Text/Base64.h"

namespace {

using Engine::Base64;

TEST(Base64, EncodesTheStandardVectorsAndReadsThemBack) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe\x00?", "//4APw=="},
    };
    for (const auto& [bytes, text] : cases) {
        // The last row holds a NUL byte, where a plain length count would stop at 2, so its
        // leading 0xFF selects the true length of 4.
        const std::string raw(bytes, bytes[0] == '\xff' ? 4 : std::char_traits<char>::length(bytes));
        EXPECT_EQ(Base64::Encode(raw), text) << text;
        const auto decoded = Base64::Decode(text);
        ASSERT_TRUE(decoded) << text;
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), raw) << text;
    }
}

TEST(Base64, RefusesTextThatIsNotStrictBase64) {
    // "Zh==" and "Zm9=" have the right shape but leave nonzero bits beyond the last whole byte, so
    // two texts could otherwise decode to the same bytes.
    for (const char* text : {"Zg=", "Zg", "Z===", "====", "Zh==", "Zm9=", "Zm 9v", "Zm9v\n", "Zg==Zg==", "Zm-_"}) {
        EXPECT_FALSE(Base64::Decode(text)) << text;
    }
}

}  // namespace
