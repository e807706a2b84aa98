// One virtual item of a store catalogue: its display name, description and the item id under which
// the store keeps its balance. Items are reference counted and built by the catalogue; nothing
// changes an item after it is made.
#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace store {

class StoreItem : public engine::Ref {
  public:
    const std::string& getName() const { return name_; }
    const std::string& getDescription() const { return description_; }
    const std::string& getItemId() const { return itemId_; }

  protected:
    StoreItem(std::string name, std::string description, std::string itemId)
        : name_(std::move(name)),
          description_(std::move(description)),
          itemId_(std::move(itemId)) {}

  private:
    std::string name_;
    std::string description_;
    std::string itemId_;
};

}  // namespace store
