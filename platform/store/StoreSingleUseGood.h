// A single-use good: its balance counts units, a purchase adds one unit and each use takes one.
// It is priced in a currency of the same catalogue (by that currency's item id). Created
// autoreleased by create(); the catalogue that lists it holds its reference.
#pragma once

#include "platform/store/StoreItem.h"

namespace store {

class StoreSingleUseGood : public StoreItem {
  public:
    // The price of one unit: `amount` of the currency whose item id is `currencyItemId`.
    struct Price {
        std::string currencyItemId;
        int amount = 0;
    };

    static StoreSingleUseGood* create(std::string name, std::string description, std::string itemId,
                                      Price price) {
        auto* good = new StoreSingleUseGood(std::move(name), std::move(description),
                                            std::move(itemId), std::move(price));
        good->autorelease();
        return good;
    }

    const Price& getPrice() const { return price_; }

  private:
    StoreSingleUseGood(std::string name, std::string description, std::string itemId, Price price)
        : StoreItem(std::move(name), std::move(description), std::move(itemId)),
          price_(std::move(price)) {}

    Price price_;
};

}  // namespace store
