// A virtual currency: an item whose balance counts coins of that currency and in which goods are
// priced. Created autoreleased by create(); the catalogue that lists it holds its reference.
#pragma once

#include "platform/store/StoreItem.h"

namespace store {

class StoreCurrency : public StoreItem {
  public:
    static StoreCurrency* create(std::string name, std::string description, std::string itemId) {
        auto* currency =
            new StoreCurrency(std::move(name), std::move(description), std::move(itemId));
        currency->autorelease();
        return currency;
    }

  private:
    StoreCurrency(std::string name, std::string description, std::string itemId)
        : StoreItem(std::move(name), std::move(description), std::move(itemId)) {}
};

}  // namespace store
