/*
 * Turns four JSON texts into one ConfigSet: the catalogue, the game's balance, the level balances
 * and the scene list. Load reads the files and passes the texts to FromText, which runs a Loader
 * over them in an order that matters: prices refer to resources loaded before them, and level
 * tables start as copies of the game's balance. FileReader converts single values and Entry checks
 * the members of an object. A bad value throws a Failure naming the file and the JSON path;
 * FromText turns it into the error text and returns null, so the caller gets a complete set or
 * none.
 */
#include "data/ConfigLoader.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <map>
#include <span>
#include <typeindex>

#include "engine/assets/Assets.h"
#include "engine/assets/Json.h"
#include "engine/core/Log.h"

namespace Game::Configs {
namespace {

using Json = nlohmann::ordered_json;
using Scripts::Craft::Armor;
using Scripts::Craft::ArmorType;
using Scripts::Craft::Tool;
using Scripts::Craft::ToolTuple;
using Scripts::Craft::ToolType;
using Scripts::InteractiveObjects::Building;
using Scripts::InteractiveObjects::CraftResource;
using UI::PotionType;

// 4 shifted left by 20 bits is 4,194,304 bytes, or 4 MiB, for one text.
constexpr std::size_t kMaxConfigBytes = 4 << 20;
// Passed to the parser as its nesting limit. The records here are only a few levels deep, so
// ordinary files stay well below it.
constexpr int kMaxConfigDepth = 16;

// Thrown inside the loader only, caught at its edge and turned into the error text.
struct Failure {
    std::string message;
};

// One file being read: everything it reports names the file and the JSON path of the entry.
class FileReader {
public:
    explicit FileReader(std::string_view file) : file_(file) {}

    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw Failure{file_ + (where.empty() ? "" : ": " + where) + ": " + what};
    }
    // For entries that are odd but usable: loading goes on, unlike after Fail.
    void Warn(const std::string& where, const std::string& what) const {
        Engine::Log::Warning(file_ + ": " + where + ": " + what);
    }

    // The ordered JSON type keeps members in the order of the file, so later walks over an object,
    // and the first fault they report, follow what the author of the file sees.
    Json Parse(std::string_view text) const {
        std::string reason;
        auto parsed = Engine::Json::ParseLimited(text, kMaxConfigBytes, kMaxConfigDepth, &reason);
        if (!parsed) Fail("", "not valid JSON (" + reason + ")");
        if (!parsed->is_object()) Fail("", "expected a JSON object at the top");
        return std::move(*parsed);
    }

    int Int(const Json& j, const std::string& where) const {
        auto v = Engine::Json::GetInt32(j);
        if (!v) Fail(where, "expected a 32-bit integer, found " + Engine::Json::DumpCompact(j));
        return *v;
    }
    // Zero passes; callers that need at least one test for that themselves.
    int NonNegative(const Json& j, const std::string& where) const {
        int v = Int(j, where);
        if (v < 0) Fail(where, "must not be negative, found " + std::to_string(v));
        return v;
    }
    float Float(const Json& j, const std::string& where) const {
        auto v = Engine::Json::GetFloat(j);
        // Infinity and NaN are refused as well. A NaN would slip through the later "less than
        // zero" tests on damage and armour, because comparisons with NaN are false.
        if (!v || !std::isfinite(*v)) Fail(where, "expected a number, found " + Engine::Json::DumpCompact(j));
        return *v;
    }
    bool Bool(const Json& j, const std::string& where) const {
        auto v = Engine::Json::GetBool(j);
        if (!v) Fail(where, "expected true or false, found " + Engine::Json::DumpCompact(j));
        return *v;
    }
    std::string String(const Json& j, const std::string& where) const {
        auto v = Engine::Json::GetString(j);
        if (!v) Fail(where, "expected a string, found " + Engine::Json::DumpCompact(j));
        return *v;
    }
    Engine::Vector3 Vector(const Json& j, const std::string& where) const {
        // The length must match exactly: a fourth number is an error, not an ignored extra.
        if (!j.is_array() || j.size() != 3) Fail(where, "expected [x, y, z]");
        return {Float(j[0], where + "[0]"), Float(j[1], where + "[1]"), Float(j[2], where + "[2]")};
    }
    Engine::Color Colour(const Json& j, const std::string& where) const;
    Engine::Vector2 Vector2(const Json& j, const std::string& where) const {
        if (!j.is_array() || j.size() != 2) Fail(where, "expected [x, y]");
        return {Float(j[0], where + "[0]"), Float(j[1], where + "[1]")};
    }

