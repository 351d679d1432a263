/*
 * Drives Engine::Json with parsed text, records built in code and files in a temporary folder, and
 * pins the values, texts and warnings that come back. Reads never fail: they give the stored
 * value, that value held to the range of the target type, or the caller's default. Parsing reports
 * errors in its result, and writing replaces numbers that JSON cannot express. Where warnings
 * matter, a LogCapture has to be alive before the call that logs them. The later tests guard
 * against costly input: deep nesting, indentation that multiplies the size, and objects with very
 * many keys.
 */
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "Engine/Core/Log.h"
#include "Engine/IO/Json.h"
#include "Tests/Support/TempDataFolder.h"

using Engine::Json;
using Engine::JsonStyle;
using Engine::OrderedJson;

namespace {

// The base supplies folder() and Read(), which the file test uses to look at the raw text on disk.
class JsonTest : public Tests::TempDataFolder {};

// Parsed once and handed out as const, so the tests cannot change it for one another. The members
// are near misses on purpose: digits inside a string, a whole number written as a float, and an
// integer too big for int but not for long long.
const OrderedJson& Record() {
    static const OrderedJson record = OrderedJson::parse(R"({
        "GoldBalance": 120,
        "Name": "runner",
        "Pace": 2.5,
        "IsClaimed": true,
        "Missing": null,
        "Huge": 99999999999,
        "Negative": -3,
        "Text": "12",
        "Whole": 3.0,
        "List": [1, 2],
        "Nested": {"Inner": 7}
    })");
    return record;
}

}  // namespace

TEST_F(JsonTest, GetTakesTheDefaultForMissingNullAndMistypedMembers) {
    const OrderedJson& r = Record();
    EXPECT_EQ(Json::Get(r, "GoldBalance", -1), 120);
    EXPECT_EQ(Json::Get(r, "Absent", -1), -1);
    EXPECT_EQ(Json::Get(r, "Missing", -1), -1) << "null takes the default";
    EXPECT_EQ(Json::Get(r, "Name", -1), -1) << "a string is not an int";
    EXPECT_EQ(Json::Get(r, "Text", -1), -1) << "no silent conversion from text";
    EXPECT_EQ(Json::Get(r, "Pace", -1), -1) << "a fraction is not an int";
    EXPECT_EQ(Json::Get(r, "Whole", -1), 3) << "an integral float reads as that integer";
    // 99999999999 is above 2147483647, so an int gets the upper limit, neither a wrapped value nor
    // the default. The next line reads the same member whole as a long long.
    EXPECT_EQ(Json::Get(r, "Huge", -1), INT_MAX) << "out of int range: held to it";
    EXPECT_EQ(Json::Get<long long>(r, "Huge", -1), 99999999999LL);
    // -3 is held to 0, the lowest unsigned value, instead of wrapping to a huge one. The default
    // of 5 is not used, because the member is a number.
    EXPECT_EQ(Json::Get<unsigned>(r, "Negative", 5u), 0u);
    EXPECT_EQ(Json::Get(r, "Negative", 0), -3);

    EXPECT_FLOAT_EQ(Json::Get(r, "Pace", 0.0f), 2.5f);
    EXPECT_FLOAT_EQ(Json::Get(r, "GoldBalance", 0.0f), 120.0f) << "an integer reads as a float";
    EXPECT_FLOAT_EQ(Json::Get(r, "Huge", 0.0f), 99999999999.0f);
    EXPECT_FLOAT_EQ(Json::Get(r, "Name", 1.5f), 1.5f);

    EXPECT_EQ(Json::Get(r, "Name", "none"), "runner");
    EXPECT_EQ(Json::Get(r, "GoldBalance", "none"), "none");
    EXPECT_EQ(Json::Get(r, "Missing", "none"), "none");

    EXPECT_TRUE(Json::Get(r, "IsClaimed", false));
    EXPECT_TRUE(Json::Get(r, "GoldBalance", true)) << "a number is not a bool: default";
    EXPECT_FALSE(Json::Get(r, "Absent", false));

    EXPECT_EQ(Json::GetArray(r, "List").size(), 2u);
    EXPECT_TRUE(Json::GetArray(r, "Nested").empty());
    // A missing member gives an empty array, not null, so a caller can loop over the result
    // without checking it first.
    EXPECT_TRUE(Json::GetArray(r, "Absent").is_array());
    EXPECT_EQ(Json::Get(Json::GetObject(r, "Nested"), "Inner", 0), 7);
    EXPECT_TRUE(Json::GetObject(r, "List").empty());

    // Reading a member of something that is no object also gives the default, so callers need not
    // test the type of a parent first.
    EXPECT_EQ(Json::Get(OrderedJson::array(), "Anything", 4), 4) << "not an object";

    const nlohmann::json plain = nlohmann::json::parse(R"({"Name": "plain", "Count": 2})");
    EXPECT_EQ(Json::Get(plain, "Name", "none"), "plain") << "plain nlohmann::json works alike";
    EXPECT_EQ(Json::Get(plain, "Count", 0), 2);
}

