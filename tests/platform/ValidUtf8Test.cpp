// Text read with JsonReader's UTF-8 check: a sequence cut short by the end of the text is
// refused as an encoding fault, without reading past the text (rapidjson's own check does).
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/JsonReader.h"

namespace {

TEST(ValidUtf8, ASequenceCutShortByTheEndIsAnEncodingFault) {
    const std::string texts[] = {
        "[\"\xc3",
        "[\"\xe2\x82",
        "[\"\xf2",
        "[\"\xf0\x9f\x98",
        "{\"a long enough name to live on the heap\xf4",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        rapidjson::Document doc;
        rapidjson::ParseErrorCode code = rapidjson::kParseErrorNone;
        EXPECT_FALSE(
            engine::JsonReader::parse(text, doc, nullptr, engine::JsonReader::kValidUtf8, &code));
        EXPECT_EQ(code, rapidjson::kParseErrorStringInvalidEncoding);
        EXPECT_TRUE(doc.IsNull());
    }
}

TEST(ValidUtf8, AWholeSequenceAtTheEndOfAStringReads) {
    rapidjson::Document doc;
    ASSERT_TRUE(engine::JsonReader::parse("[\"\xf0\x9f\x98\x80\"]", doc, nullptr,
                                          engine::JsonReader::kValidUtf8));
    EXPECT_EQ(std::string(doc[0].GetString()), "\xf0\x9f\x98\x80");
}

}  // namespace
