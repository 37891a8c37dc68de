/*
 * Checks the JSON layer from text to typed value. Text goes through Json::ParseLimited, which is
 * held to a byte limit and a nesting limit, and the parsed document then goes to Json::Find, the
 * checked getters or DumpCompact. Bad text and values of the wrong kind must come back as an empty
 * optional, a null pointer or false. Most tests walk a table of cases, with a trace or message
 * that names the failing row.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/assets/Json.h"
#include "engine/math/HexColour.h"

namespace Engine {
namespace {

using nlohmann::ordered_json;

// Puts `inner` at the centre, so Nested(2, "1") gives [[1]] and `depth` is exactly the number of
// open brackets at the deepest point.
std::string Nested(int depth, const std::string& inner = "") {
    return std::string(static_cast<std::size_t>(depth), '[') + inner +
           std::string(static_cast<std::size_t>(depth), ']');
}

// The innermost value is a number and adds no level: NestedObjects(2) gives {"a":{"a":1}}.
std::string NestedObjects(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "{\"a\":";
    return text + "1" + std::string(static_cast<std::size_t>(depth), '}');
}

TEST(JsonTest, RejectsMalformedTooLargeAndTooDeepInput) {
    struct Case {
        const char* why;
        std::string text;
    };
    // The limit rows sit just past the edge: 33 levels against a limit of 32, and two quotes
    // around 2^20 - 1 letters, which makes 2^20 + 1 bytes. The rows with 100000 and 200000
    // brackets must also fail in the ordinary way, not by using up the stack.
    const Case cases[] = {
        {"empty", ""},
        {"white space only", "   "},
        {"unclosed object", R"({"items":[0,0)"},
        {"trailing comma", "[1,]"},
        {"single quotes", "{'a':1}"},
        {"bare word", "nul"},
        {"trailing garbage", "[1] x"},
        {"two documents", "{} {}"},
        {"comment", "/* c */ 1"},
        {"NaN literal", "NaN"},
        {"number overflow", "1e400"},
        {"invalid UTF-8 in a string", "\"\xff\xfe\""},
        {"unescaped control character", "\"a\nb\""},
        {"lone closing bracket", "]"},
        {"one level too deep", Nested(33)},
        {"one level too deep in objects", NestedObjects(33)},
        {"far too deep, unclosed", std::string(200000, '[')},
        {"far too deep, closed", Nested(100000)},
        {"over the size limit", "\"" + std::string((1 << 20) - 1, 'a') + "\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::string error;
        EXPECT_FALSE(Json::ParseLimited(c.text, 1 << 20, 32, &error).has_value());
        // A refusal has to explain itself, so an empty result without a message fails too.
        EXPECT_FALSE(error.empty());
    }
}

TEST(JsonTest, AcceptsInputAtTheLimits) {
    // No limits are passed here, so these lines also pin the defaults: they must allow at least 32
    // levels and 2^20 bytes. The long string is 2^20 - 2 letters plus two quotes, exactly 2^20
    // bytes.
    EXPECT_TRUE(Json::ParseLimited(Nested(32, "1")).has_value());
    EXPECT_TRUE(Json::ParseLimited(NestedObjects(32)).has_value());
    EXPECT_TRUE(Json::ParseLimited("\"" + std::string((1 << 20) - 2, 'a') + "\"").has_value());
    // A bare number opens no level and passes at depth 0, while the empty array below already
    // counts as one. "[1]" is three bytes and fails a limit of two.
    EXPECT_TRUE(Json::ParseLimited("7", 1, 0).has_value());
    EXPECT_FALSE(Json::ParseLimited("[]", 100, 0).has_value());
    EXPECT_FALSE(Json::ParseLimited("[1]", 2).has_value());
    // Brackets inside strings are text, escaped quotes included.
    const std::string inString = "[\"" + std::string(100, '[') + "\\\"" + std::string(100, '{') + "\"]";
    auto parsed = Json::ParseLimited(inString, 1 << 20, 1);
    ASSERT_TRUE(parsed.has_value());
    // 100 square brackets, one unescaped quote and 100 braces make 201 characters.
    EXPECT_EQ((*parsed)[0].get<std::string>().size(), 201u);
}

TEST(JsonTest, KeepsMemberOrderAndDumpsCompactly) {
    // The keys are not in alphabetical order, so a container that sorts its members would fail the
    // comparison. The text must stay free of white space, because it is compared byte for byte
    // with the dump.
    const std::string saved = R"({"items":[0,0,0],"tools":[],"armor":[],"currentTool":-1})";
    auto parsed = Json::ParseLimited(saved);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(Json::DumpCompact(*parsed), saved);
    auto spaced = Json::ParseLimited(" { \"b\" : 1 ,\n \"a\" : [ true , null ] } ");
    ASSERT_TRUE(spaced.has_value());
    EXPECT_EQ(Json::DumpCompact(*spaced), R"({"b":1,"a":[true,null]})");
    // Bad UTF-8 built in code does not throw on the way out.
    EXPECT_NO_THROW(Json::DumpCompact(ordered_json("bad \xff byte")));
}

