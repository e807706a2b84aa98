// The error slot that every store operation fills when it cannot do what was asked, and the
// store's exception log. A caller clears the slot, passes it to one operation and tests it; an
// operation that reports an error has changed nothing.
#pragma once

#include <string>

namespace store {

class StoreError {
  public:
    enum class Code {
        None,
        NotInitialized,     // the store (or its core) has not been initialised
        UnknownItem,        // the item id is not in the catalogue
        NotAGood,           // only goods can be bought
        InvalidAmount,      // a negative amount
        InsufficientFunds,  // taking more than the balance, or buying without the price
        Overflow,           // the balance would leave the int range
        StorageFailure,     // the database refused the change
    };

    void clear() {
        code_ = Code::None;
        message_.clear();
    }
    void set(Code code, std::string message) {
        code_ = code;
        message_ = std::move(message);
    }
    bool isSet() const { return code_ != Code::None; }
    Code getCode() const { return code_; }
    const std::string& getMessage() const { return message_; }

    // Writes one log line: the tag, then the error's message.
    static void logException(const std::string& tag, const StoreError& error);

  private:
    Code code_ = Code::None;
    std::string message_;
};

}  // namespace store
