// The JSON object writer: every kind of member in the save record's spacing, text escaped as
// the reader expects, and what JSON cannot hold written so that a reader still parses it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "app/json.h"

namespace vontrel {
namespace {

// Each row pairs a built writer with the exact string that str() must give, so spacing and member
// order are checked along with the values. The string is then parsed again, which keeps the writer
// and the reader in agreement.
TEST(JsonWriter, EveryKindOfMemberInOrder) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        json::ObjectWriter written;
        std::string text;
    };
    // Fractions keep a decimal point even when whole, so 3 becomes 3.0 while integer -12 stays
    // bare. Infinities and NaN turn into null, and the lone byte 0xff leaves an empty string. The
    // smallest int64 is here because its magnitude does not fit in an int64, so negating it before
    // printing would overflow.
    const Case cases[] = {
        {"nothing", json::ObjectWriter(), "{}"},
        {"one of each",
         json::ObjectWriter()
             .boolean("on", true)
             .boolean("off", false)
             .integer("n", -12)
             .fraction("x", 0.1)
             .fraction("whole", 3)
             .fractions("at", {1.5, -2})
             .fractions("none", {})
             .text("s", "menu"),
         R"({"on": true, "off": false, "n": -12, "x": 0.1, "whole": 3.0, "at": [1.5, -2.0], )"
         R"("none": [], "s": "menu"})"},
        {"text escaped, keys too", json::ObjectWriter().text("a\"b", "line\nЖ\\"),
         R"({"a\"b": "line\n\u0416\\"})"},
        {"text that is not UTF-8", json::ObjectWriter().text("t", "\xff"), R"({"t": ""})"},
        {"numbers JSON cannot hold",
         json::ObjectWriter().fraction("inf", inf).fractions("at", {std::nan(""), -inf, 2}),
         R"({"inf": null, "at": [null, null, 2.0]})"},
        {"the widest integer",
         json::ObjectWriter().integer("big", std::numeric_limits<std::int64_t>::min()),
         R"({"big": -9223372036854775808})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = c.written.str();
        EXPECT_EQ(text, c.text);
        EXPECT_TRUE(json::parse(text)) << "the reader takes what the writer writes";
    }
}

// Looks at the parsed values themselves, where the table above only asks that parsing succeeds.
TEST(JsonWriter, ReadsBackAsTheValuesWritten) {
    const std::string text =
        json::ObjectWriter().fraction("t", 1.0 / 3).integer("k", 7).text("m", "Ω").str();
    const std::optional<json::Value> v = json::parse(text);
    // Stops the test here on a failed parse, since the lines below dereference the optional.
    ASSERT_TRUE(v) << text;
    ASSERT_EQ(v->object.size(), 3u);
    EXPECT_EQ(v->object[0].first, "t");
    EXPECT_EQ(v->find("t")->fraction, 1.0 / 3) << "every bit of the double";
    // A number written without a decimal point must come back as an integer, not as a fraction.
    EXPECT_EQ(v->find("k")->kind, json::Value::Kind::integer);
    EXPECT_EQ(v->find("k")->integer, 7);
    EXPECT_EQ(v->find("m")->text, "Ω");
}

TEST(JsonNumber, PlainDecimalsThatReadBackExactly) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        // whole tens, which the shortest general form wrote as 3e+01
        {30.0, "30.0"},
        {10.0, "10.0"},
        {-40.0, "-40.0"},
        {600.0, "600.0"},
        // halves and tenths, as wave times are kept
        {0.5, "0.5"},
        {2.5, "2.5"},
        {31.2, "31.2"},
        {1234.5, "1234.5"},
        {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
        // large and tiny
        {1e9, "1000000000.0"},
        {1.5e20, "150000000000000000000.0"},
        {0.0001, "0.0001"},
        {1e-7, "0.0000001"},
        {-2.5e-9, "-0.0000000025"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
    };
    // The exact text matters for the last row: -0.0 compares equal to 0.0, so the strtod check
    // alone would miss a lost minus sign.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = json::number(c.value);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), c.value) << "reads back as the same double";
    }
    // The extremes keep every digit and still read back.
    for (const double v : {std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::denorm_min()}) {
        // No expected text is spelled out, as the largest double alone takes 309 digits before the
        // point; having no exponent and reading back equal is enough.
        const std::string text = json::number(v);
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
    }
}

// number() no longer writes exponents, but the reader must accept them, with a signed exponent and
// either case of the letter: 3e+01 is 30 and 2E-1 is 0.2.
TEST(JsonNumber, ExponentsWrittenBeforeStillRead) {
    const std::optional<json::Value> v = json::parse(R"({"times": [3e+01, 4.5e+01, 2E-1]})");
    ASSERT_TRUE(v);
    const json::Value* times = v->find("times");
    ASSERT_TRUE(times);
    // Guards the indexing below against a short array.
    ASSERT_EQ(times->array.size(), 3u);
    EXPECT_EQ(times->array[0].number(), 30.0);
    EXPECT_EQ(times->array[1].number(), 45.0);
    EXPECT_EQ(times->array[2].number(), 0.2);
}

}  // namespace
}  // namespace vontrel
