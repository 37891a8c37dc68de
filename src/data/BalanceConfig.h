#pragma once

#include <vector>

#include "game/Building.h"
#include "data/CraftResource.h"
#include "game/Enums.h"
#include "data/ToolTuple.h"
#include "engine/core/Fields.h"

namespace Game::Configs {

// The price of a building kind: resource units to deliver and coins to pay.
struct HousePrice {
    Scripts::InteractiveObjects::Building type = Scripts::InteractiveObjects::Building::MainTear1;
    Scripts::Craft::ToolTuple resourcePrice;
    int coinPrice = 0;

    void VisitFields(Engine::FieldVisitor& v) {
        v("type", type)("resourcePrice", resourcePrice)("coinPrice", coinPrice);
    }
};

// A market offer: units taken from the inventory per sale and coins paid for them.
struct ShopResourcePrice {
    const Scripts::InteractiveObjects::CraftResource* resourceType = nullptr;
    int numberOfResource = 0;
    int numberOfCoins = 0;

    void VisitFields(Engine::FieldVisitor& v) {
        v("resourceType", resourceType)("numberOfResource", numberOfResource)("numberOfCoins", numberOfCoins);
    }
};

// Coin prices of the first, second, ... hire of a helper mining `resource`; past the end the last applies.
struct HelperPrice {
    const Scripts::InteractiveObjects::CraftResource* resource = nullptr;
    std::vector<int> coins;

    void VisitFields(Engine::FieldVisitor& v) { v("resource", resource)("coins", coins); }
};

struct PotionPrice {
    UI::PotionType PotionType = UI::PotionType::Speed;
    int price = 0;

    void VisitFields(Engine::FieldVisitor& v) { v("PotionType", PotionType)("price", price); }
};

// The balance tables. Every table is searched front to back and the first matching row wins.
struct BalanceConfig {
    // Coin pickups a killed enemy releases.
    int NumberOfCoinsFromEnemy = 0;
    std::vector<ShopResourcePrice> shopPrices;
    std::vector<HelperPrice> helpersPrices;
    std::vector<HousePrice> additiveHouses;
    // Authored with the rest; nothing in the game reads it.
    ShopResourcePrice GoldFactoryPrice;
    std::vector<PotionPrice> PotionPrices;

    // The first matching row, or nullptr.
    const HousePrice* HousePriceFor(Scripts::InteractiveObjects::Building type) const;
    const ShopResourcePrice* ShopPriceFor(const Scripts::InteractiveObjects::CraftResource* resource) const;
    const HelperPrice* HelperPriceFor(const Scripts::InteractiveObjects::CraftResource* resource) const;
    const PotionPrice* PotionPriceFor(UI::PotionType type) const;
};

}  // namespace Game::Configs
