// The bot past the tutorial: every site of the level, the shops, the forge, a helper, the portal.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <tuple>

#include "app/GameApp.h"
#include "app/bot/Autoplay.h"
#include "app/bot/BotSight.h"
#include "crafting/DraggableCell.h"
#include "crafting/UIArmorCraftScreen.h"
#include "data/Armor.h"
#include "data/CraftResource.h"
#include "data/IInventoryController.h"
#include "data/IPlayerDataController.h"
#include "data/InventoryConfig.h"
#include "data/Tool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/navigation/NavMeshWorld.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "characters/CharacterController.h"
#include "characters/PlayerController.h"
#include "helpers/BuildingHelpersController.h"
#include "helpers/HelperController.h"
#include "helpers/UIHelpersShopScreen.h"
#include "ui/UIGoldFactoryScreen.h"
#include "ui/UIMarketScreen.h"
#include "ui/UISpecialShopScreen.h"
#include "world/BuildingPortal.h"
#include "world/BuildingView.h"
#include "world/ClassBuilding.h"
#include "world/HealBuildingView.h"

namespace App {
namespace {

using Bot::Flat;
using Bot::kSiteReach;
using Bot::kStride;
using Bot::Shown;
using Game::Scripts::Craft::ToolType;
namespace World = Game::Scripts::InteractiveObjects;

// How far in front of its middle a plot opens (its sign stands there).
constexpr float kFrontOfPlot = 3.2f;
// Closer than this to a finished building's middle is inside its walls.
constexpr float kInsideBuilding = 2.f;
// Sold in handfuls: each walk to the factory should be worth it.
constexpr int kSellBatch = 10;
// Units of each resource kept back from selling, for tools and armour.
constexpr int kSpareUnits = 20;
// A walk to sell is made for at least this many coins, unless a site waits for them.
constexpr int kSellWorth = 20;
// From this resource on, the zones' zombies are too strong to mine among.
constexpr int kDangerTier = 4;
// From this resource on, the gold factory buys what is mined.
constexpr int kSoldTier = 3;

int Number(const Engine::Text* text) {
    if (!text) return -1;
    char* end = nullptr;
    const long n = std::strtol(text->text().c_str(), &end, 10);
    return end && end != text->text().c_str() ? static_cast<int>(n) : -1;
}

Engine::Button* CloseButtonOf(Game::UI::UIScreen& screen) {
    if (auto* s = dynamic_cast<Game::UI::UIMarketScreen*>(&screen)) return s->closeBtn.Get();
    if (auto* s = dynamic_cast<Game::UI::UIGoldFactoryScreen*>(&screen)) return s->closeBtn.Get();
    if (auto* s = dynamic_cast<Game::UI::UISpecialShopScreen*>(&screen)) return s->closeBtn.Get();
    if (auto* s = dynamic_cast<Game::UI::UIArmorCraftScreen*>(&screen)) return s->closeBtn.Get();
    if (auto* s = dynamic_cast<Game::UI::UIHelpersShopScreen*>(&screen)) return s->closeBtn.Get();
    return nullptr;
}

}  // namespace

// ---- what the player sees ----

int Autoplay::LevelIndex() const {
    Engine::Scene* main = Main();
    auto* data = main && main->container() ? main->container()->Resolve<Game::Infrastructure::IPlayerDataController>()
                                           : nullptr;
    return data ? data->Level() : 0;
}

int Autoplay::Tier(const std::string& resource) const {
    auto* config = Main()->container()->Resolve<const Game::Configs::InventoryConfig>();
    if (!config) return 0;
    for (std::size_t i = 0; i < config->craftResources.size(); ++i)
        if (config->craftResources[i]->name == resource) return static_cast<int>(i);
    return 0;
}

std::string Autoplay::ResourceAt(int tier) const {
    auto* config = Main()->container()->Resolve<const Game::Configs::InventoryConfig>();
    if (!config || tier < 0 || tier >= static_cast<int>(config->craftResources.size())) return "";
    return config->craftResources[static_cast<std::size_t>(tier)]->name;
}

bool Autoplay::Reachable(Engine::Vector3 point, float within) const {
    auto& nav = app_->world().Module<Engine::NavMeshWorld>();
    if (!nav.HasMesh()) return true;
    Engine::NavPath path;
    return nav.CalculatePath(PlayerPosition(), point, path) && !path.corners.empty() &&
           Flat(path.corners.back(), point) <= within;
}

template <class T>
T* Autoplay::BuiltPad() const {
    // A finished building's pad is switched on with it; an unfinished one's is not there to find.
    T* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (T* pad : All<T>(Level())) {
        const float d = Flat(pad->transform().position(), PlayerPosition());
        if (d < best && Reachable(pad->transform().position(), 1.f)) {
            best = d;
            nearest = pad;
        }
    }
    return nearest;
}

// ---- the plan ----

Autoplay::Command Autoplay::PlayLevel() {
    if (auto close = CloseStrayScreen()) return close;
    wanted_ = nullptr;
    if (auto defend = Defend()) return defend;
    if (auto out = StepOut()) return out;
    if (auto heal = Recover()) return heal;
    for (ToolType type : {ToolType::Axe, ToolType::Pick, ToolType::Sword})
        if (auto craft = CraftMissing(static_cast<int>(type))) return craft;
    if (auto better = Upgrade()) return better;
    if (auto armour = CraftArmor()) return armour;
    if (auto hire = HireHelper()) return hire;
    if (auto potion = BuyPotion()) return potion;
    if (auto sell = SellSurplus(kSellWorth)) return sell;
    bool onlyPortal = false;
    if (Site* site = NextSite(onlyPortal)) return PayInto(*site);
    if (onlyPortal)
        if (auto portal = EnterPortal()) return portal;
    return Wait(1, "no site can be worked on from here");
}

// A site completed under the player's feet puts up its walls around them; no way is found from
// inside, so out by the plot's open front first.
Autoplay::Command Autoplay::StepOut() {
    const Engine::Vector3 here = PlayerPosition();
    for (const Site* site : All<Site>(Level())) {
        if (!site->isDone) continue;
        const Engine::GameObject* building = site->building.Get();
        if (!building || !building->activeInHierarchy() || !building->GetComponent<Engine::Collider>()) continue;
        const Engine::Transform& t = site->transform();
        if (Flat(here, t.position()) > kInsideBuilding) continue;
        return Push(t.position() - t.forward() * kFrontOfPlot, 0.4f, "out of " + site->gameObject().name());
    }
    return std::nullopt;
}

Autoplay::Site* Autoplay::NextSite(bool& onlyPortalLeft) const {
    Site* best = nullptr;
    Site* portal = nullptr;
    bool othersLeft = false;
    std::tuple<int, int, int> bestKey{std::numeric_limits<int>::max(), 0, 0};
    for (Site* site : All<Site>(Level())) {
        if (site->isDone) continue;
        // The portal's site goes last: its gate opens under the feet of whoever pays the last coin.
        Engine::GameObject* building = site->building.Get();
        if (building && building->GetComponentInChildren<World::BuildingPortal>(true)) {
            portal = site;
            continue;
        }
        othersLeft = true;
        const std::string resource = site->price.resource && site->price.number > 0 ? site->price.resource->name : "";
        if (!resource.empty() && Units(resource) < site->price.number && !CanMine(resource)) continue;
        const Engine::Transform& t = site->transform();
        if (!Reachable(t.position() - t.forward() * kFrontOfPlot, 1.f)) continue;
        const std::tuple<int, int, int> key{resource.empty() ? 0 : Tier(resource), site->goldPrice, site->price.number};
        if (key < bestKey) {
            bestKey = key;
            best = site;
        }
    }
    onlyPortalLeft = !othersLeft;
    if (best) return best;
    if (!othersLeft && portal) {
        const std::string resource = portal->price.resource ? portal->price.resource->name : "";
        if (resource.empty() || portal->price.number <= 0 || Units(resource) >= portal->price.number ||
            CanMine(resource))
            return portal;
    }
    return nullptr;
}

Autoplay::Command Autoplay::PayInto(Site& site) {
    // What its price board still asks for.
    const std::string resource = site.price.resource ? site.price.resource->name : "";
    const bool tutorial = InTutorial();
    const int keep = resource == ResourceAt(0) ? kWoodReserve : 0;
    if (!resource.empty() && site.price.number > 0 && Units(resource) < site.price.number + keep) {
        // The last zones' zombies carry swords that fell a player in a blow or two: what hired
        // helpers bring in from there is waited for, by the healing house, selling meanwhile.
        if (!tutorial && Tier(resource) >= kDangerTier) {
            if (HelpersOf(resource) > 0) {
                if (auto sell = SellSurplus(1)) return sell;
                if (auto safe = WaitSafely("the helpers' " + resource)) return safe;
            } else if (const int price = HelperPrice(resource); price > 0) {
                // No helper for it yet: the coins for one first (hired as soon as they are there).
                if (auto earn = EarnCoins(price)) return earn;
            }
        }
        if (auto gather = Gather(resource, site.price.number + keep)) return gather;
    }
    if (Coins() < site.goldPrice) {
        if (auto earn = tutorial ? Fight() : EarnCoins(site.goldPrice)) return earn;
    }
    // In from the path side, as a player walks up to a plot: straight on once at its front, so an
    // old house standing on the plot is leaned on rather than walked round.
    const Engine::Vector3 centre = site.transform().position();
    const Engine::Vector3 front = centre - site.transform().forward() * kFrontOfPlot;
    const Engine::Vector3 here = PlayerPosition();
    const std::string name = site.gameObject().name();
    if (Flat(here, centre) <= kSiteReach) return Wait(0.5f, "paying into " + name);
    if (approached_ != &site.gameObject() || Flat(here, centre) > 6.f) {
        approached_ = nullptr;
        if (Flat(here, front) > 0.5f) return WalkTo(front, 0.5f, "the front of " + name);
        approached_ = &site.gameObject();
    }
    return Push(centre, kStride, "into " + name);
}

std::map<std::string, int> Autoplay::Needs() const {
    // What the boards of the open sites still ask for, and a handful more for tools and armour.
    std::map<std::string, int> needs;
    for (const Site* site : All<Site>(Level()))
        if (!site->isDone && site->price.resource && site->price.number > 0)
            needs[site->price.resource->name] += site->price.number;
    for (const auto& name : {ResourceAt(0), ResourceAt(1), ResourceAt(2), ResourceAt(3), ResourceAt(4), ResourceAt(5)})
        if (!name.empty()) needs[name] += kSpareUnits;
    needs[ResourceAt(0)] += kWoodReserve;
    return needs;
}

int Autoplay::CoinsWanted() const {
    int coins = 0;
    for (const Site* site : All<Site>(Level()))
        if (!site->isDone) coins += site->goldPrice;
    return coins;
}

// What is held beyond the open sites' needs goes to the gold factory (the ores it buys, unit by unit)
// or the market (the rest, in bundles), while the open sites still want coins.
Autoplay::Command Autoplay::SellSurplus(int worthAtLeast) {
    if (Coins() >= CoinsWanted()) return std::nullopt;
    const auto needs = Needs();
    auto spare = [&](const std::string& r) {
        const auto it = needs.find(r);
        return Units(r) - (it == needs.end() ? 0 : it->second);
    };
    if (auto* factory = BuiltPad<World::GoldFactoryBuildingView>()) {
        if (auto* screen = dynamic_cast<Game::UI::UIGoldFactoryScreen*>(factory->Screen())) {
            int worth = 0;
            for (const auto& btn : screen->btns)
                if (btn.Resource) worth += std::max(0, spare(btn.Resource->name)) * btn.cost;
            if (worth > 0 && worth >= worthAtLeast)
                return Visit(*factory, screen, "the gold factory", [this, spare](Game::UI::UIScreen& s) -> Command {
                    for (const auto& btn : static_cast<Game::UI::UIGoldFactoryScreen&>(s).btns)
                        if (btn.Resource && btn.btn && spare(btn.Resource->name) > 0)
                            return Tap(btn.btn->gameObject(), "sell a unit of " + btn.Resource->name);
                    return std::nullopt;
                });
        }
    }
    if (auto* market = BuiltPad<World::MarketBuildingView>()) {
        if (auto* screen = dynamic_cast<Game::UI::UIMarketScreen*>(market->Screen())) {
            // The bundle and its price as the market's rows show them.
            auto sells = [spare](const Game::UI::BuyButton& btn) {
                const int bundle = Number(btn.numberOfResources.Get());
                return btn.Resource && btn.btn && bundle > 0 && spare(btn.Resource->name) >= bundle;
            };
            int worth = 0;
            for (const auto& btn : screen->btns)
                if (sells(btn))
                    worth += spare(btn.Resource->name) / Number(btn.numberOfResources.Get()) *
                             std::max(0, Number(btn.resourcePrice.Get()));
            if (worth > 0 && worth >= worthAtLeast)
                return Visit(*market, screen, "the market", [this, sells](Game::UI::UIScreen& s) -> Command {
                    for (const auto& btn : static_cast<Game::UI::UIMarketScreen&>(s).btns)
                        if (sells(btn) && btn.btn->interactable())
                            return Tap(btn.btn->gameObject(), "sell a bundle of " + btn.Resource->name);
                    return std::nullopt;
                });
        }
    }
    return std::nullopt;
}

// Coins come from what can be sold; then, once the gold factory stands, from the ore it buys, mined
// and carried there in handfuls; else from the zombies.
Autoplay::Command Autoplay::EarnCoins(int wanted) {
    const int shortBy = wanted - Coins();
    if (shortBy <= 0) return std::nullopt;
    if (auto sell = SellSurplus(1)) return sell;
    if (auto* factory = BuiltPad<World::GoldFactoryBuildingView>())
        if (auto* screen = dynamic_cast<Game::UI::UIGoldFactoryScreen*>(factory->Screen())) {
            const Game::UI::BuyButton* mine = nullptr;
            for (const auto& btn : screen->btns)
                if (btn.Resource && btn.cost > 0 && CanMine(btn.Resource->name) && (!mine || btn.cost > mine->cost))
                    mine = &btn;
            if (mine) {
                const std::string ore = mine->Resource->name;
                const auto needs = Needs();
                const int units = std::min(kSellBatch, (shortBy + mine->cost - 1) / mine->cost);
                return Gather(ore, std::max(Units(ore), needs.count(ore) ? needs.at(ore) : 0) + units);
            }
        }
    if (auto fight = Fight()) return fight;
    return std::nullopt;
}

Autoplay::Command Autoplay::Visit(Engine::Component& pad, Game::UI::UIScreen* screen, const std::string& what,
                                  const std::function<Command(Game::UI::UIScreen&)>& act) {
    wanted_ = screen;
    if (screen && Shown(screen)) {
        if (auto done = act(*screen)) return done;
        if (Engine::Button* close = CloseButtonOf(*screen)) return Tap(close->gameObject(), "done at " + what);
        return Wait(0.3f, "done at " + what);
    }
    const Engine::Vector3 at = pad.transform().position();
    const Engine::Vector3 here = PlayerPosition();
    if (Flat(here, at) <= 0.5f) {
        // A screen closed here opens again only on stepping on anew.
        nudge_ = !nudge_;
        if (nudge_) return Wait(0.4f, "waiting for the screen of " + what);
        return Push(at - pad.transform().forward() * 3.f, 0.5f, "step off " + what + " to come again");
    }
    return WalkTo(at, 0.4f, what);
}

Autoplay::Command Autoplay::CloseStrayScreen() {
    Engine::Scene* main = Main();
    for (Game::UI::UIScreen* screen : All<Game::UI::UIScreen>(main, true)) {
        if (screen == wanted_ || !Shown(screen)) continue;
        if (Engine::Button* close = CloseButtonOf(*screen); close && close->gameObject().activeInHierarchy())
            return Tap(close->gameObject(), "close " + screen->gameObject().name() + ", not wanted now");
    }
    return std::nullopt;
}

float Autoplay::ArmourOwned() const {
    auto* inventory = Main()->container()->Resolve<Game::Scripts::IInventoryController>();
    if (!inventory) return 0;
    std::map<int, float> best;
    for (const auto* piece : inventory->Armor())
        if (piece) best[static_cast<int>(piece->armorType)] = std::max(best[static_cast<int>(piece->armorType)], piece->armor);
    float total = 0;
    for (const auto& [slot, armour] : best) total += armour;
    return total;
}

float Autoplay::ArmourLeft() const {
    auto* player = One<Game::Scripts::Character::PlayerController>(Level());
    const auto* body = player ? player->character.Get() : nullptr;
    return body ? std::max(0.f, body->characterData.CurrentArmor) : 0;
}

int Autoplay::HelpersOf(const std::string& resource) const {
    int hired = 0;
    for (const auto* h : All<Game::Scripts::Character::HelperController>(Level()))
        hired += h->targetResource && h->targetResource->name == resource ? 1 : 0;
    return hired;
}

Autoplay::Command Autoplay::WaitSafely(const std::string& what) {
    using World::HealBuildingView;
    const HealBuildingView* healer = nullptr;
    for (const HealBuildingView* h : All<HealBuildingView>(Level()))
        if (h->_healType == World::HealType::HP && (!healer || Flat(h->transform().position(), PlayerPosition()) <
                                                                 Flat(healer->transform().position(), PlayerPosition())))
            healer = h;
    if (!healer) return Wait(2, "waiting for " + what);
    if (Flat(PlayerPosition(), healer->transform().position()) <= kSiteReach) return Wait(2, "waiting for " + what);
    return WalkTo(healer->transform().position(), kSiteReach, "the healing house, to wait for " + what);
}

// ---- errands ----

// Pick first (mining is most of the game), then the sword (the zones' zombies grow), the axe only to
// stone: wood is wanted little.
Autoplay::Command Autoplay::Upgrade() {
    auto* config = Main()->container()->Resolve<const Game::Configs::InventoryConfig>();
    if (!config) return std::nullopt;
    const int top = static_cast<int>(config->craftResources.size()) - 1;
    for (auto [type, limit] : {std::pair{ToolType::Pick, top}, std::pair{ToolType::Sword, top},
                               std::pair{ToolType::Axe, 1}}) {
        const int owned = BestTier(static_cast<int>(type));
        for (int tier = std::min(limit, top); tier > owned && tier > 0; --tier) {
            const std::string material = ResourceAt(tier);
            const auto* tool = config->FindTool(type, material);
            if (tool && Units(material) >= tool->price.number)
                return OpenWorkbench(static_cast<int>(type), material, tool->price.number);
        }
    }
    return std::nullopt;
}

// A piece for every slot not yet covered by one as strong, in the strongest material held enough of:
// armour is kept through a fall, and the far zones' zombies hit hard.
Autoplay::Command Autoplay::CraftArmor() {
    auto* forge = BuiltPad<World::BuildingForge>();
    auto* config = Main()->container()->Resolve<const Game::Configs::InventoryConfig>();
    auto* inventory = Main()->container()->Resolve<Game::Scripts::IInventoryController>();
    if (!forge || !config || !inventory) return std::nullopt;
    const Game::Scripts::Craft::Armor* piece = nullptr;
    for (const auto* a : config->armors) {
        if (!a || !a->price.resource || Units(a->price.resource->name) < a->price.number) continue;
        const int tier = Tier(a->price.resource->name);
        bool covered = false;
        for (const auto* owned : inventory->Armor())
            covered |= owned && owned->armorType == a->armorType && owned->price.resource &&
                       Tier(owned->price.resource->name) >= tier;
        if (covered) continue;
        if (!piece || tier > Tier(piece->price.resource->name)) piece = a;
    }
    // A fall leaves the pieces owned but their protection spent, as does a long fight; any new piece
    // puts all of it back on, so the cheapest one not yet owned is made to that end.
    if (!piece && ArmourLeft() < ArmourOwned() * 0.5f) {
        for (const auto* a : config->armors) {
            if (!a || !a->price.resource || Units(a->price.resource->name) < a->price.number) continue;
            bool owned = false;
            for (const auto* o : inventory->Armor()) owned |= o == a;
            if (!owned && (!piece || a->price.number < piece->price.number)) piece = a;
        }
    }
    if (!piece) return std::nullopt;
    return Visit(*forge, forge->Screen(), "the forge", [this, piece](Game::UI::UIScreen&) -> Command {
        if (!armorMaterial_.empty()) return std::nullopt;
        armorSlot_ = static_cast<int>(piece->armorType);
        armorMaterial_ = piece->price.resource->name;
        armorPhase_ = 0;
        return Wait(0.3f, "to forge " + piece->name);
    });
}

int Autoplay::HelperPrice(const std::string& resource) const {
    auto* screen = One<Game::UI::UIHelpersShopScreen>(Main(), true);
    if (!screen || !BuiltPad<World::BuildingHelpersController>()) return -1;
    for (const auto& offer : screen->btns)
        if (offer.resource && offer.resource->name == resource && offer.btn && offer.btn->gameObject().activeSelf())
            return Number(offer.sellItemPrice.Get());
    return -1;
}

// Helpers are the steadiest income there is (ten units every half minute, whatever they do): one of
// each resource, and more of those the gold factory buys, the dearest offer the purse allows first.
Autoplay::Command Autoplay::HireHelper() {
    auto* building = BuiltPad<World::BuildingHelpersController>();
    auto* screen = One<Game::UI::UIHelpersShopScreen>(Main(), true);
    if (!building || !screen) return std::nullopt;
    const auto helpers = All<Game::Scripts::Character::HelperController>(Level());
    const Game::UI::HelperSellButton* pick = nullptr;
    int pickTier = -1;
    for (const auto& offer : screen->btns) {
        if (!offer.resource || !offer.btn || !offer.btn->gameObject().activeSelf()) continue;
        const int price = Number(offer.sellItemPrice.Get());
        if (price < 0 || Coins() < price) continue;
        const int tier = Tier(offer.resource->name);
        const int cap = tier >= kSoldTier ? 3 : 1;
        int hired = 0;
        for (const auto* h : helpers) hired += h->targetResource == offer.resource ? 1 : 0;
        if (hired < cap && tier > pickTier) {
            pick = &offer;
            pickTier = tier;
        }
    }
    if (!pick) return std::nullopt;
    return Visit(*building, screen, "the helpers' building", [this, pick](Game::UI::UIScreen&) -> Command {
        const int price = Number(pick->sellItemPrice.Get());
        if (price < 0 || Coins() < price) return std::nullopt;
        return Tap(pick->btn->gameObject(), "hire a " + pick->resource->name + " helper for " + std::to_string(price));
    });
}

// A mining potion once a level, when the coins for it are spare.
Autoplay::Command Autoplay::BuyPotion() {
    if (potionBought_) return std::nullopt;
    auto* shop = BuiltPad<World::SpecialMarketBuildingView>();
    auto* screen = shop ? dynamic_cast<Game::UI::UISpecialShopScreen*>(shop->Screen()) : nullptr;
    if (!screen) return std::nullopt;
    const Game::UI::SellButton* offer = nullptr;
    for (const auto& btn : screen->btns)
        if (btn.potionType == Game::UI::PotionType::Mining) offer = &btn;
    if (!offer) offer = screen->btns.empty() ? nullptr : &screen->btns.front();
    const int price = offer ? Number(offer->sellItemPrice.Get()) : -1;
    if (price < 0 || Coins() < price || !offer->btn) return std::nullopt;
    return Visit(*shop, screen, "the potion shop", [this, offer](Game::UI::UIScreen&) -> Command {
        potionBought_ = true;
        return Tap(offer->btn->gameObject(), "buy a " + offer->potionName);
    });
}

Autoplay::Command Autoplay::EnterPortal() {
    auto* portal = BuiltPad<World::BuildingPortal>();
    if (!portal) return std::nullopt;
    const Engine::Vector3 at = portal->transform().position();
    if (Flat(PlayerPosition(), at) <= 0.4f) return Wait(0.5f, "in the portal");
    return WalkTo(at, 0.3f, "the portal");
}

}  // namespace App
