// The hosts' one command-line parser: values and flags, repeated values in order, whole numbers,
// and the lines it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/CommandLine.h"

using engine::CommandLine;

namespace {

// Options that take the next argument as their value; those in kFlags stand alone. "--seed" is in
// neither set, so the tests can ask for an option that was not given.
const std::set<std::string> kValued{"--level", "--shot"};
const std::set<std::string> kFlags{"--quiet"};

TEST(CommandLineTest, ReadsValuesFlagsAndRepeatedValuesInOrder) {
    CommandLine line("prog");
    ASSERT_TRUE(line.parse({"--shot", "a.png", "--quiet", "--level", "7", "--shot", "b.png"},
                           kValued, kFlags));
    EXPECT_TRUE(line.has("--quiet"));
    EXPECT_TRUE(line.has("--level"));
    EXPECT_FALSE(line.has("--seed"));
    EXPECT_EQ(line.get("--level"), "7");
    EXPECT_EQ(line.get("--seed", "1"), "1");
    EXPECT_EQ(line.getAll("--shot"), (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(line.getAll("--level"), std::vector<std::string>{"7"});
}

// A good flag in front does not hide a missing value at the end, a name without its dashes is
// refused, and "7" after "--quiet" is a stray word because a flag takes no value.
TEST(CommandLineTest, RefusesAnUnknownOptionAndAMissingValue) {
    const std::vector<std::vector<std::string>> bad = {
        {"--level"}, {"--quiet", "--level"}, {"--bogus"}, {"level", "3"}, {"--quiet", "7"}};
    for (const auto& args : bad) {
        CommandLine line("prog");
        EXPECT_FALSE(line.parse(args, kValued, kFlags)) << args.back();
    }
}

// A missing or empty value counts as good and gives the fallback 9; "4x" gives 9 too but is
// reported as bad. The longest number is the largest a long long holds.
TEST(CommandLineTest, WholeNumbersAndTheFallbackForABadOrMissingOne) {
    const struct {
        const char* text;  // null: not given
        bool good;
        long long value;
    } cases[] = {{"42", true, 42},   {"-3", true, -3},
                 {nullptr, true, 9}, {"4x", false, 9},
                 {"", true, 9},      {"9223372036854775807", true, 9223372036854775807LL}};
    for (const auto& c : cases) {
        CommandLine line("prog");
        std::vector<std::string> args;
        if (c.text) args = {"--level", c.text};
        ASSERT_TRUE(line.parse(args, kValued, kFlags));
        // No case expects 0, so a getInt() that left out untouched would fail.
        long long out = 0;
        EXPECT_EQ(line.getInt("--level", 9, &out), c.good) << (c.text ? c.text : "none");
        EXPECT_EQ(out, c.value) << (c.text ? c.text : "none");
        EXPECT_EQ(line.getInt("--level", 9), c.value) << (c.text ? c.text : "none");
    }
}

}  // namespace