    template <class E>
    E Enum(const Json& j, const std::string& where) const {
        // The names come from a registry filled at run time, so Data::RegisterEnumNames has to run
        // before the first enumeration is read; FromText sees to that.
        const Engine::EnumInfo* info = Engine::EnumRegistry::Find(std::type_index(typeid(E)));
        if (!info) Fail(where, "enumeration names are not registered");
        if (auto name = Engine::Json::GetString(j)) {
            if (const int* value = info->ValueOf(*name)) return static_cast<E>(*value);
            Fail(where, "unknown value \"" + *name + "\"");
        }
        if (auto number = Engine::Json::GetInt32(j)) {
            // A number is accepted only when a member has it, so the cast cannot produce a value
            // without a name.
            if (info->NameOf(*number)) return static_cast<E>(*number);
            Fail(where, "no member has the number " + std::to_string(*number));
        }
        Fail(where, "expected a member name, found " + Engine::Json::DumpCompact(j));
    }

    const std::string& file() const { return file_; }

private:
    std::string file_;
};

Engine::Color FileReader::Colour(const Json& j, const std::string& where) const {
    auto colour = Engine::Json::GetColour(j);
    // A string that is not a colour gets the message about the hex form; other kinds of value get
    // the one that also offers the array form and quotes what was found.
    if (!colour && j.is_string()) Fail(where, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    if (!colour)
        Fail(where, "expected a colour \"#rrggbb\" or [r, g, b], found " + Engine::Json::DumpCompact(j));
    // Alpha is tested along with the three colours, so a channel of 1.5 or one written on a 0 to
    // 255 scale is refused, not clamped.
    for (float channel : {colour->r, colour->g, colour->b, colour->a})
        if (channel < 0 || channel > 1) Fail(where, "colour channels run from 0 to 1");
    return *colour;
}

// A JSON object whose members are checked against the ones the record has: a misspelt member is an
// error rather than a silently ignored value.
class Entry {
public:
    Entry(const FileReader& reader, const Json& j, std::string where,
          std::initializer_list<std::string_view> members)
        : Entry(reader, j, std::move(where), std::span<const std::string_view>(members.begin(), members.size())) {}
    // The member list is read here and not stored. That matters for the overload above, whose
    // initializer list lives only until the end of the full expression that makes the Entry.
    Entry(const FileReader& reader, const Json& j, std::string where, std::span<const std::string_view> members)
        : reader_(reader), json_(j), where_(std::move(where)) {
        if (!j.is_object()) reader.Fail(where_, "expected an object, found " + Engine::Json::DumpCompact(j));
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (std::string_view m : members) known = known || it.key() == m;
            // Reports the path of the stray member: "pric" inside tools[2] is named as
            // tools[2].pric. Since this runs in the constructor, a misspelling is found before a
            // required member is reported missing.
            if (!known) reader.Fail(At(it.key()), "unknown member");
        }
    }

    const Json* Optional(std::string_view name) const { return Engine::Json::Find(json_, name); }
    // The reference points into the parsed document and is valid as long as that document is.
    const Json& Required(std::string_view name) const {
        const Json* j = Optional(name);
        if (!j) reader_.Fail(where_, "missing member \"" + std::string(name) + "\"");
        return *j;
    }
    std::string At(std::string_view name) const {
        // Inside "tools[2]" the member "price" becomes "tools[2].price"; at the top, where the
        // path is empty, it is just "price".
        return (where_.empty() ? "" : where_ + ".") + std::string(name);
    }
    const std::string& where() const { return where_; }
    // Names the entry by its "name" member too, so a message points at it even when the file moves.
    void Rename(const std::string& name) { where_ += " (\"" + name + "\")"; }

private:
    // The reader and the JSON are referred to, not copied, so an Entry must not outlive either. In
    // this loader both are locals or parameters of the function that makes the Entry.
    const FileReader& reader_;
    const Json& json_;
    std::string where_;
};

// A surface: a colour alone ("#rrggbb") or the members of a material.
Engine::Material Material(const FileReader& reader, const Json& j, const std::string& where) {
    Engine::Material material;
    if (j.is_string()) {
        material.color = reader.Colour(j, where);
        return material;
    }
    // Each member is optional, and one that is left out keeps the default of Engine::Material.
    Entry entry(reader, j, where,
                {"color", "texture", "topTexture", "frontTexture", "tiling", "scroll", "emission"});
    if (const Json* m = entry.Optional("color")) material.color = reader.Colour(*m, entry.At("color"));
    if (const Json* m = entry.Optional("texture")) material.texture = reader.String(*m, entry.At("texture"));
    if (const Json* m = entry.Optional("topTexture"))
        material.topTexture = reader.String(*m, entry.At("topTexture"));
    if (const Json* m = entry.Optional("frontTexture"))
        material.frontTexture = reader.String(*m, entry.At("frontTexture"));
    if (const Json* m = entry.Optional("tiling")) material.tiling = reader.Vector2(*m, entry.At("tiling"));
    if (const Json* m = entry.Optional("scroll")) material.scroll = reader.Vector2(*m, entry.At("scroll"));
    if (const Json* m = entry.Optional("emission"))
        material.emission = reader.Float(*m, entry.At("emission"));
    return material;
}

std::string Indexed(std::string_view table, std::size_t i) {
    // Indexed("tools", 2) gives "tools[2]", counting from zero as the JSON array does.
    return std::string(table) + "[" + std::to_string(i) + "]";
}

const Json& Array(const FileReader& reader, const Entry& entry, std::string_view name) {
    // A missing member fails here, but an empty array passes. Tables that need at least one entry
    // test for it after this call.
    const Json& j = entry.Required(name);
    if (!j.is_array()) reader.Fail(entry.At(name), "expected an array");
    return j;
}

// Keeps names unique within one table.
class NameSet {
public:
    NameSet(const FileReader& reader, std::string table) : reader_(reader), table_(std::move(table)) {}
    void Add(const std::string& name, std::size_t index, const std::string& where) {
        if (name.empty()) reader_.Fail(where + ".name", "must not be empty");
        // emplace does not overwrite, so on a duplicate the iterator leads to the first holder. If
        // "Axe" stands at 1 and again at 4, the message is about entry 4 and points back to entry
        // 1.
        auto [it, added] = seen_.emplace(name, index);
        if (!added)
            reader_.Fail(where + ".name",
                         "the name \"" + name + "\" is already used by " + Indexed(table_, it->second));
    }

private:
    const FileReader& reader_;
    std::string table_;
    std::map<std::string, std::size_t, std::less<>> seen_;
};

// Shared by the game's table and the level tables, so both accept the same members.
constexpr std::array<std::string_view, 6> kBalanceMembers = {
    "NumberOfCoinsFromEnemy", "shopPrices", "helpersPrices", "additiveHouses", "GoldFactoryPrice", "PotionPrices"};

// Fills one ConfigSet, a method for each text. Inventory must run first, because ResourceNamed
// searches the catalogue it builds, and Balance must precede LevelBalances, which copies its
// result.
class Loader {
public:
    Loader(ConfigSet& set, const ConfigLoader::TemplateLookup& templates)
        : set_(set), templates_(templates) {}

