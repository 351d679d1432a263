/*
 * Checks that a secret is replaced by *** wherever a text echoes it: plain, percent-encoded,
 * JSON-escaped or in Base64. The helpers around it are covered as well: the percent encoder, whose
 * output the mask must recognise, and the log excerpt, which shortens long texts.
 */
#include <gtest/gtest.h>

#include <string>

#include "Engine/Core/Log.h"
#include "Engine/Text/Base64.h"
#include "Engine/Text/SecretMask.h"
#include "Engine/Web/WebRequest.h"

using Engine::SecretMask;

// The key is full of characters that the encodings change. The mixed row shows that each character
// may appear in its own form within one match. Two adjacent copies give two masks, and an
// incomplete copy is left alone.
TEST(SecretMaskTest, EveryEchoedFormOfTheSecretIsMasked) {
    const std::string key = "k3y+/a=b&c\"d\\e";
    struct Case {
        std::string text;
        std::string masked;
    };
    const Case cases[] = {
        {"as is: " + key + ".", "as is: ***."},
        {"percent: k3y%2B%2Fa%3Db%26c%22d%5Ce!", "percent: ***!"},
        {"lower hex: k3y%2b%2fa%3db%26c%22d%5ce", "lower hex: ***"},
        {"every byte: %6B%33%79%2B%2F%61%3D%62%26%63%22%64%5C%65", "every byte: ***"},
        {"mixed: k3y+%2Fa=b%26c\"d\\e", "mixed: ***"},
        {R"(json: {"key":"k3y+\/a=b&c\"d\\e"})", R"(json: {"key":"***"})"},
        {R"(unicode escapes: k3y\u002B\u002fa\u003Db\u0026c\u0022d\u005Ce)", "unicode escapes: ***"},
        {"twice: " + key + key + " and k3y%2B%2Fa%3Db%26c%22d%5Ce", "twice: ****** and ***"},
        {"a near miss stays: k3y+/a=b&c\"d", "a near miss stays: k3y+/a=b&c\"d"},
        {"cut short: k3y%2", "cut short: k3y%2"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(SecretMask::Masked(c.text, key), c.masked) << c.text;
    // An empty secret masks nothing, though an empty string could be found at every position.
    EXPECT_EQ(SecretMask::Masked("nothing to hide", ""), "nothing to hide");
    EXPECT_EQ(SecretMask::Masked("ab ab", "ab"), "*** ***") << "short secrets are masked too";
    // "\\" is both one escaped backslash and two plain ones: either reading masks.
    EXPECT_EQ(SecretMask::Masked(R"(x{"r\\)", R"({"r\\)"), "x***");
    // The secret ends in one backslash, which the text holds escaped as two; both must go, with
    // none left behind the mask.
    EXPECT_EQ(SecretMask::Masked(R"(x{\"r\\)", R"({"r\)"), "x***");
}

TEST(SecretMaskTest, TheSecretInBase64IsMaskedAloneAndInsideALongerEncodedText) {
    const std::string key = "glpat-Xy7?>~Qm2";
    const std::string alone = Engine::Base64::Encode(key);
    EXPECT_EQ(SecretMask::Masked("echo: " + alone + ".", key), "echo: ***.");
    std::string urlSafe = alone;
    for (char& c : urlSafe) c = c == '+' ? '-' : c == '/' ? '_' : c;
    // Asserts only that the encoded key is gone, not what replaces it.
    EXPECT_EQ(SecretMask::Masked("url-safe: " + urlSafe, key).find(urlSafe), std::string::npos);
    EXPECT_EQ(SecretMask::Masked("percent: " + Engine::WebRequest::PercentEncoded(alone), key), "percent: ***");
    // Behind other bytes ("user:key" as a Basic credential): what stays of the encoding is the
    // neighbours' own characters and at most the two on each side that they share.
    for (const std::string lead : {"u", "us", "use", "user:"}) {
        const std::string encoded = Engine::Base64::Encode(lead + key + "!");
        const std::string masked = SecretMask::Masked("Basic " + encoded, key);
        ASSERT_NE(masked.find("***"), std::string::npos) << lead;
        // The lead and the final ! encode to about 4/3 characters per byte, plus two shared ones
        // per side: "user:" gives 6 * 4 / 3 + 4 = 12.
        const std::size_t neighbours = (lead.size() + 1) * 4 / 3 + 4;
        EXPECT_LE(masked.size() - std::string("Basic ***").size(), neighbours) << lead << ": " << masked;
    }
    EXPECT_EQ(SecretMask::Masked("QUJD is ABC", "ABC"), "*** is ***") << "short secrets too";
}

// Text outside ASCII is encoded byte by byte, so é becomes %C3%A9.
TEST(SecretMaskTest, PercentEncodingKeepsOnlyTheUnreservedCharacters) {
    EXPECT_EQ(Engine::WebRequest::PercentEncoded("pk.eyJ1-_~"), "pk.eyJ1-_~");
    EXPECT_EQ(Engine::WebRequest::PercentEncoded("a+b/c=d&e f%\xC3\xA9"), "a%2Bb%2Fc%3Dd%26e%20f%25%C3%A9");
    EXPECT_EQ(SecretMask::Masked(Engine::WebRequest::PercentEncoded("a+b/c=d&e"), "a+b/c=d&e"), "***");
}

// The optional second argument replaces the size reported in the suffix, for a text that is itself
// only part of a larger one. Exactly 512 bytes pass unchanged, without a suffix.
TEST(SecretMaskTest, AnExcerptKeepsTheFirst512BytesAndNamesTheWholeSize) {
    EXPECT_EQ(Engine::Log::Excerpt("short"), "short");
    const std::string exact(512, 'x');
    EXPECT_EQ(Engine::Log::Excerpt(exact), exact);
    EXPECT_EQ(Engine::Log::Excerpt(std::string(1000, 'y')), std::string(512, 'y') + "… (1000 bytes)");
    EXPECT_EQ(Engine::Log::Excerpt(std::string(600, 'y'), 90000), std::string(512, 'y') + "… (90000 bytes)");

    // Never cut inside a character: "é" straddling the 512th byte is left out whole.
    const std::string text = std::string(511, 'z') + "\xC3\xA9" + std::string(100, 'z');
    // The whole is 511 + 2 + 100 = 613 bytes, and only 511 are kept.
    EXPECT_EQ(Engine::Log::Excerpt(text), std::string(511, 'z') + "… (613 bytes)");
}
