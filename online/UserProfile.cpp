/*
 * Keeps the player's profile as one JSON object under a single key of UserDefault. The table in
 * storedFields() drives both toJson() and loadData(), so the two agree on keys and fields. Setting
 * a field does not by itself reach the store from here; saveData() writes the whole object.
 */
#include "online/UserProfile.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/platform/JsonReader.h"
#include "engine/storage/UserDefault.h"
#include "platform/bridge/JavaBridge.h"

namespace {
UserProfile* instance = nullptr;
}

UserProfile* UserProfile::getInstance() {
    if (!instance) {
        // The pointer is set before loading, so a call to getInstance() made while loadData() runs
        // finds this object and does not build a second one.
        instance = new UserProfile();
        instance->loadData();
    }
    return instance;
}

// Pointers from getInstance() are invalid afterwards and unsaved changes are gone; the next
// getInstance() loads again from the store.
void UserProfile::destroyInstance() {
    delete instance;
    instance = nullptr;
}

// Pairs each JSON key with a pointer to its member. An entry added here is both saved and loaded;
// a renamed key no longer finds the value stored under the old one.
const std::vector<UserProfile::StoredField>& UserProfile::storedFields() {
    static const std::vector<StoredField> fields = {
        {"id", &UserProfile::id_},
        {"userName", &UserProfile::userName_},
        {"email", &UserProfile::email_},
        {"gender", &UserProfile::gender_},
        {"pushId", &UserProfile::pushId_},
        {"pushRegId", &UserProfile::pushRegId_},
        {"googleId", &UserProfile::googleId_},
        {"firstName", &UserProfile::firstName_},
        {"lastName", &UserProfile::lastName_},
        {"picture", &UserProfile::picture_},
        {"location", &UserProfile::location_},
        {"facebookId", &UserProfile::facebookId_},
        {"user-agent", &UserProfile::userAgent_},
    };
    return fields;
}

std::string UserProfile::toJson() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [key, field] : storedFields()) {
        const std::string& value = this->*field;
        writer.Key(key);
        // Passing the length keeps a text whole even if it contains a zero character.
        writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

void UserProfile::saveData() {
    auto* store = engine::UserDefault::getInstance();
    store->setStringForKey(kStoreKey, toJson());
    // Asks for the write now rather than leaving the change in memory.
    store->flush();
}

void UserProfile::loadData() {
    const std::string stored = engine::UserDefault::getInstance()->getStringForKey(kStoreKey, "");
    // Nothing stored means no profile has been saved yet, so the Java side is asked for the user
    // agent and the fields keep their defaults.
    if (stored.empty()) {
        bridge::JavaBridge::getInstance()->sendMessage("fetchUserAgent",
                                                       bridge::BridgeValue::dictionary());
        return;
    }
    rapidjson::Document doc;
    // Text that is not an object with an "id" leaves the fields alone. toJson() writes "id" even
    // when it is empty, so a saved profile passes.
    if (!engine::JsonReader::parse(stored, doc) || !doc.IsObject() || !doc.HasMember("id")) return;
    for (const auto& [key, field] : storedFields()) {
        auto member = doc.FindMember(key);
        bool text = member != doc.MemberEnd() && member->value.IsString();
        // A key that is missing or not a string empties its field, so a profile stored before a
        // key was added still loads.
        this->*field = text
                           ? std::string(member->value.GetString(), member->value.GetStringLength())
                           : std::string();
    }
}