    void Inventory(std::string_view text);
    void Balance(std::string_view text);
    void LevelBalances(std::string_view text);
    void Scenes(std::string_view text);

private:
    const CraftResource* ResourceNamed(const FileReader& reader, const Json& j, const std::string& where,
                                       bool allowNone) const;
    ToolTuple Price(const FileReader& reader, const Json& j, const std::string& where) const;
    void ReadTools(const FileReader& reader, const Entry& top);
    void ReadArmors(const FileReader& reader, const Entry& top);
    Configs::ShopResourcePrice ShopPrice(const FileReader& reader, const Json& j,
                                         const std::string& where) const;
    // One balance table; `partial` keeps what `balance` holds for every member the entry leaves out.
    void BalanceTable(const FileReader& reader, const Entry& top, BalanceConfig& balance, bool partial);

    // Both references must outlive the loader; FromText keeps the set and the lookup alive around
    // it.
    ConfigSet& set_;
    const ConfigLoader::TemplateLookup& templates_;
};

const CraftResource* Loader::ResourceNamed(const FileReader& reader, const Json& j, const std::string& where,
                                           bool allowNone) const {
    // Null stands for "no resource" and is accepted where the caller allows it. With allowNone
    // false the result is never null, and the balance code relies on that when it reads the
    // resource's name.
    if (j.is_null()) {
        if (!allowNone) reader.Fail(where, "a resource is needed here");
        return nullptr;
    }
    std::string name = reader.String(j, where);
    // Gives the catalogue's own object, which lets the balance tables compare resources by
    // address.
    const CraftResource* resource = set_.inventory().ResourceByName(name);
    if (!resource) reader.Fail(where, "unknown resource \"" + name + "\"");
    return resource;
}

ToolTuple Loader::Price(const FileReader& reader, const Json& j, const std::string& where) const {
    Entry entry(reader, j, where, {"resource", "number"});
    ToolTuple price;
    // Read before the resource, because the number decides whether null is allowed: null with 0 is
    // a free price, null with 3 fails. The resource member must be written in both cases.
    price.number = reader.Int(entry.Required("number"), entry.At("number"));
    // Only a free price may name no resource: one that costs units of nothing could never be paid.
    price.resource =
        ResourceNamed(reader, entry.Required("resource"), entry.At("resource"), price.number <= 0);
    return price;
}

void Loader::Inventory(std::string_view text) {
    FileReader reader(ConfigLoader::kInventoryFile);
    const Json root = reader.Parse(text);
    Entry top(reader, root, "", {"isUnlimitedGold", "isAdminBuilding", "craftResources", "tools", "armors"});
    // Filled in place as entries are read. If a later one fails, FromText discards the whole set,
    // so no undoing is needed here.
    InventoryConfig& config = set_.mutableInventory();
    if (const Json* j = top.Optional("isUnlimitedGold"))
        config.isUnlimitedGold = reader.Bool(*j, "isUnlimitedGold");
    if (const Json* j = top.Optional("isAdminBuilding"))
        config.isAdminBuilding = reader.Bool(*j, "isAdminBuilding");

    const Json& resources = Array(reader, top, "craftResources");
    // One set for each table: a tool and a resource may share a name, two resources may not.
    NameSet names(reader, "craftResources");
    for (std::size_t i = 0; i < resources.size(); ++i) {
        Entry entry(reader, resources[i], Indexed("craftResources", i), {"name", "Icon"});
        CraftResource resource;
        resource.name = reader.String(entry.Required("name"), entry.At("name"));
        names.Add(resource.name, i, entry.where());
        if (const Json* j = entry.Optional("Icon")) resource.Icon = reader.String(*j, entry.At("Icon"));
        // The set takes over the resource and the catalogue list keeps its address. Prices refer
        // to the same object, so it has to stay where it is for the life of the set.
        config.craftResources.push_back(&set_.AddResource(std::move(resource)));
    }
    // The starting items and the tutorial look these two up by name.
    for (const char* needed : {"Wood", "Rock"})
        if (!config.ResourceByName(needed))
            reader.Fail("craftResources", "no resource named \"" + std::string(needed) + "\"");

    // Only now, since the prices of tools and armour look up the resources read above.
    ReadTools(reader, top);
    ReadArmors(reader, top);
}

void Loader::ReadTools(const FileReader& reader, const Entry& top) {
    const Json& tools = Array(reader, top, "tools");
    NameSet names(reader, "tools");
    for (std::size_t i = 0; i < tools.size(); ++i) {
        Entry entry(
            reader, tools[i], Indexed("tools", i),
            {"name", "icon", "prefab", "transformOffset", "eulerOffset", "toolType", "price", "damage"});
        Tool tool;
        tool.name = reader.String(entry.Required("name"), entry.At("name"));
        names.Add(tool.name, i, entry.where());
        // Done once the name is known to be present and unique; from here on messages read like
        // tools[2] ("Axe").price.
        entry.Rename(tool.name);
        if (const Json* j = entry.Optional("icon")) tool.icon = reader.String(*j, entry.At("icon"));
        if (const Json* j = entry.Optional("prefab"); j && !j->is_null()) {
            std::string model = reader.String(*j, entry.At("prefab"));
            // The name is used to find an asset, so one that IsSafeName rejects stops the load,
            // whereas a template that is merely not found gives a warning.
            if (!Engine::Assets::IsSafeName(model))
                reader.Fail(entry.At("prefab"), "refused template name \"" + model + "\"");
            // Kept even when there is no lookup or it finds nothing, so the reference still
            // carries the name from the file.
            tool.prefab.name = model;
            // FromText may be given an empty lookup; the models are then not resolved and no
            // warning is logged.
            if (templates_) {
                std::string why;
                Engine::PrefabRef found = templates_(model, why);
                if (found)
                    tool.prefab = found;
                else
                    reader.Warn(entry.At("prefab"), why + "; the tool is shown without a model");
            }
        }
        if (const Json* j = entry.Optional("transformOffset"))
            tool.transformOffset = reader.Vector(*j, entry.At("transformOffset"));
        if (const Json* j = entry.Optional("eulerOffset"))
            tool.eulerOffset = reader.Vector(*j, entry.At("eulerOffset"));
        tool.toolType = reader.Enum<ToolType>(entry.Required("toolType"), entry.At("toolType"));
        tool.price = Price(reader, entry.Required("price"), entry.At("price"));
        // Optional: a tool that leaves it out keeps the default of Tool. Zero is allowed.
        if (const Json* j = entry.Optional("damage")) {
            tool.damage = reader.Float(*j, entry.At("damage"));
            if (tool.damage < 0) reader.Fail(entry.At("damage"), "must not be negative");
        }
        set_.mutableInventory().tools.push_back(&set_.AddTool(std::move(tool)));
    }
}

// Follows the same steps as ReadTools, but the protection points are required, with zero allowed.
void Loader::ReadArmors(const FileReader& reader, const Entry& top) {
    const Json& armors = Array(reader, top, "armors");
    NameSet names(reader, "armors");
    for (std::size_t i = 0; i < armors.size(); ++i) {
        Entry entry(reader, armors[i], Indexed("armors", i),
                    {"name", "material", "icon", "armor", "price", "armorType"});
        Armor armor;
        armor.name = reader.String(entry.Required("name"), entry.At("name"));
        names.Add(armor.name, i, entry.where());
        entry.Rename(armor.name);
        if (const Json* j = entry.Optional("material"))
            armor.material = Material(reader, *j, entry.At("material"));
        if (const Json* j = entry.Optional("icon")) armor.icon = reader.String(*j, entry.At("icon"));
        armor.armor = reader.Float(entry.Required("armor"), entry.At("armor"));
        if (armor.armor < 0) reader.Fail(entry.At("armor"), "must not be negative");
        armor.price = Price(reader, entry.Required("price"), entry.At("price"));
        armor.armorType = reader.Enum<ArmorType>(entry.Required("armorType"), entry.At("armorType"));
        set_.mutableInventory().armors.push_back(&set_.AddArmor(std::move(armor)));
    }
}

Configs::ShopResourcePrice Loader::ShopPrice(const FileReader& reader, const Json& j,
                                             const std::string& where) const {
    Entry entry(reader, j, where, {"resourceType", "numberOfResource", "numberOfCoins"});
    ShopResourcePrice row;
    // Null is refused, so callers may use the resource without testing it.
    row.resourceType = ResourceNamed(reader, entry.Required("resourceType"), entry.At("resourceType"), false);
    row.numberOfResource = reader.Int(entry.Required("numberOfResource"), entry.At("numberOfResource"));
    // A sale that takes nothing would print coins.
    if (row.numberOfResource < 1) reader.Fail(entry.At("numberOfResource"), "a sale takes at least one unit");
    // Zero coins is a valid offer: the units are then given away for nothing.
    row.numberOfCoins = reader.NonNegative(entry.Required("numberOfCoins"), entry.At("numberOfCoins"));
    return row;
}

void Loader::Balance(std::string_view text) {
    FileReader reader(ConfigLoader::kBalanceFile);
    const Json root = reader.Parse(text);
    Entry top(reader, root, "", kBalanceMembers);
    // Not partial: this table is what levels fall back on, so it has to name its sections itself.
    BalanceTable(reader, top, set_.mutableBalance(), false);
}

// Members a level's table leaves out are the game's: a level that only makes its buildings dearer
// names only additiveHouses.
void Loader::LevelBalances(std::string_view text) {
    FileReader reader(ConfigLoader::kLevelBalanceFile);
    const Json root = reader.Parse(text);
    // Each member of the root is one level table, and its key is the table's name.
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string& name = it.key();
        // The game's own balance has a reserved name, so a level table may not take it.
        if (!Engine::Assets::IsSafeName(name) || name == ConfigSet::kGameBalanceName)
            reader.Fail(name, "refused table name");
        Entry top(reader, it.value(), name, kBalanceMembers);
        // A separate copy for each level: changes made for one reach neither the game's table nor
        // the next level's. A level that names only PotionPrices keeps the game's houses, helpers
        // and shop.
        BalanceConfig table = set_.balance();
        BalanceTable(reader, top, table, true);
        set_.AddLevelBalance(name, std::move(table));
    }
}