TEST_F(JsonTest, ParseReportsMalformedTextWithoutThrowing) {
    // Covers empty text, an unclosed object, a missing value, a doubled comma, a cut-off literal,
    // and a complete value followed by more text. The last one shows that the whole input has to
    // be used up.
    for (const char* text : {"", "{", "{\"a\":}", "[1,,2]", "nul", "{\"a\":1} trailing"}) {
        auto parsed = Json::Parse(text);
        EXPECT_FALSE(parsed) << text;
        EXPECT_NE(parsed.Error().find("malformed JSON"), std::string::npos) << parsed.Error();
    }
    // The parser quotes the token it stopped at; an unterminated string of a megabyte is not
    // quoted whole.
    auto unterminated = Json::Parse("{\"a\":\"" + std::string(1 << 20, 'x'));
    ASSERT_FALSE(unterminated);
    // The string holds 1,048,576 characters and never closes. The message must stay below 700
    // characters and end with a size in bytes.
    EXPECT_LT(unterminated.Error().size(), 700u);
    EXPECT_TRUE(unterminated.Error().ends_with(" bytes)")) << unterminated.Error().substr(0, 80);

    auto ok = Json::Parse(R"({"b":1,"a":2})");
    ASSERT_TRUE(ok);
    // The text has "b" before "a"; a tree that sorted its keys would begin with "a".
    EXPECT_EQ(ok.Value().begin().key(), "b") << "member order is kept";
}

TEST_F(JsonTest, NonFiniteFloatsAreNeverWritten) {
    // Has to exist before the first SetNumber, because the warning is logged when the number is
    // set, not when the record is dumped.
    Engine::LogCapture capture;
    OrderedJson record = OrderedJson::object();
    Json::SetNumber(record, "Pace", std::numeric_limits<float>::quiet_NaN());
    Json::SetNumber(record, "Distance", std::numeric_limits<double>::infinity());
    Json::SetNumber(record, "Fine", 1.25);
    // JSON has no form for NaN or infinity, so 0.0 takes their place and the member itself stays.
    // The finite 1.25 is untouched.
    EXPECT_EQ(Json::Dump(record, JsonStyle::Compact), R"({"Pace":0.0,"Distance":0.0,"Fine":1.25})");
    EXPECT_TRUE(capture.Contains("'Pace'")) << capture.Joined();
    EXPECT_TRUE(capture.Contains("'Distance'")) << capture.Joined();

    // An object written at once keeps its members' order and checks its numbers the same way.
    capture.Clear();
    const OrderedJson built = Json::Object({{"Zone", std::string("Jog")},
                                            {"Pace", std::numeric_limits<float>::infinity()},
                                            {"Active", true},
                                            {"Laps", 3},
                                            {"Fine", 1.25}});
    EXPECT_EQ(Json::Dump(built, JsonStyle::Compact), R"({"Zone":"Jog","Pace":0.0,"Active":true,"Laps":3,"Fine":1.25})");
    EXPECT_TRUE(capture.Contains("'Pace'")) << capture.Joined();

    // Assigned directly, past the helper: Dump still writes no null.
    OrderedJson nested = OrderedJson::object();
    // Plain assignment skips the check in SetNumber, and operator[] creates the "Stats" object on
    // the way. Dump is therefore the last place where the infinity can be caught.
    nested["Stats"]["Best"] = -std::numeric_limits<double>::infinity();
    nested["Samples"] = OrderedJson::array({1.0, std::nan("")});
    // Drops the lines of the earlier writes, so the matches below can come from Dump alone.
    capture.Clear();
    const std::string text = Json::Dump(nested, JsonStyle::Compact);
    EXPECT_EQ(text, R"({"Stats":{"Best":0.0},"Samples":[1.0,0.0]})");
    // Dump names a value by its path from the root: a dot before a member, brackets around an
    // array index. The bare key "Best" would not tell where in a large record the number sits.
    EXPECT_TRUE(capture.Contains("Stats.Best")) << capture.Joined();
    EXPECT_TRUE(capture.Contains("Samples[1]")) << capture.Joined();
    EXPECT_TRUE(std::isinf(nested["Stats"]["Best"].get<double>())) << "the caller's value is left alone";
}

