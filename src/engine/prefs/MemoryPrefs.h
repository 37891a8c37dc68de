#pragma once

#include <map>
#include <string>
#include <variant>

#include "engine/prefs/LateStrings.h"
#include "engine/prefs/Prefs.h"

namespace Engine {

// Prefs that live as long as the object: for tests and headless runs that must leave nothing behind.
class MemoryPrefs final : public Prefs {
public:
    MemoryPrefs() = default;
    // Lets go of the sources still waiting: nothing of them would outlive the store anyway.
    ~MemoryPrefs() override;
    MemoryPrefs(const MemoryPrefs&) = delete;
    MemoryPrefs& operator=(const MemoryPrefs&) = delete;

    bool HasKey(const std::string& key) override;
    int32_t GetInt(const std::string& key, int32_t defaultValue = 0) override;
    void SetInt(const std::string& key, int32_t value) override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    void SetStringLater(const std::string& key, LateString& source) override;
    void SettleLateString(LateString& source) override;
    void ReserveString(const std::string& key, std::size_t bytes) override;
    void Commit() override;

    // How many times Commit() was called, so tests can see that the tick end reaches the store.
    int CommitCount() const { return commits_; }

private:
    void Settle(const std::string& key);
    void Store(const std::string& key, const std::string& value);
    // How a late value is written once its source gave it.
    auto LateWriter() {
        return [this](const std::string& key, const std::string& text) { Store(key, text); };
    }

    std::map<std::string, std::variant<int32_t, std::string>, std::less<>> values_;
    // Storage made for keys that hold no text yet (ReserveString), taken by their first write.
    std::map<std::string, std::string, std::less<>> room_;
    int commits_ = 0;
    LateStrings late_;
};

}  // namespace Engine
