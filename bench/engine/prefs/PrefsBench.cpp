// Cost of the preferences store as the game uses it: a handful of writes per tick, one commit at its end,
// and reads that always go to the store.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/SqlitePrefs.h"

namespace {

namespace fs = std::filesystem;

struct BenchStore {
    BenchStore() {
        std::string pattern = (fs::temp_directory_path() / "blockstead-prefs-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir = pattern;
        prefs = Engine::SqlitePrefs::Open(dir / "prefs.db");
    }
    ~BenchStore() {
        prefs.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    std::unique_ptr<Engine::SqlitePrefs> prefs;
};

// One tick: `range(0)` integer writes, then the end-of-tick commit (one sync).
void BM_SqlitePrefsTick(benchmark::State& state) {
    BenchStore store;
    const int writes = static_cast<int>(state.range(0));
    int32_t money = 0;
    for (auto _ : state) {
        for (int i = 0; i < writes; ++i) store.prefs->SetInt("Money", ++money);
        store.prefs->Commit();
    }
    state.SetItemsProcessed(state.iterations() * writes);
}
BENCHMARK(BM_SqlitePrefsTick)->Arg(0)->Arg(1)->Arg(10)->Arg(100);

// The inventory's save: a ~2 KB JSON string, committed at the tick's end.
void BM_SqlitePrefsSaveInventory(benchmark::State& state) {
    BenchStore store;
    std::string json = R"({"items":[)";
    for (int i = 0; i < 500; ++i) json += (i ? ",0" : "0");
    json += R"(],"tools":[1,2],"armor":[],"currentTool":1})";
    int round = 0;
    for (auto _ : state) {
        // A changed value each time: SQLite skips rewriting a row whose bytes did not change.
        json[10] = static_cast<char>('0' + (++round % 10));
        store.prefs->SetString("InventoryData0", json);
        store.prefs->Commit();
    }
}
BENCHMARK(BM_SqlitePrefsSaveInventory);

void BM_SqlitePrefsGetInt(benchmark::State& state) {
    BenchStore store;
    store.prefs->SetInt("Money", 123);
    store.prefs->Commit();
    for (auto _ : state) benchmark::DoNotOptimize(store.prefs->GetInt("Money"));
}
BENCHMARK(BM_SqlitePrefsGetInt);

void BM_MemoryPrefsGetInt(benchmark::State& state) {
    Engine::MemoryPrefs prefs;
    prefs.SetInt("Money", 123);
    for (auto _ : state) benchmark::DoNotOptimize(prefs.GetInt("Money"));
}
BENCHMARK(BM_MemoryPrefsGetInt);

}  // namespace

namespace {

// Opening a save of a played game at start: the checks, the switch to WAL, the trial write.
void BM_SqlitePrefsOpen(benchmark::State& state) {
    BenchStore store;
    for (int i = 0; i < 60; ++i) store.prefs->SetString("Key" + std::to_string(i), std::string(100, 'v'));
    store.prefs->SetInt("Money", 500);
    store.prefs->Commit();
    const fs::path file = store.prefs->File();
    store.prefs.reset();
    for (auto _ : state) benchmark::DoNotOptimize(Engine::SqlitePrefs::Open(file));
}
BENCHMARK(BM_SqlitePrefsOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
