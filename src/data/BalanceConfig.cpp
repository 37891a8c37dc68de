/*
 * Looks up prices in the balance tables by building, resource or potion kind, through one shared
 * front-to-back search.
 */
#include "data/BalanceConfig.h"

namespace Game::Configs {
namespace {

// The result points into the vector itself, so it must not be kept across a change to that table.
// An empty table gives null.
template <class Row, class Pred>
const Row* FirstRow(const std::vector<Row>& rows, Pred matches) {
    for (const Row& row : rows)
        if (matches(row)) return &row;
    return nullptr;
}

}  // namespace

const HousePrice* BalanceConfig::HousePriceFor(Scripts::InteractiveObjects::Building type) const {
    return FirstRow(additiveHouses, [type](const HousePrice& row) { return row.type == type; });
}

// Resources are compared by address, not by name: pass the catalogue's own object, as an equal
// copy would find no row.
const ShopResourcePrice* BalanceConfig::ShopPriceFor(
    const Scripts::InteractiveObjects::CraftResource* resource) const {
    return FirstRow(shopPrices,
                    [resource](const ShopResourcePrice& row) { return row.resourceType == resource; });
}

const HelperPrice* BalanceConfig::HelperPriceFor(
    const Scripts::InteractiveObjects::CraftResource* resource) const {
    return FirstRow(helpersPrices, [resource](const HelperPrice& row) { return row.resource == resource; });
}

const PotionPrice* BalanceConfig::PotionPriceFor(UI::PotionType type) const {
    return FirstRow(PotionPrices, [type](const PotionPrice& row) { return row.PotionType == type; });
}

}  // namespace Game::Configs
