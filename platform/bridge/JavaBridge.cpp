/*
 * Carries messages between the game and a replaceable Java side as JSON envelopes, each with a
 * name and optional parameters. Outgoing messages are encoded and handed over within the call.
 * Incoming ones are decoded on the caller's thread, passed on through runOnMainThread, matched
 * against the registrations there and run from a scheduler timer. Registrations hold plain node
 * pointers, so a screen must remove its group before it dies; a flag shared with the timers also
 * stops deliveries already scheduled.
 */
#include "platform/bridge/JavaBridge.h"

#include <rapidjson/document.h>
#include <rapidjson/encodings.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/JsonReader.h"
#include "platform/bridge/StandInJavaSide.h"
#include "platform/jni/JniText.h"

namespace bridge {

namespace {

const char* const kNameKey = "calling_method_name";
const char* const kParamsKey = "calling_method_params";
// Deeper parameters than this are cut off (logged): no reader of ours goes past two levels.
const int kMaxDepth = 32;

using AsciiWriter =
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::ASCII<>>;

// The writer transcodes without looking at the text's end: every text is checked before.
bool writeText(AsciiWriter& writer, const std::string& text, bool key) {
    // One bad text fails the whole message, since the false travels up through writeValue to
    // encodeEnvelope.
    if (!jni::isValidUtf8(text)) return false;
    auto length = static_cast<rapidjson::SizeType>(text.size());
    return key ? writer.Key(text.data(), length) : writer.String(text.data(), length);
}

bool writeValue(AsciiWriter& writer, const BridgeValue& value) {
    switch (value.getType()) {
        case BridgeValue::Type::TEXT:
            return writeText(writer, value.asText(), false);
        case BridgeValue::Type::DICTIONARY:
            if (!writer.StartObject()) return false;
            for (const auto& [key, member] : value.asDictionary())
                if (!writeText(writer, key, true) || !writeValue(writer, member)) return false;
            return writer.EndObject();
        case BridgeValue::Type::ARRAY:
            if (!writer.StartArray()) return false;
            for (const auto& item : value.asArray())
                if (!writeValue(writer, item)) return false;
            return writer.EndArray();
    }
    return false;
}

// Integers are tried first so that they keep every digit: 7 gives "7", and values above the signed
// 64-bit range still fit the unsigned branch. The JSON writer gives fractions their short form,
// "0.5", where std::to_string would give "0.500000".
std::string numberText(const rapidjson::Value& number) {
    if (number.IsInt64()) return std::to_string(number.GetInt64());
    if (number.IsUint64()) return std::to_string(number.GetUint64());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.Double(number.GetDouble());
    return buffer.GetString();
}

// Recursive; the outermost value has depth 0. An object or array met at depth 32 comes back empty
// and sets cut, while plain values at that depth are kept. cut is only ever set, so the caller
// must start it at false.
BridgeValue toBridgeValue(const rapidjson::Value& json, int depth, bool& cut) {
    if (json.IsObject()) {
        BridgeValue dictionary = BridgeValue::dictionary();
        if (depth >= kMaxDepth) {
            cut = true;
            return dictionary;
        }
        for (const auto& member : json.GetObject())
            dictionary.set(std::string(member.name.GetString(), member.name.GetStringLength()),
                           toBridgeValue(member.value, depth + 1, cut));
        return dictionary;
    }
    if (json.IsArray()) {
        BridgeValue array = BridgeValue::array();
        if (depth >= kMaxDepth) {
            cut = true;
            return array;
        }
        for (const auto& item : json.GetArray()) array.append(toBridgeValue(item, depth + 1, cut));
        return array;
    }
    if (json.IsString()) return BridgeValue(std::string(json.GetString(), json.GetStringLength()));
    if (json.IsBool()) return BridgeValue(json.GetBool() ? "true" : "false");
    if (json.IsNumber()) return BridgeValue(numberText(json));
    // A reader can't tell a JSON null from an empty text.
    return BridgeValue();  // null
}

}  // namespace

JavaBridge* JavaBridge::getInstance() {
    static JavaBridge* instance = new JavaBridge();  // never destroyed: nodes may outlive main
    return instance;
}

JavaBridge::JavaBridge() : javaSide_(std::make_unique<StandInJavaSide>()) {}

void JavaBridge::addHandler(const std::string& group, const std::string& name, engine::Node* target,
                            Handler handler) {
    if (!target || !handler) {
        engine::log("JavaBridge: handler for \"%s\" without a target or a function; not registered",
                    name.c_str());
        return;
    }
    // Names are not checked for duplicates. A second registration of a name waits behind the first
    // and gets messages once that one is removed.
    registrations_.push_back(
        {group, name, target, std::move(handler), std::make_shared<bool>(true)});
}

void JavaBridge::removeHandlersInGroup(const std::string& group) {
    for (auto it = registrations_.begin(); it != registrations_.end();) {
        // The flag must be cleared before the erase: a scheduled timer holds its own copies of
        // target and handler, and only this flag tells it that the node may be gone.
        if (it->group == group) {
            *it->live = false;
            it = registrations_.erase(it);
        } else {
            ++it;
        }
    }
}

void JavaBridge::sendMessage(const std::string& name) {
    std::string envelope = encodeEnvelope(name, nullptr);
    // An empty envelope means encoding failed; a good one has at least its braces and name.
    if (!envelope.empty()) javaSide_->receiveFromNative(envelope);
}

void JavaBridge::sendMessage(const std::string& name, const BridgeValue& params) {
    std::string envelope = encodeEnvelope(name, &params);
    if (!envelope.empty()) javaSide_->receiveFromNative(envelope);
}

void JavaBridge::receiveMessage(const std::string& envelope) {
    std::string name;
    std::shared_ptr<const BridgeValue> params;
    if (!decodeEnvelope(envelope, name, params)) return;
    // Captures by value because the locals are gone when the main thread gets to it. Matching
    // waits until then, so the list consulted is the one of that moment.
    engine::runOnMainThread([this, name, params] { deliver(name, params); });
}

void JavaBridge::deliver(const std::string& name, std::shared_ptr<const BridgeValue> params) {
    // Only the oldest registration of a name is served. If two screens both registered
    // "setUserAgent", the one that did so first gets the message and the other hears nothing.
    for (const Registration& registration : registrations_) {
        if (registration.name != name) continue;
        engine::Node* target = registration.target;
        auto live = registration.live;
        auto handler = registration.handler;
        // A one-shot timer of the director's scheduler, not an action on the target: a screen
        // under a pushed one is paused, and its handlers still run at this frame. Each delivery
        // has a key object of its own, so two in one frame stay two.
        auto key = std::make_shared<char>();
        engine::Director::getInstance()->getScheduler()->schedule(
            [key, target, live, handler, params](float) {
                // params is null when the message had none, so handlers must check it. The timer's
                // copy keeps the value alive during the call; a handler must copy what it wants to
                // keep.
                if (*live) handler(target, params.get());
            },
            key.get(), 0.f, 0, 0.f, false, "bridge");
        return;
    }
    // No screen is registered for it (for example before the title menu exists): dropped.
}

void JavaBridge::setJavaSide(std::unique_ptr<JavaSide> javaSide) {
    javaSide_ = javaSide ? std::move(javaSide) : std::make_unique<StandInJavaSide>();
}

void JavaBridge::reset() {
    // Clearing the list alone would leave timers already scheduled free to call their old targets.
    for (auto& registration : registrations_) *registration.live = false;
    registrations_.clear();
    setJavaSide(nullptr);
}

std::string JavaBridge::encodeEnvelope(const std::string& name, const BridgeValue* params) {
    rapidjson::StringBuffer buffer;
    AsciiWriter writer(buffer);
    bool ok = writer.StartObject() && writer.Key(kNameKey) && writeText(writer, name, false);
    // Without params the key is left out altogether, rather than written as null.
    if (ok && params) ok = writer.Key(kParamsKey) && writeValue(writer, *params);
    ok = ok && writer.EndObject();
    if (!ok) {
        engine::log("JavaBridge: message \"%s\" holds text that is not UTF-8; not sent",
                    name.c_str());
        return "";
    }
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool JavaBridge::decodeEnvelope(const std::string& envelope, std::string& name,
                                std::shared_ptr<const BridgeValue>& params) {
    rapidjson::Document doc;
    rapidjson::ParseErrorCode code = rapidjson::kParseErrorNone;
    const bool parsed =
        engine::JsonReader::parse(envelope, doc, nullptr, engine::JsonReader::kValidUtf8, &code);
    // Tested before the general failure, which would otherwise report bad encoding as a missing
    // JSON object.
    if (code == rapidjson::kParseErrorStringInvalidEncoding) {
        engine::log("JavaBridge: incoming message is not valid UTF-8; dropped");
        return false;
    }
    if (!parsed || !doc.IsObject()) {
        engine::log("JavaBridge: incoming message is not a JSON object; dropped");
        return false;
    }
    auto nameMember = doc.FindMember(kNameKey);
    if (nameMember == doc.MemberEnd() || !nameMember->value.IsString()) {
        engine::log("JavaBridge: incoming message has no \"%s\"; dropped", kNameKey);
        return false;
    }
    name.assign(nameMember->value.GetString(), nameMember->value.GetStringLength());
    params.reset();
    auto paramsMember = doc.FindMember(kParamsKey);
    // Parameters of another kind, such as an array or a text, count as none: the message is still
    // delivered, with null params.
    if (paramsMember != doc.MemberEnd() && paramsMember->value.IsObject()) {
        bool cut = false;
        params = std::make_shared<const BridgeValue>(toBridgeValue(paramsMember->value, 0, cut));
        if (cut)
            engine::log("JavaBridge: parameters of \"%s\" nest too deep; cut off", name.c_str());
    }
    return true;
}

}  // namespace bridge
