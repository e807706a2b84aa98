// The strict form decoder: what it accepts, what it refuses, and the integer fields' rules.
#include <gtest/gtest.h>

#include <limits>

#include "server/FormDecoder.h"

using namespace server;

// Escapes are resolved after the text is split at & and =, so name=%26%3D%20%2B gives the single
// value "&= +". A plus decodes to a space, an empty text is a valid form with no fields, and "a="
// keeps its field with an empty value.
TEST(FormDecoderTest, DecodesWellFormedForms) {
    struct Case {
        std::string text;
        std::map<std::string, std::string> values;
    } cases[] = {
        {"", {}},
        {"a=", {{"a", ""}}},
        {"a=1&b=x+y", {{"a", "1"}, {"b", "x y"}}},
        {"name=%26%3D%20%2B", {{"name", "&= +"}}},
        {"n=%C3%A9t%C3%A9", {{"n", "\xC3\xA9t\xC3\xA9"}}},
        {"gp_id=A-b.c_d*~", {{"gp_id", "A-b.c_d*~"}}},
    };
    for (const Case& c : cases) {
        FormFields fields;
        std::string error;
        EXPECT_TRUE(decodeForm(c.text, &fields, &error)) << c.text << ": " << error;
        EXPECT_EQ(fields.values, c.values) << c.text;
    }
}

// Among the escapes that are whole but still refused, %C2%85 is a control character, %C0%AF an
// overlong form, %ED%A0%80 a surrogate and %F4%90%80%80 lies past U+10FFFF. Bytes outside ASCII
// have to come escaped.
TEST(FormDecoderTest, RefusesMalformedForms) {
    const char* cases[] = {
        "a",     "=1",       "a=1&",  "&a=1",     "a=1&&b=2",    "a=1&a=2",        "a=%",
        "a=%4",  "a=%G0",    "a=b=c", "a b=1",    "a-b=1",       "a=%00",          "a=%0A",
        "a=%7F", "a=%C2%85", "a=%C3", "a=%C0%AF", "a=%ED%A0%80", "a=%F4%90%80%80", "a=\xC3\xA9",
        "a=x y", "a=<",      "a=%FF",
    };
    for (const char* text : cases) {
        FormFields fields;
        std::string error;
        EXPECT_FALSE(decodeForm(text, &fields, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

// Naming a multiline field lets a line feed through in that field alone; a carriage return stays
// refused even there.
TEST(FormDecoderTest, OnlyTheMultilineFieldMayHoldLineBreaks) {
    FormFields fields;
    std::string error;
    EXPECT_TRUE(decodeForm("replay=a%0Ab&score=1", &fields, &error, "replay")) << error;
    EXPECT_EQ(fields.get("replay"), "a\nb");
    EXPECT_FALSE(decodeForm("score=1%0A&replay=a", &fields, &error, "replay"));
    EXPECT_FALSE(decodeForm("replay=a%0Db", &fields, &error, "replay"));
}

// The second case is one above the largest 64-bit value, so the overflow has to be caught while
// the last digit is added: a wrapped result would be negative and inside the range given here.
TEST(FormDecoderTest, IntegersBeyondSixtyFourBitsAreRefusedWithoutOverflow) {
    const long long max = std::numeric_limits<long long>::max();
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {{"9223372036854775807", true},
                 {"9223372036854775808", false},
                 {"9999999999999999999", false},
                 {"-9223372036854775807", true},
                 {"-9999999999999999999", false}};
    for (const Case& c : cases) {
        long long value = 0;
        EXPECT_EQ(parseInteger(c.text, -max, max, &value), c.ok) << c.text;
    }
}

// A number has one accepted spelling, so -0, 007 and +7 are refused although their values lie
// within -10 to 100.
TEST(FormDecoderTest, IntegersAreWrittenPlainlyAndWithinTheirRange) {
    struct Case {
        const char* text;
        bool ok;
        long long value;
    } cases[] = {
        {"0", true, 0},    {"7", true, 7},
        {"-3", true, -3},  {"100", true, 100},
        {"101", false, 0}, {"-11", false, 0},
        {"", false, 0},    {"-", false, 0},
        {"-0", false, 0},  {"007", false, 0},
        {"+7", false, 0},  {"7a", false, 0},
        {" 7", false, 0},  {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        // The start value is outside the range, so a parse that reported success without storing
        // its result would fail the comparison below.
        long long value = -999;
        EXPECT_EQ(parseInteger(c.text, -10, 100, &value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}
