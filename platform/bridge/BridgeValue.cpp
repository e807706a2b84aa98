/*
 * Look-up, building and comparison for a nested value whose kind tag says which of its three
 * stores is in use.
 */
#include "platform/bridge/BridgeValue.h"

namespace bridge {

const BridgeValue* BridgeValue::find(const std::string& key) const {
    if (type_ != Type::DICTIONARY) return nullptr;
    auto it = dictionary_.find(key);
    return it == dictionary_.end() ? nullptr : &it->second;
}

std::string BridgeValue::getText(const std::string& key, const std::string& fallback) const {
    const BridgeValue* member = find(key);
    return member && member->isText() ? member->text_ : fallback;
}

// Changing kind empties all stores, so only the current kind's store can hold anything. The same
// kind keeps its content, which lets repeated set() or append() calls add up.
void BridgeValue::becomeKind(Type type) {
    if (type_ == type) return;
    type_ = type;
    text_.clear();
    dictionary_.clear();
    array_.clear();
}

BridgeValue& BridgeValue::set(const std::string& key, BridgeValue value) {
    becomeKind(Type::DICTIONARY);
    dictionary_[key] = std::move(value);
    return *this;
}

BridgeValue& BridgeValue::append(BridgeValue value) {
    becomeKind(Type::ARRAY);
    // The argument is a separate copy, so appending a text "a" to itself gives an array holding
    // "a".
    array_.push_back(std::move(value));
    return *this;
}

bool BridgeValue::operator==(const BridgeValue& o) const {
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::TEXT:
            return text_ == o.text_;
        case Type::DICTIONARY:
            return dictionary_ == o.dictionary_;
        case Type::ARRAY:
            return array_ == o.array_;
    }
    return false;
}

}  // namespace bridge
