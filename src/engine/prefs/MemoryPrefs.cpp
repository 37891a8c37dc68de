#include "engine/prefs/MemoryPrefs.h"

#include "engine/prefs/SavedValue.h"

namespace Engine {

bool MemoryPrefs::HasKey(const std::string& key) {
    return values_.contains(key);
}

int32_t MemoryPrefs::GetInt(const std::string& key, int32_t defaultValue) {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const int32_t* value = std::get_if<int32_t>(&it->second)) return *value;
    // As the file-backed store reads it: an integer in text form is that integer.
    return ReadIntFrom(std::string_view(std::get<std::string>(it->second))).value.value_or(defaultValue);
}

void MemoryPrefs::SetInt(const std::string& key, int32_t value) {
    values_.insert_or_assign(key, value);
}

std::string MemoryPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : defaultValue;
}

void MemoryPrefs::SetString(const std::string& key, const std::string& value) {
    values_.insert_or_assign(key, value);
}

void MemoryPrefs::DeleteKey(const std::string& key) {
    values_.erase(key);
}

void MemoryPrefs::DeleteAll() {
    values_.clear();
}

void MemoryPrefs::Commit() {
    ++commits_;
}

}  // namespace Engine
