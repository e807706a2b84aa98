/*
 * Fills the catalogue's lists of currencies, goods and categories with fixed entries when create()
 * runs init().
 */
#include "economy/VorlixSampleAssets.h"

using store::StoreCategory;
using store::StoreCurrency;
using store::StoreSingleUseGood;

namespace {
const int kPowerUpPrice = 10000;
}

VorlixSampleAssets* VorlixSampleAssets::create() {
    auto* assets = new VorlixSampleAssets();
    assets->autorelease();
    assets->init();
    return assets;
}

bool VorlixSampleAssets::init() {
    // Emptying the lists first keeps a repeated init() from doubling the entries.
    currencies_.clear();
    goods_.clear();
    categories_.clear();

    // The last string is the item id that screens pass to StoreEngine: "Gems" is asked for as
    // "gold".
    currencies_.pushBack(StoreCurrency::create("Coins", "Use coins to buy power ups", "coins"));
    currencies_.pushBack(StoreCurrency::create("Gems", "Use gems to unlock new levels", "gold"));

    goods_.pushBack(StoreSingleUseGood::create("Rainbow_Bubble", "Match a group of bubbles",
                                               "rainbow_bubble", {"coins", kPowerUpPrice}));
    goods_.pushBack(StoreSingleUseGood::create("Bomb_Bubble", "Clear a group of bubbles",
                                               "bomb_bubble", {"coins", kPowerUpPrice}));

    // Refers to the goods by name, not by item id.
    categories_.pushBack(StoreCategory::create("Power Ups", {"Rainbow_Bubble", "Bomb_Bubble"}));
    return true;
}
