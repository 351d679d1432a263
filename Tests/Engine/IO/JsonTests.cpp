#include <cmath>
#include <limits>

#include "Engine/Core/Log.h"
#include "Engine/IO/Json.h"
#include "Tests/Support/TempDataFolder.h"

using Engine::Json;
using Engine::JsonStyle;
using Engine::OrderedJson;

namespace {

class JsonTest : public Tests::TempDataFolder {};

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
    EXPECT_EQ(Json::Get(r, "Pace", -1), -1) << "a float is not an int";
    EXPECT_EQ(Json::Get(r, "Whole", -1), -1) << "3.0 is written as a float";
    EXPECT_EQ(Json::Get(r, "Huge", -1), -1) << "out of int range";
    EXPECT_EQ(Json::Get<long long>(r, "Huge", -1), 99999999999LL);
    EXPECT_EQ(Json::Get<unsigned>(r, "Negative", 5u), 5u);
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
    EXPECT_TRUE(Json::GetArray(r, "Absent").is_array());
    EXPECT_EQ(Json::Get(Json::GetObject(r, "Nested"), "Inner", 0), 7);
    EXPECT_TRUE(Json::GetObject(r, "List").empty());

    EXPECT_EQ(Json::Get(OrderedJson::array(), "Anything", 4), 4) << "not an object";

    const nlohmann::json plain = nlohmann::json::parse(R"({"Name": "plain", "Count": 2})");
    EXPECT_EQ(Json::Get(plain, "Name", "none"), "plain") << "plain nlohmann::json works alike";
    EXPECT_EQ(Json::Get(plain, "Count", 0), 2);
}

TEST_F(JsonTest, ParseReportsMalformedTextWithoutThrowing) {
    for (const char* text : {"", "{", "{\"a\":}", "[1,,2]", "nul", "{\"a\":1} trailing"}) {
        auto parsed = Json::Parse(text);
        EXPECT_FALSE(parsed) << text;
        EXPECT_NE(parsed.Error().find("malformed JSON"), std::string::npos) << parsed.Error();
    }
    auto ok = Json::Parse(R"({"b":1,"a":2})");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok.Value().begin().key(), "b") << "member order is kept";
}

TEST_F(JsonTest, NonFiniteFloatsAreNeverWritten) {
    Engine::LogCapture capture;
    OrderedJson record = OrderedJson::object();
    Json::SetNumber(record, "Pace", std::numeric_limits<float>::quiet_NaN());
    Json::SetNumber(record, "Distance", std::numeric_limits<double>::infinity());
    Json::SetNumber(record, "Fine", 1.25);
    EXPECT_EQ(Json::Dump(record, JsonStyle::Compact), R"({"Pace":0.0,"Distance":0.0,"Fine":1.25})");
    EXPECT_TRUE(capture.Contains("'Pace'")) << capture.Joined();
    EXPECT_TRUE(capture.Contains("'Distance'")) << capture.Joined();

    // Assigned directly, past the helper: Dump still writes no null.
    OrderedJson nested = OrderedJson::object();
    nested["Stats"]["Best"] = -std::numeric_limits<double>::infinity();
    nested["Samples"] = OrderedJson::array({1.0, std::nan("")});
    capture.Clear();
    const std::string text = Json::Dump(nested, JsonStyle::Compact);
    EXPECT_EQ(text, R"({"Stats":{"Best":0.0},"Samples":[1.0,0.0]})");
    EXPECT_TRUE(capture.Contains("Stats.Best")) << capture.Joined();
    EXPECT_TRUE(capture.Contains("Samples[1]")) << capture.Joined();
    EXPECT_TRUE(std::isinf(nested["Stats"]["Best"].get<double>())) << "the caller's value is left alone";
}

TEST_F(JsonTest, PrettyDumpIndentsAndKeepsOrder) {
    OrderedJson record = OrderedJson::object();
    record["Zeta"] = 1;
    record["Alpha"] = OrderedJson::array({"x"});
    EXPECT_EQ(Json::Dump(record), "{\n    \"Zeta\": 1,\n    \"Alpha\": [\n        \"x\"\n    ]\n}");
    EXPECT_EQ(Json::Dump(OrderedJson::object({{"items", OrderedJson::array()}}), JsonStyle::Compact),
              R"({"items":[]})");
}

TEST_F(JsonTest, FloatsRoundTripExactly) {
    OrderedJson record = OrderedJson::object();
    const float values[] = {0.1f, 2.0f, 1.0f / 3.0f, 1e-7f, 123456.789f, -0.0f};
    for (size_t i = 0; i < std::size(values); ++i) Json::SetNumber(record, "v" + std::to_string(i), values[i]);
    auto back = Json::Parse(Json::Dump(record));
    ASSERT_TRUE(back);
    for (size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(Json::Get(back.Value(), "v" + std::to_string(i), 99.0f), values[i]) << i;
    }
}

TEST_F(JsonTest, FileRoundTripWithByteOrderMark) {
    const auto path = folder() / "queue.json";
    ASSERT_TRUE(Engine::FileIO::WriteAllText(path, "\xEF\xBB\xBF{\"items\":[{\"a\":1}]}"));
    auto read = Json::ReadFile(path);
    ASSERT_TRUE(read) << read.Error();
    EXPECT_EQ(Json::GetArray(read.Value(), "items").size(), 1u);

    ASSERT_TRUE(Json::WriteFile(path, read.Value(), JsonStyle::Compact));
    EXPECT_EQ(Read(path), R"({"items":[{"a":1}]})");

    ASSERT_TRUE(Engine::FileIO::WriteAllText(path, "{ broken"));
    auto broken = Json::ReadFile(path);
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.Error().find("queue.json"), std::string::npos) << broken.Error();
}