TEST(JsonTest, GetInt32TakesOnlyWholeNumbersThatFit) {
    struct Case {
        const char* text;
        std::optional<int32_t> expected;
    };
    // What counts is the value, not the spelling: 2.0 and 1e3 are whole and pass, 2.9 is not
    // rounded. The rows around 2147483647 and -2147483648 step one past each end.
    // 18446744073709551615 would turn into -1 if it were simply cut to 32 bits.
    const Case cases[] = {
        {"5", 5},
        {"-1", -1},
        {"0", 0},
        {"2147483647", std::numeric_limits<int32_t>::max()},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"2.0", 2},
        {"-0.0", 0},
        {"1e3", 1000},
        {"2.9", std::nullopt},
        {"-0.5", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"18446744073709551615", std::nullopt},
        {"1e10", std::nullopt},
        {"true", std::nullopt},
        {"\"5\"", std::nullopt},
        {"null", std::nullopt},
        {"[5]", std::nullopt},
        {"{\"a\":5}", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = Json::ParseLimited(c.text);
        // Parsing has to succeed in each row, so that an empty result below can only come from the
        // getter.
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(Json::GetInt32(*parsed), c.expected);
    }
}

TEST(JsonTest, OtherCheckedGettersAndFind) {
    auto doc = Json::ParseLimited(R"({"name":"Wood","on":true,"speed":1.5,"huge":1e300,"n":3})");
    ASSERT_TRUE(doc.has_value());
    // Find's result is dereferenced unchecked, so the names used in this block must exist in the
    // document above.
    EXPECT_EQ(Json::GetString(*Json::Find(*doc, "name")), "Wood");
    EXPECT_EQ(Json::GetString(*Json::Find(*doc, "n")), std::nullopt);
    EXPECT_EQ(Json::GetBool(*Json::Find(*doc, "on")), true);
    EXPECT_EQ(Json::GetBool(*Json::Find(*doc, "n")), std::nullopt);
    EXPECT_EQ(Json::GetFloat(*Json::Find(*doc, "speed")), 1.5f);
    EXPECT_EQ(Json::GetFloat(*Json::Find(*doc, "n")), 3.f);
    // 1e300 fits a double but not a float, so it is refused and does not become infinity.
    EXPECT_EQ(Json::GetFloat(*Json::Find(*doc, "huge")), std::nullopt);
    EXPECT_EQ(Json::GetFloat(*Json::Find(*doc, "on")), std::nullopt);

    EXPECT_EQ(Json::Find(*doc, "missing"), nullptr);
    EXPECT_EQ(Json::Find(*doc, "Name"), nullptr);
    EXPECT_EQ(Json::Find(ordered_json::array({1, 2}), "name"), nullptr);
    EXPECT_EQ(Json::Find(ordered_json("name"), "name"), nullptr);
}

// Scenes, templates, configuration and sprite palettes all read colours and vectors through these.
TEST(JsonTest, ColoursAndVectors) {
    struct Case {
        const char* json;
        std::optional<Color> colour;
    };
    // Hex digits map to n / 255, so 80 is 128 / 255, and a missing alpha means opaque. Arrays hold
    // the channels directly and need three or four numbers.
    const Case cases[] = {
        {R"("#ff8000")", Color{1, 128 / 255.f, 0, 1}},
        {R"("FF800040")", Color{1, 128 / 255.f, 0, 64 / 255.f}},
        {"[0.5, 0.25, 1]", Color{0.5f, 0.25f, 1, 1}},
        {"[0, 0, 0, 0]", Color::clear()},
        {R"("#ff80")", std::nullopt},
        {R"("#ff80zz")", std::nullopt},
        {R"("##ff8000")", std::nullopt},
        {"[1, 1]", std::nullopt},
        {R"([1, 1, "1"])", std::nullopt},
        {"[1, 1, 1e300]", std::nullopt},
        {"7", std::nullopt},
    };
    // This parse throws on malformed text, so even the rejected rows must be valid JSON.
    for (const Case& c : cases) EXPECT_EQ(Json::GetColour(ordered_json::parse(c.json)), c.colour) << c.json;

    EXPECT_EQ(ParseHexColour("#01020304"), (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(ParseHexColour("010203"), (std::array<std::uint8_t, 4>{1, 2, 3, 255}));

    EXPECT_EQ(Json::GetVector3(ordered_json::parse("[1, 2.5, -3]")), (Vector3{1, 2.5f, -3}));
    EXPECT_EQ(Json::GetVector3(ordered_json::parse("[1, 2]")), std::nullopt);
    EXPECT_EQ(Json::GetVector2(ordered_json::parse("[1, true]")), std::nullopt);
    // The first element is a good number and the second is not. The 7 must survive, so a failed
    // read may not leave a half-written result.
    float kept[2] = {7, 7};
    EXPECT_FALSE(Json::GetFloats(ordered_json::parse("[1, null]"), kept, 2));
    EXPECT_EQ(kept[0], 7.f);
}

}  // namespace
}  // namespace Engine
