// The base of a game's store catalogue: which currencies and goods exist, under which item ids the
// store keeps their balances, and what each good costs. A game derives from it and builds its
// lists once; the store takes its own reference at initialisation and reads the lists only then.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefVector.h"
#include "platform/store/StoreCategory.h"
#include "platform/store/StoreCurrency.h"
#include "platform/store/StoreSingleUseGood.h"

namespace store {

class StoreCatalogue : public engine::Ref {
  public:
    virtual int getVersion() = 0;
    virtual const engine::RefVector<StoreCurrency>& getCurrencies() = 0;
    virtual const engine::RefVector<StoreSingleUseGood>& getGoods() = 0;
    virtual const engine::RefVector<StoreCategory>& getCategories() = 0;

  protected:
    StoreCatalogue() = default;
};

}  // namespace store
