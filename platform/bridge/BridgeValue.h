// A parameter of a Java-side message: a text, a dictionary of values by key, or an array of
// values. Numbers and booleans from the Java side arrive as texts. A plain value: copy it freely;
// look-ups on the wrong kind return nothing rather than fail.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace bridge {

class BridgeValue {
  public:
    enum class Type { TEXT, DICTIONARY, ARRAY };
    using Dictionary = std::map<std::string, BridgeValue>;
    using Array = std::vector<BridgeValue>;

    // An empty text.
    BridgeValue() = default;
    BridgeValue(std::string text) : text_(std::move(text)) {}
    BridgeValue(const char* text) : text_(text ? text : "") {}
    static BridgeValue dictionary() { return BridgeValue(Type::DICTIONARY); }
    static BridgeValue array() { return BridgeValue(Type::ARRAY); }

    Type getType() const { return type_; }
    bool isText() const { return type_ == Type::TEXT; }
    bool isDictionary() const { return type_ == Type::DICTIONARY; }
    bool isArray() const { return type_ == Type::ARRAY; }

    // Empty unless a text.
    const std::string& asText() const { return text_; }
    // Empty unless a dictionary / an array.
    const Dictionary& asDictionary() const { return dictionary_; }
    const Array& asArray() const { return array_; }

    // The member of a dictionary, or null (missing key, or not a dictionary).
    const BridgeValue* find(const std::string& key) const;
    // The text of a dictionary member; the fallback when it is missing or not a text.
    std::string getText(const std::string& key, const std::string& fallback = "") const;

    // Building. set() turns the value into a dictionary, append() into an array, when needed.
    BridgeValue& set(const std::string& key, BridgeValue value);
    BridgeValue& append(BridgeValue value);

    bool operator==(const BridgeValue& o) const;
    bool operator!=(const BridgeValue& o) const { return !(*this == o); }

  private:
    explicit BridgeValue(Type type) : type_(type) {}
    void becomeKind(Type type);

    Type type_ = Type::TEXT;
    std::string text_;
    Dictionary dictionary_;
    Array array_;
};

}  // namespace bridge
