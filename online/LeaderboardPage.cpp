/*
 * Turns a parsed server answer into plain fields, checking the type of each member before it is
 * read, so an odd answer gives defaults and not a failed assertion in the JSON library.
 */
#include "online/LeaderboardPage.h"

#include <rapidjson/document.h>

namespace {

long long numberOf(const rapidjson::Value& object, const char* key) {
    auto member = object.FindMember(key);
    // A fraction, a text or a number beyond 64 bits reads as 0, as do negative values below.
    if (member == object.MemberEnd() || !member->value.IsInt64()) return 0;
    const long long value = member->value.GetInt64();
    return value < 0 ? 0 : value;
}

// The name cut to at most kMaxName bytes, never inside a character.
std::string nameOf(const rapidjson::Value& object) {
    auto member = object.FindMember("userName");
    if (member == object.MemberEnd() || !member->value.IsString()) return "";
    std::string name(member->value.GetString(), member->value.GetStringLength());
    if (name.size() <= LeaderboardPage::kMaxName) return name;
    // A UTF-8 continuation byte has the top bits 10, so the loop steps back to a character's first
    // byte. If a three-byte character starts at byte 63, the cut moves from 64 to 63 and the whole
    // character goes.
    size_t cut = LeaderboardPage::kMaxName;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xc0) == 0x80) --cut;
    return name.substr(0, cut);
}

}  // namespace

bool LeaderboardPage::fromAnswer(const rapidjson::Value& answer) {
    // Emptied before any check, so a refused answer leaves no entries of an earlier page.
    entries.clear();
    if (!answer.IsObject()) return false;
    auto status = answer.FindMember("status");
    if (status == answer.MemberEnd() || !status->value.IsString() ||
        std::string(status->value.GetString()) != "success")
        return false;
    rank = numberOf(answer, "rank");
    total = numberOf(answer, "total");
    auto list = answer.FindMember("entries");
    if (list == answer.MemberEnd() || !list->value.IsArray()) return true;
    for (const auto& item : list->value.GetArray()) {
        // Counts the entries kept, so skipped items do not use up the limit.
        if (entries.size() >= kMaxEntries) break;
        if (!item.IsObject()) continue;
        Entry entry;
        entry.rank = numberOf(item, "rank");
        if (entry.rank <= 0) continue;
        entry.userName = nameOf(item);
        entry.score = numberOf(item, "score");
        auto me = item.FindMember("me");
        entry.me = me != item.MemberEnd() && me->value.IsBool() && me->value.GetBool();
        entries.push_back(std::move(entry));
    }
    return true;
}
