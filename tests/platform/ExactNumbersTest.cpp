// Numbers read with JsonReader's exact numbers: each comes back as the value and kind rapidjson
// gives it, a zero with any exponent among them (rapidjson's own exact conversion of "0e300"
// is undefined behaviour).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/platform/JsonReader.h"

namespace {

// Each test parses a short JSON text with kExactNumbers and inspects the resulting rapidjson
// value. Together they cover the kind chosen for a number, its exact value up to the limits of
// double and uint64, and the refusal of what no double can hold.
TEST(ExactNumbers, EveryKindOfNumberReadsAsItsValue) {
    struct Case {
        const char* text;
        bool isDouble;
        double value;
        // Needed as a separate field because 0.0 == -0.0 holds, so comparing values cannot tell
        // them apart. The text "-0" has neither fraction nor exponent, is read as an integer and
        // so loses its sign.
        bool negative;  // the sign of a zero
    };
    const Case cases[] = {
        {"0", false, 0, false},
        {"-0", false, 0, false},
        {"0.0", true, 0, false},
        {"-0.0", true, 0, true},
        {"0e300", true, 0, false},
        {"-0E+300", true, 0, true},
        {"0.000e-999", true, 0, false},
        {"17", false, 17, false},
        {"-2147483649", false, -2147483649.0, true},
        {"0.1", true, 0.1, false},
        {"2.2250738585072014e-308", true, 2.2250738585072014e-308, false},
        {"1.7976931348623157e308", true, 1.7976931348623157e308, false},
        {"5e-324", true, 5e-324, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        rapidjson::Document doc;
        std::string error;
        const std::string text = std::string(R"({"n": [)") + c.text + "]}";
        ASSERT_TRUE(engine::JsonReader::parse(text, doc, &error, engine::JsonReader::kExactNumbers))
            << error;
        const rapidjson::Value& n = doc["n"][0];
        ASSERT_TRUE(n.IsNumber());
        EXPECT_EQ(n.IsDouble(), c.isDouble);
        // The comparison is exact on purpose: an error in the last bit fails it. The integers
        // listed are small enough for a double to hold exactly.
        EXPECT_EQ(n.GetDouble(), c.value);
        EXPECT_EQ(std::signbit(n.GetDouble()), c.negative);
    }
}

// The number is 2^64 - 1, too big for int64; as a double it would round up to 2^64.
TEST(ExactNumbers, AnUnsignedBeyondInt64StaysExact) {
    rapidjson::Document doc;
    ASSERT_TRUE(engine::JsonReader::parse("[18446744073709551615]", doc, nullptr,
                                          engine::JsonReader::kExactNumbers));
    ASSERT_TRUE(doc[0].IsUint64());
    EXPECT_EQ(doc[0].GetUint64(), UINT64_MAX);
}

TEST(ExactNumbers, ANumberTooBigIsRefused) {
    rapidjson::Document doc;
    std::string error;
    // The largest double is about 1.8e308, so 1e400 must be an error and not infinity, and the
    // document is left null.
    EXPECT_FALSE(
        engine::JsonReader::parse("[1e400]", doc, &error, engine::JsonReader::kExactNumbers));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(doc.IsNull());
}

}  // namespace