void Loader::BalanceTable(const FileReader& reader, const Entry& top, BalanceConfig& balance, bool partial) {
    // Gives null only for a section that a partial table leaves out; the caller then skips it and
    // the copied rows stay. In a full table a missing section fails inside Array.
    auto section = [&](std::string_view name) -> const Json* {
        if (partial && !top.Optional(name)) return nullptr;
        return &Array(reader, top, name);
    };
    // Follows the same rule as the sections: required in the game's table, otherwise the copied
    // number stays.
    if (const Json* j = partial ? top.Optional("NumberOfCoinsFromEnemy") : &top.Required("NumberOfCoinsFromEnemy"))
        balance.NumberOfCoinsFromEnemy = reader.NonNegative(*j, top.At("NumberOfCoinsFromEnemy"));

    // Only the first row for a key is ever used; a later one is most likely a slip.
    auto warnShadowed = [&reader](bool shadowed, const std::string& where, const std::string& key) {
        // Warns without dropping the row: it is still added, but the lookups stop at the earlier
        // one.
        if (shadowed) reader.Warn(where, "an earlier row already prices " + key + "; this one is never used");
    };

    if (const Json* shop = section("shopPrices")) {
        // A section that is named replaces the copied rows as a whole. If the game has three
        // offers and a level lists one, the level has one. Clearing first also keeps the copied
        // rows from counting as earlier ones in the shadow test.
        balance.shopPrices.clear();
        for (std::size_t i = 0; i < shop->size(); ++i) {
            const std::string where = Indexed(top.At("shopPrices"), i);
            ShopResourcePrice row = ShopPrice(reader, (*shop)[i], where);
            // Tested before the row is added; afterwards the lookup would find the row itself and
            // warn about each one.
            warnShadowed(balance.ShopPriceFor(row.resourceType) != nullptr, where, row.resourceType->name);
            balance.shopPrices.push_back(row);
        }
    }

    if (const Json* helpers = section("helpersPrices")) {
        // Replaced as a whole too, so a level that names this section lists the prices of all the
        // helpers it wants.
        balance.helpersPrices.clear();
        for (std::size_t i = 0; i < helpers->size(); ++i) {
            Entry entry(reader, (*helpers)[i], Indexed(top.At("helpersPrices"), i), {"resource", "coins"});
            HelperPrice row;
            row.resource = ResourceNamed(reader, entry.Required("resource"), entry.At("resource"), false);
            const Json& coins = Array(reader, entry, "coins");
            // The last price applies once the list runs out, so there must be one.
            if (coins.empty()) reader.Fail(entry.At("coins"), "needs at least one price");
            for (std::size_t k = 0; k < coins.size(); ++k)
                row.coins.push_back(reader.NonNegative(coins[k], Indexed(entry.At("coins"), k)));
            warnShadowed(balance.HelperPriceFor(row.resource) != nullptr, entry.where(), row.resource->name);
            balance.helpersPrices.push_back(std::move(row));
        }
    }

    // The completeness test below belongs to this block, so a level that changes the price of one
    // building still has to list each kind. A level without the section skips the test and keeps
    // the game's list, which has passed it already.
    if (const Json* houses = section("additiveHouses")) {
        balance.additiveHouses.clear();
        for (std::size_t i = 0; i < houses->size(); ++i) {
            Entry entry(reader, (*houses)[i], Indexed(top.At("additiveHouses"), i),
                        {"type", "resourcePrice", "coinPrice"});
            HousePrice row;
            row.type = reader.Enum<Building>(entry.Required("type"), entry.At("type"));
            // A building may be free of resources: number 0 with a null resource passes, and the
            // coin price is checked separately.
            row.resourcePrice = Price(reader, entry.Required("resourcePrice"), entry.At("resourcePrice"));
            row.coinPrice = reader.NonNegative(entry.Required("coinPrice"), entry.At("coinPrice"));
            warnShadowed(balance.HousePriceFor(row.type) != nullptr, entry.where(),
                         std::string(Scripts::InteractiveObjects::BuildingName(row.type)));
            balance.additiveHouses.push_back(row);
        }
        // A site without a price cannot be built; every kind can be placed in a level.
        for (int b = 0; b < Scripts::InteractiveObjects::kBuildingCount; ++b)
            if (!balance.HousePriceFor(static_cast<Building>(b)))
                reader.Fail(top.At("additiveHouses"),
                            "no price for " +
                                std::string(Scripts::InteractiveObjects::BuildingName(static_cast<Building>(b))));
    }

    // Optional even in the game's table, unlike the other members, and held to the same rules as a
    // market offer.
    if (const Json* j = top.Optional("GoldFactoryPrice"))
        balance.GoldFactoryPrice = ShopPrice(reader, *j, top.At("GoldFactoryPrice"));

    if (const Json* potions = section("PotionPrices")) {
        balance.PotionPrices.clear();
        for (std::size_t i = 0; i < potions->size(); ++i) {
            Entry entry(reader, (*potions)[i], Indexed(top.At("PotionPrices"), i), {"PotionType", "price"});
            PotionPrice row;
            row.PotionType = reader.Enum<PotionType>(entry.Required("PotionType"), entry.At("PotionType"));
            row.price = reader.NonNegative(entry.Required("price"), entry.At("price"));
            warnShadowed(balance.PotionPriceFor(row.PotionType) != nullptr, entry.where(),
                         std::string(Data::NameOf(row.PotionType)));
            balance.PotionPrices.push_back(row);
        }
        // The three potions are named one by one, so a new kind has to be added here to be
        // checked.
        for (PotionType potion : {PotionType::Speed, PotionType::Mining, PotionType::Attack})
            if (!balance.PotionPriceFor(potion))
                reader.Fail(top.At("PotionPrices"), "no price for " + std::string(Data::NameOf(potion)));
    }
}

