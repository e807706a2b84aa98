// A board page answer of the score server, read as the leaderboard pop-up reads it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/platform/JsonReader.h"
#include "online/LeaderboardPage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    rapidjson::Document doc;
    std::string error;
    if (!engine::JsonReader::parse(text, doc, &error)) return 0;
    LeaderboardPage page;
    if (!page.fromAnswer(doc)) return 0;
    if (page.entries.size() > LeaderboardPage::kMaxEntries) std::abort();
    for (const auto& entry : page.entries)
        if (entry.rank <= 0 || entry.score < 0 || entry.userName.size() > LeaderboardPage::kMaxName)
            std::abort();
    return 0;
}