TEST_F(JsonTest, PrettyDumpIndentsAndKeepsOrder) {
    OrderedJson record = OrderedJson::object();
    record["Zeta"] = 1;
    record["Alpha"] = OrderedJson::array({"x"});
    // Pretty is the style used when none is given: four spaces a level, and a non-empty array near
    // the root broken over lines.
    EXPECT_EQ(Json::Dump(record), "{\n    \"Zeta\": 1,\n    \"Alpha\": [\n        \"x\"\n    ]\n}");
    EXPECT_EQ(Json::Dump(OrderedJson::object({{"items", OrderedJson::array()}}), JsonStyle::Compact),
              R"({"items":[]})");
}

TEST_F(JsonTest, FloatsRoundTripExactly) {
    OrderedJson record = OrderedJson::object();
    // Neither 0.1 nor 1/3 has an exact binary form, and 1e-7 and 123456.789 differ widely in
    // scale, so writing too few digits would bring back a neighbouring float.
    const float values[] = {0.1f, 2.0f, 1.0f / 3.0f, 1e-7f, 123456.789f, -0.0f};
    for (size_t i = 0; i < std::size(values); ++i) Json::SetNumber(record, "v" + std::to_string(i), values[i]);
    auto back = Json::Parse(Json::Dump(record));
    ASSERT_TRUE(back);
    for (size_t i = 0; i < std::size(values); ++i) {
        // Compared with EXPECT_EQ, since EXPECT_FLOAT_EQ would accept a value a few units off in
        // the last place. The default 99 is not in the table, so a lost member shows up as a
        // difference.
        EXPECT_EQ(Json::Get(back.Value(), "v" + std::to_string(i), 99.0f), values[i]) << i;
    }
}

TEST_F(JsonTest, FileRoundTripWithByteOrderMark) {
    const auto path = folder() / "queue.json";
    // The three bytes before the brace are the UTF-8 byte order mark, which ReadFile has to pass
    // over. The brace is no hex digit, so it ends the last escape cleanly.
    ASSERT_TRUE(Engine::FileIO::WriteAllText(path, "\xEF\xBB\xBF{\"items\":[{\"a\":1}]}"));
    auto read = Json::ReadFile(path);
    ASSERT_TRUE(read) << read.Error();
    EXPECT_EQ(Json::GetArray(read.Value(), "items").size(), 1u);

    ASSERT_TRUE(Json::WriteFile(path, read.Value(), JsonStyle::Compact));
    // What is written back begins directly with the brace: the mark is not carried over.
    EXPECT_EQ(Read(path), R"({"items":[{"a":1}]})");

    ASSERT_TRUE(Engine::FileIO::WriteAllText(path, "{ broken"));
    auto broken = Json::ReadFile(path);
    ASSERT_FALSE(broken);
    // The error has to name the file, since the parser's message alone would not say which one was
    // broken.
    EXPECT_NE(broken.Error().find("queue.json"), std::string::npos) << broken.Error();
}