void Loader::Scenes(std::string_view text) {
    FileReader reader(ConfigLoader::kScenesFile);
    const Json root = reader.Parse(text);
    Entry top(reader, root, "", {"SceneNames", "IsOverride", "OverrideName"});
    SceneConfig& scenes = set_.mutableScenes();
    const Json& names = Array(reader, top, "SceneNames");
    // Levels pick their scene by the level number modulo the list's length.
    if (names.empty()) reader.Fail("SceneNames", "needs at least one scene");
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string name = reader.String(names[i], Indexed("SceneNames", i));
        // Each name is tested as it is read, so the message gives its place in the list. Repeats
        // are allowed, and a scene listed twice simply comes up more often.
        if (!Engine::Assets::IsSafeName(name))
            reader.Fail(Indexed("SceneNames", i), "refused scene name \"" + name + "\"");
        scenes.SceneNames.push_back(std::move(name));
    }
    if (const Json* j = top.Optional("IsOverride")) scenes.IsOverride = reader.Bool(*j, "IsOverride");
    if (const Json* j = top.Optional("OverrideName")) scenes.OverrideName = reader.String(*j, "OverrideName");
    // The override name is judged only when the override is on, so a file that leaves it off need
    // not give one. Switched on without a name, it is the default name that gets tested.
    if (scenes.IsOverride && !Engine::Assets::IsSafeName(scenes.OverrideName))
        reader.Fail("OverrideName", "refused scene name \"" + scenes.OverrideName + "\"");
}

}  // namespace

