/*
 * Reduces the running game to one 64-bit number and converts that number to and from lines of
 * text. SampleState feeds a single Fnv through the scenes in index order, each with its object
 * tree and inventory, then the coins, then the saved values. Each value is mixed into the result
 * of those before it, so changing the order of the calls changes the hash even when the game state
 * is the same.
 */
#include "app/bot/StateHash.h"

#include <sqlite3.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <functional>

#include "app/GameApp.h"
#include "data/ConfigSet.h"
#include "data/IInventoryController.h"
#include "data/PlayerDataController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/prefs/SqlitePrefs.h"

namespace App {
namespace {

// FNV-1a, 64 bits: the same on every platform and word size, so a hash file made on one machine
// checks a replay on another.
class Fnv {
public:
    void Bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            // XOR comes before the multiply, as FNV-1a requires; the product wraps modulo 2^64
            // because h_ is unsigned.
            h_ ^= p[i];
            h_ *= 1099511628211ull;
        }
    }
    void Text(const std::string& s) {
        Bytes(s.data(), s.size());
        Bytes("", 1);  // a separator, so "ab"+"c" and "a"+"bc" differ
    }
    void Int(int64_t v) {
        unsigned char b[8];
        // Shifting takes the low byte first whatever the machine's byte order: 258 goes in as 02
        // 01 and six zero bytes.
        for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xff);
        Bytes(b, 8);
    }
    void Float(float f) {
        uint32_t bits;
        // Hashes the exact bits, not the numeric value, so 0.0 and -0.0 give different hashes
        // although they compare equal.
        std::memcpy(&bits, &f, sizeof bits);
        Int(bits);
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 14695981039346656037ull;
};

// Walks depth first, parent before children, and goes into inactive objects too. A child's path
// extends its parent's, as in "Main:Yard/Tree".
void HashObject(const Engine::GameObject& object, const std::string& prefix, Fnv& fnv, StateSample* keep) {
    const std::string path = prefix + object.name();
    const Engine::Vector3 p = object.transform().position();
    fnv.Text(path);
    fnv.Int(object.activeSelf() ? 1 : 0);
    fnv.Float(p.x);
    fnv.Float(p.y);
    fnv.Float(p.z);
    if (keep) {
        char where[96];
        // Nine significant digits tell any two different floats apart, so a position that changes
        // the hash also shows in the text.
        std::snprintf(where, sizeof where, " %.9g %.9g %.9g%s", p.x, p.y, p.z, object.activeSelf() ? "" : " (inactive)");
        keep->objects.push_back(path + where);
    }
    for (const auto& child : object.children()) HashObject(*child, path + "/", fnv, keep);
}

// Every saved value, in key order, read back from the store the tick has just committed to.
void HashPrefs(Engine::SqlitePrefs& prefs, Fnv& fnv) {
    sqlite3* db = prefs.Connection();
    if (!db) return;
    sqlite3_stmt* raw = nullptr;
    // SQLite promises no row order without ORDER BY, and the same rows in another order would hash
    // differently.
    if (sqlite3_prepare_v2(db, "SELECT key, CAST(value AS TEXT) FROM kv ORDER BY key", -1, &raw, nullptr) != SQLITE_OK)
        return;
    Engine::SqlitePrefs::StatementHandle statement(raw);
    while (sqlite3_step(raw) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(raw, 1));
        // SQLite returns a null pointer for an SQL NULL, which std::string must not be built from.
        fnv.Text(key ? key : "");
        fnv.Text(value ? value : "");
    }
}

}  // namespace

StateSample SampleState(GameApp& app, bool keepObjects) {
    StateSample sample;
    Fnv fnv;
    Engine::World& world = app.world();
    for (int i = 0; i < world.sceneCount(); ++i) {
        Engine::Scene* scene = world.GetSceneAt(i);
        fnv.Text(scene->name());
        for (const auto& root : scene->RootObjects())
            HashObject(*root, scene->name() + ":", fnv, keepObjects ? &sample : nullptr);
        if (scene->container())
            if (auto* inventory = scene->container()->Resolve<Game::Scripts::IInventoryController>())
                for (const auto& [resource, count] : inventory->Items()) {
                    // An entry without a resource still adds an empty name and its count, so it
                    // affects the hash.
                    fnv.Text(resource ? resource->name : "");
                    fnv.Int(count);
                }
    }
    Game::Infrastructure::PlayerDataController data(app.prefs(), app.configs().inventory());
    fnv.Int(data.Money());
    HashPrefs(app.prefs(), fnv);
    sample.hash = fnv.value();
    return sample;
}

std::string HashLine(int64_t second, uint64_t hash) {
    char line[64];
    // Pads the hash to 16 digits: second 12 with hash 255 gives "t=12 hash=00000000000000ff".
    std::snprintf(line, sizeof line, "t=%" PRId64 " hash=%016" PRIx64, second, hash);
    return line;
}

std::vector<std::pair<int64_t, uint64_t>> ParseHashLines(const std::string& text) {
    std::vector<std::pair<int64_t, uint64_t>> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // The last line may lack a newline; `at` then moves past the end and the loop stops.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        long long second = 0;
        unsigned long long hash = 0;
        char tail = 0;
        // Exactly two conversions must succeed: a third means `tail` caught a character after the
        // hash, so the line is skipped.
        if (std::sscanf(line.c_str(), "t=%lld hash=%16llx%c", &second, &hash, &tail) == 2)
            out.emplace_back(second, static_cast<uint64_t>(hash));
    }
    return out;
}

}  // namespace App
