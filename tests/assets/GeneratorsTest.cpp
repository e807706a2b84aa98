// The generators are deterministic: a second run into a fresh folder writes the same bytes as the
// build did.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "AssetFiles.h"

using namespace assets_test;
namespace fs = std::filesystem;

namespace {

class Generators : public ::testing::Test {
  protected:
    void SetUp() override {
        out_ = fs::temp_directory_path() /
               ("kolbaro-generators-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(out_);
        fs::create_directories(out_);
    }
    void TearDown() override { fs::remove_all(out_); }

    // Runs a generator into the temporary folder and compares every file it wrote with the build's.
    void expectSameAsBuild(const std::string& tool) {
        std::string command =
            std::string(KOLBARO_BIN_DIR) + "/" + tool + " '" + out_.string() + "' > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        int files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(out_)) {
            if (!entry.is_regular_file()) continue;
            std::string relative = fs::relative(entry.path(), out_).string();
            EXPECT_TRUE(readFile(entry.path().string()) == readFile(buildAssets() + relative))
                << relative << " differs from the build's";
            ++files;
        }
        EXPECT_GT(files, 0);
    }

    fs::path out_;
};

}  // namespace

TEST_F(Generators, ArtIsTheSameOnEveryRun) {
    expectSameAsBuild("kolbaro-artgen");
}

TEST_F(Generators, SoundIsTheSameOnEveryRun) {
    expectSameAsBuild("kolbaro-soundgen");
}
