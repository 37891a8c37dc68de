#pragma once

#include <string>

#include "data/CraftResource.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Enums.h"

namespace Game::UI {

// One resource offered for coins on the market or at the gold factory.
struct BuyButton {
    Engine::Ref<Engine::Button> btn;
    const Scripts::InteractiveObjects::CraftResource* Resource = nullptr;
    // Coins per unit (gold factory only; the market's prices come from the balance tables).
    int cost = 0;
    Engine::Ref<Engine::Image> resourceIcon;
    Engine::Ref<Engine::Text> resourceName;
    Engine::Ref<Engine::Text> resourcePrice;
    // The bundle size (market only).
    Engine::Ref<Engine::Text> numberOfResources;

    void VisitFields(Engine::FieldVisitor& v) {
        v("btn", btn)("Resource", Resource)("cost", cost)("resourceIcon", resourceIcon);
        v("resourceName", resourceName)("resourcePrice", resourcePrice)("numberOfResources",
                                                                        numberOfResources);
    }
};

// One potion offered in the special shop.
struct SellButton {
    PotionType potionType = PotionType::None;
    Engine::Ref<Engine::Button> btn;
    Engine::Ref<Engine::Image> sellItemIcon;
    // The potion's icon, a sprite name.
    std::string potionIcon;
    Engine::Ref<Engine::Text> sellItemName;
    std::string potionName;
    Engine::Ref<Engine::Text> sellItemPrice;

    void VisitFields(Engine::FieldVisitor& v) {
        v("potionType", potionType)("btn", btn)("sellItemIcon", sellItemIcon)("potionIcon", potionIcon);
        v("sellItemName", sellItemName)("potionName", potionName)("sellItemPrice", sellItemPrice);
    }
};

}  // namespace Game::UI
