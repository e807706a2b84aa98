// A named group of goods, listed by the goods' names (not their item ids). Only for display: the
// store keeps no balance for a category. Created autoreleased by create().
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace store {

class StoreCategory : public engine::Ref {
  public:
    static StoreCategory* create(std::string name, std::vector<std::string> goodNames) {
        auto* category = new StoreCategory(std::move(name), std::move(goodNames));
        category->autorelease();
        return category;
    }

    const std::string& getName() const { return name_; }
    const std::vector<std::string>& getGoodNames() const { return goodNames_; }

  private:
    StoreCategory(std::string name, std::vector<std::string> goodNames)
        : name_(std::move(name)), goodNames_(std::move(goodNames)) {}

    std::string name_;
    std::vector<std::string> goodNames_;
};

}  // namespace store