TEST_F(JsonTest, NumbersAreHeldToTheTargetRangeAndIntegralFloatsReadAsIntegers) {
    struct Case {
        const char* text;
        int asInt;  // fallback -1
        std::int64_t asLong;
        float asFloat;  // fallback -1
    };
    constexpr float FloatMax = std::numeric_limits<float>::max();
    // Numbers out of range go to the nearest limit: 1e39 is above the largest float, about 3.4e38,
    // and reads as that maximum, not infinity. 3e9 is written as a float but is whole, so it reads
    // as 3000000000 in 64 bits and as INT_MAX in an int. The default is for values of another type
    // and for fractions asked for as integers, such as 12.5.
    const Case cases[] = {
        {"12", 12, 12, 12.0f},
        {"12.0", 12, 12, 12.0f},
        {"-7.0", -7, -7, -7.0f},
        {"12.5", -1, -1, 12.5f},
        {"2147483648", INT_MAX, 2147483648LL, 2147483648.0f},
        {"-2147483649", INT_MIN, -2147483649LL, -2147483649.0f},
        {"3e9", INT_MAX, 3000000000LL, 3e9f},
        {"18446744073709551615", INT_MAX, INT64_MAX, 1.8446744e19f},
        {"-1e30", INT_MIN, INT64_MIN, -1e30f},
        {"1e39", INT_MAX, INT64_MAX, FloatMax},
        {"-1e300", INT_MIN, INT64_MIN, -FloatMax},
        {"true", -1, -1, -1.0f},
        {"\"12\"", -1, -1, -1.0f},
        {"[12]", -1, -1, -1.0f},
    };
    for (const Case& c : cases) {
        auto parsed = Json::Parse(std::string("{\"v\":") + c.text + "}");
        ASSERT_TRUE(parsed) << c.text << ": " << parsed.Error();
        EXPECT_EQ(Json::Get(parsed.Value(), "v", -1), c.asInt) << c.text;
        EXPECT_EQ(Json::Get<std::int64_t>(parsed.Value(), "v", -1), c.asLong) << c.text;
        EXPECT_FLOAT_EQ(Json::Get(parsed.Value(), "v", -1.0f), c.asFloat) << c.text;
    }
}

TEST_F(JsonTest, AReaderNamesEachMistypedKeyOnceWithItsCount) {
    auto parsed = Json::Parse(R"({"Gold":"12","Pace":2.5,"Jobs":[{"Progress":"x"},{"Progress":true},{"Progress":0.5}],
        "Ids":7,"Missing":null})");
    ASSERT_TRUE(parsed);
    const OrderedJson& root = parsed.Value();
    // Collects what goes wrong during the reads and logs nothing until LogWarnings, which is how
    // many bad entries under one key become one line.
    Engine::JsonReader reader;
    EXPECT_EQ(reader.Get(root, "Gold", 3), 3);
    EXPECT_FLOAT_EQ(reader.Get(root, "Pace", 0.0f), 2.5f);
    EXPECT_EQ(reader.Get(root, "Missing", 4), 4) << "null is missing, not mistyped";
    EXPECT_EQ(reader.Get(root, "Absent", 5), 5);
    // Three entries are read and two are mistyped, "x" and true; 0.5 is a proper number. That
    // gives the "(2 entries)" expected below.
    for (const auto& job : reader.GetArray(root, "Jobs")) reader.Get(job, "Progress", 0.0f);
    EXPECT_TRUE(reader.GetArray(root, "Ids").empty());
    // Reports an entry the caller itself rejected. It makes a line of its own, beside the one for
    // "Ids" having the wrong type.
    reader.NoteSkipped("Ids", "not a text");

    Engine::LogCapture capture;
    reader.LogWarnings("[Test] file.json: ");
    // The type warnings come in the order the keys first went wrong, and the skipped entries
    // follow. "Missing" and "Absent" have no line, since a null or absent member is not an error.
    const std::vector<std::string> expected = {
        "[Test] file.json: 'Gold' is not an integer; its default is used.",
        "[Test] file.json: 'Progress' is not a number (2 entries); its default is used.",
        "[Test] file.json: 'Ids' is not an array; its default is used.",
        "[Test] file.json: skipped 1 entry of 'Ids' (not a text).",
    };
    ASSERT_EQ(capture.Lines().size(), expected.size()) << capture.Joined();
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(capture.Lines()[i].type, Engine::LogType::Warning);
        EXPECT_EQ(capture.Lines()[i].message, expected[i]);
    }
}

