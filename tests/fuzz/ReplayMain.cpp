// Runs a fuzz target's entry function once over each file given, over every file below each
// folder given, and over the files a pattern with '*' in its last part names, in name order: the
// corpus and crash reproducers replayed in an ordinary build. Exits non-zero when an argument
// names nothing; a fault aborts (under the sanitizers) as it would while fuzzing.
#include <fnmatch.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path given(argv[i]);
        std::error_code ec;
        if (given.filename().string().find('*') != std::string::npos) {
            size_t before = inputs.size();
            for (const auto& entry : std::filesystem::directory_iterator(given.parent_path(), ec))
                if (entry.is_regular_file() &&
                    fnmatch(given.filename().c_str(), entry.path().filename().c_str(), 0) == 0)
                    inputs.push_back(entry.path());
            if (inputs.size() == before) {
                std::fprintf(stderr, "replay: nothing matches %s\n", argv[i]);
                return 2;
            }
        } else if (std::filesystem::is_directory(given, ec)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(given, ec))
                if (entry.is_regular_file()) inputs.push_back(entry.path());
        } else if (std::filesystem::is_regular_file(given, ec)) {
            inputs.push_back(given);
        } else {
            std::fprintf(stderr, "replay: %s is neither a file nor a folder\n", argv[i]);
            return 2;
        }
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::fprintf(stderr, "replay: no inputs\n");
        return 2;
    }
    for (const auto& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("replay: %zu inputs ran\n", inputs.size());
    return 0;
}
