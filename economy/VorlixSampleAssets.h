// The game's store catalogue: the currencies "coins" and "gold" and the two power-up goods, each
// priced at 10000 "coins". Start-up creates one and hands it to the store, which keeps it for the
// rest of the run; the lists never change after init().
#pragma once

#include "engine/base/RefVector.h"
#include "platform/store/StoreCatalogue.h"

class VorlixSampleAssets : public store::StoreCatalogue {
  public:
    // Autoreleased: the store's initialisation takes its own reference.
    static VorlixSampleAssets* create();
    bool init();

    int getVersion() override { return 0; }
    const engine::RefVector<store::StoreCurrency>& getCurrencies() override { return currencies_; }
    const engine::RefVector<store::StoreSingleUseGood>& getGoods() override { return goods_; }
    const engine::RefVector<store::StoreCategory>& getCategories() override { return categories_; }

  private:
    VorlixSampleAssets() = default;

    engine::RefVector<store::StoreCurrency> currencies_;
    engine::RefVector<store::StoreSingleUseGood> goods_;
    engine::RefVector<store::StoreCategory> categories_;
};