TEST_F(JsonTest, TextNestedDeeperThanTheBoundIsRefusedBeforeAnyValueIsBuilt) {
    // Repeats the opening and closing text around a single 1. An opening such as an object holding
    // an array adds two levels with each repeat, so the depth passed in counts repeats, not
    // levels.
    auto nested = [](int depth, const std::string& open, const std::string& close) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += open;
        text += "1";
        for (int i = 0; i < depth; ++i) text += close;
        return text;
    };
    EXPECT_TRUE(Json::Parse(nested(Json::MaxDepth, "[", "]")));
    EXPECT_TRUE(Json::Parse(nested(Json::MaxDepth / 2, "{\"a\":[", "]}"))) << "objects and arrays alike";
    // 32 repeats of two levels make 64, exactly the bound, and are accepted above; one more array
    // around them makes 65 and is refused.
    EXPECT_FALSE(Json::Parse("[" + nested(Json::MaxDepth / 2, "{\"a\":[", "]}") + "]"));
    // The third text is never closed and would be malformed as well, yet the error has to be the
    // depth: the bound is checked before the text is known to be complete.
    for (const std::string& text :
         {nested(Json::MaxDepth + 1, "[", "]"), "{\"a\":" + nested(100000, "[", "]") + ",\"b\":1}",
          nested(200000, "[", ""), nested(50000, "{\"k\":", "}")}) {
        auto parsed = Json::Parse(text);
        ASSERT_FALSE(parsed) << text.substr(0, 40);
        EXPECT_NE(parsed.Error().find("nested deeper than 64 levels"), std::string::npos) << parsed.Error();
    }
    // Brackets inside strings, escaped quotes included, are text, not nesting.
    const std::string brackets(500, '[');
    auto quoted = Json::Parse("{\"a\":\"" + brackets + "\\\"" + brackets + "\"}");
    ASSERT_TRUE(quoted) << quoted.Error();
    // There are 500 brackets on either side of the escaped quote. A depth check that took that
    // quote for the end of the string would count the second 500 as nesting and refuse the text.
    EXPECT_EQ(Json::Get(quoted.Value(), "a", ""), brackets + "\"" + brackets);
}

TEST_F(JsonTest, PrettyLayoutStopsIndentingBelowTheOuterLevelsSoDeepTextCannotMultiplyItsSize) {
    auto parsed = Json::Parse(R"({"a":{"b":{"c":{"d":[1,2]}},"e":[]}})");
    ASSERT_TRUE(parsed);
    // The objects of the root, "a" and "b" are spread over lines; the value of "c", one level
    // further in, is written compactly on a single line.
    EXPECT_EQ(Json::Dump(parsed.Value()),
              "{\n    \"a\": {\n        \"b\": {\n            \"c\": {\"d\":[1,2]}\n        },\n"
              "        \"e\": []\n    }\n}");

    // Many small values at the bound of nesting: the pretty text stays a small multiple of the input.
    std::string deep;
    for (int i = 0; i < Json::MaxDepth - 1; ++i) deep += "[";
    for (int i = 0; i < 5000; ++i) deep += i ? ",1" : "1";
    for (int i = 0; i < Json::MaxDepth - 1; ++i) deep += "]";
    auto deepParsed = Json::Parse(deep);
    ASSERT_TRUE(deepParsed);
    // The input is 63 + 9999 + 63 = 10125 characters, so the limit is 20250. Giving each of the
    // 5000 numbers its own line, indented by 63 levels of four spaces, would take over a million.
    EXPECT_LE(Json::Dump(deepParsed.Value()).size(), 2 * deep.size());
    EXPECT_EQ(Json::Dump(deepParsed.Value(), JsonStyle::Compact), deep);
}

