/*
 * Holds two tables keyed by C++ type: value names for enumerations, and a label with two callbacks
 * for configuration records. Records themselves are not stored here; finding or naming one is
 * passed on to the callback registered for its type. Registering a type again replaces its entry.
 */
#include <map>

#include "engine/core/Fields.h"

namespace Engine {
namespace {

std::map<std::type_index, EnumInfo>& Enums() {
    static std::map<std::type_index, EnumInfo> enums;
    return enums;
}

struct RecordTable {
    std::string label;
    RecordRegistry::Lookup lookup;
    RecordRegistry::Namer namer;
};

std::map<std::type_index, RecordTable>& Records() {
    static std::map<std::type_index, RecordTable> records;
    return records;
}

}  // namespace

void EnumRegistry::Register(std::type_index type, EnumInfo info) { Enums()[type] = std::move(info); }

const EnumInfo* EnumRegistry::Find(std::type_index type) {
    auto it = Enums().find(type);
    // The pointer leads into the map's own node, which stays put while other types are added.
    return it == Enums().end() ? nullptr : &it->second;
}

void RecordRegistry::Register(std::type_index type, std::string label, Lookup lookup, Namer namer) {
    Records()[type] = RecordTable{std::move(label), std::move(lookup), std::move(namer)};
}

void RecordRegistry::Unregister(std::type_index type) { Records().erase(type); }

const void* RecordRegistry::Find(std::type_index type, std::string_view name, bool* known) {
    auto it = Records().find(type);
    // Written before the early return, so a missing type reports false, while a registered type
    // reports true even if its lookup then finds nothing.
    if (known) *known = it != Records().end();
    if (it == Records().end()) return nullptr;
    return it->second.lookup(name);
}

std::string RecordRegistry::NameOf(std::type_index type, const void* record) {
    auto it = Records().find(type);
    // A null record stops here because the typed wrapper around the namer dereferences what it is
    // given.
    if (it == Records().end() || !record) return {};
    return it->second.namer(record);
}

std::string RecordRegistry::LabelOf(std::type_index type) {
    auto it = Records().find(type);
    return it == Records().end() ? std::string(type.name()) : it->second.label;
}

}  // namespace Engine