std::unique_ptr<ConfigSet> ConfigLoader::Load(Engine::Assets& assets, std::string& error) {
    // Indexed in step with the file list below: 0 inventory, 1 balance, 2 scenes, 3 level
    // balances. Changing one order means changing the other and the call at the end.
    std::string texts[4];
    const std::string_view files[4] = {kInventoryFile, kBalanceFile, kScenesFile, kLevelBalanceFile};
    for (int i = 0; i < 4; ++i) {
        std::string why;
        // All four files must be readable, and the first that is not ends the load before any
        // parsing. The level balances are optional only for callers of FromText.
        if (!assets.ReadText(std::filesystem::path(std::string(files[i])), texts[i], why)) {
            error = std::string(files[i]) + ": cannot be read (" + why + ")";
            return nullptr;
        }
    }
    // Holds the assets by reference, which is enough because it is used only while FromText runs.
    TemplateLookup templates = [&assets](std::string_view name, std::string& why) -> Engine::PrefabRef {
        auto asset = assets.Prefab(name, why);
        // An empty reference means "not found"; the reason left in `why` goes into the warning for
        // that tool.
        if (!asset) return {};
        return Engine::PrefabRef{asset->name(), asset};
    };
    return FromText(texts[0], texts[1], texts[2], error, templates, texts[3]);
}

std::unique_ptr<ConfigSet> ConfigLoader::FromText(std::string_view inventoryText,
                                                  std::string_view balanceText, std::string_view scenesText,
                                                  std::string& error, const TemplateLookup& templates,
                                                  std::optional<std::string_view> levelBalanceText) {
    Data::RegisterEnumNames();
    // Owned here until the end, so a failure destroys the half-filled set together with what it
    // owns.
    auto set = std::make_unique<ConfigSet>();
    Loader loader(*set, templates);
    try {
        loader.Inventory(inventoryText);
        loader.Balance(balanceText);
        // Between the other two balance steps and the scenes: it needs the finished game balance,
        // while the scenes depend on nothing before them.
        if (levelBalanceText) loader.LevelBalances(*levelBalanceText);
        loader.Scenes(scenesText);
    } catch (const Failure& failure) {
        error = failure.message;
        return nullptr;
    }
    return set;
}

}  // namespace Game::Configs