TEST_F(JsonTest, ParsedTreesMatchTheLibrarysOwnAndARepeatedKeyKeepsItsPlaceAndTakesTheLastValue) {
    std::string wide = "{";
    // The index modulo 70 makes k0 to k29 appear twice: k0 comes first with 0 and again with 70.
    for (int i = 0; i < 100; ++i) wide += "\"k" + std::to_string(i % 70) + "\":" + std::to_string(i) + ",";
    wide += R"("deep":{"a":[1,{"b":null,"b":true}],"c":"x"},"e":[],"f":{}})";
    for (const std::string& text : {wide, std::string(R"([1,-2,3.5,"s",true,false,null,{"a":{"a":1},"a":2}])"),
                                    std::string("7"), std::string(R"("only")")}) {
        auto parsed = Json::Parse(text);
        ASSERT_TRUE(parsed) << parsed.Error();
        EXPECT_EQ(parsed.Value(), OrderedJson::parse(text)) << text;
        // Comparing the dumped texts as well pins the order of the members at every level,
        // including the nested object that repeats "b".
        EXPECT_EQ(parsed.Value().dump(), OrderedJson::parse(text).dump()) << "same order: " << text;
    }
    auto repeated = Json::Parse(wide);
    // 70 distinct numbered keys plus "deep", "e" and "f".
    EXPECT_EQ(repeated.Value().size(), 73u);
    EXPECT_EQ(repeated.Value().begin().key(), "k0");
    EXPECT_EQ(repeated.Value()["k0"], 70);
}

// An object of many keys must cost about what an array of as many numbers costs: a parse that
// searched the members for every new key took about a minute for a few megabytes. Measured
// against the array in the same process, with a ratio far above what a linear parse reaches
// (about 3) and far below a search per key (thousands), so that no machine's speed decides.
TEST_F(JsonTest, AnObjectOfManyKeysParsesInTheOrderOfTimeOfAnArrayOfAsManyNumbers) {
    constexpr int Count = 100'000;
    std::string object = "{", array = "[";
    for (int i = 0; i < Count; ++i) {
        const std::string number = std::to_string(i);
        object += (i ? ",\"" : "\"") + number + "\":" + number;
        array += (i ? "," : "") + number;
    }
    object += "}";
    array += "]";
    // The fastest of three runs counts, so a pause caused by other work on the machine does not
    // decide the result. The clock is read before the checks, which keeps them out of the measured
    // time.
    auto fastest = [](const std::string& text) {
        double best = 1e9;
        for (int run = 0; run < 3; ++run) {
            const auto start = std::chrono::steady_clock::now();
            auto parsed = Json::Parse(text);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            EXPECT_TRUE(parsed);
            EXPECT_EQ(parsed.Value().size(), static_cast<std::size_t>(Count));
            best = std::min(best, took.count());
        }
        return best;
    };
    const double arrayTime = fastest(array), objectTime = fastest(object);
    // The floor of 0.1 ms keeps the limit from shrinking towards zero when the array parses too
    // fast to measure well; the object is then still allowed 4 ms.
    EXPECT_LT(objectTime, 40.0 * std::max(arrayTime, 1e-4))
        << objectTime << " s for the object, " << arrayTime << " s for the array";
}
