#include <gtest/gtest.h>

#include <cstdlib>

#include "hosts/sim/EventLog.h"

using sim::EventLog;

// Numbers print in the shortest form that reads back as the same value, integers plainly.
TEST(EventLogNumbers, ShortestFormThatReadsBack) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {{70.f, "70"},    {-94.f, "-94"},    {0.f, "0"},
                          {0.5f, "0.5"},   {80.84f, "80.84"}, {1.f / 3.f, "0.33333334"},
                          {1e20f, "1e+20"}};
    for (const Case& c : cases) {
        std::string text = EventLog::number(c.value);
        EXPECT_EQ(text, c.text) << c.value;
        EXPECT_EQ(static_cast<float>(std::strtod(text.c_str(), nullptr)), c.value);
    }
}

TEST(EventLogText, QuotesAndControlCharactersAreEscaped) {
    EXPECT_EQ(EventLog::quote("a\"b\\c\n\x01"), "\"a\\\"b\\\\c\\n\\u0001\"");
}

// A field that repeats a key never makes a second key: the first one written stays.
TEST(EventLogObject, EachKeyOnce) {
    struct Case {
        std::vector<sim::Field> fields;
        const char* text;
    };
    const Case cases[] = {
        {{{"frame", 3}, {"event", "stars"}, {"frame", 70}, {"endFrame", 70}},
         "{\"frame\": 3, \"event\": \"stars\", \"endFrame\": 70}"},
        {{{"a", 1}, {"b", 2}, {"a", 3}}, "{\"a\": 1, \"b\": 2}"},
        {{{"a", 1}}, "{\"a\": 1}"},
    };
    for (const Case& c : cases) EXPECT_EQ(EventLog::object(c.fields), c.text);
}
