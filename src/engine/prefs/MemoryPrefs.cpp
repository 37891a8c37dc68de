/*
 * Keeps preferences in a map of integers and texts, with no file behind it. Reads settle a waiting
 * late string of their key first, writes and deletes drop it unasked, and Commit asks whatever
 * sources are left. ReserveString prepares text storage that Store takes over later.
 */
#include "engine/prefs/MemoryPrefs.h"

#include "engine/prefs/SavedValue.h"

namespace Engine {

MemoryPrefs::~MemoryPrefs() {
    late_.DropAll();
}

void MemoryPrefs::Store(const std::string& key, const std::string& value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        // Text over text keeps the old text's storage.
        it->second = value;
        return;
    }
    // The reserved string keeps its capacity through both moves, so a text that fits needs no new
    // character storage.
    if (auto room = room_.find(key); room != room_.end()) {
        std::string text = std::move(room->second);
        room_.erase(room);
        text.assign(value);
        values_.emplace(key, std::move(text));
        return;
    }
    values_.emplace(key, value);
}

void MemoryPrefs::ReserveString(const std::string& key, std::size_t bytes) {
    late_.Reserve(bytes);
    auto it = values_.find(key);
    std::string* text = it != values_.end() ? std::get_if<std::string>(&it->second) : nullptr;
    // An integer under the key keeps its kind: the room waits for a text.
    if (!text) text = &room_[key];
    if (bytes > text->capacity()) text->reserve(bytes);
}

void MemoryPrefs::Settle(const std::string& key) {
    late_.Settle(key, LateWriter());
}

bool MemoryPrefs::HasKey(const std::string& key) {
    Settle(key);
    return values_.contains(key);
}

// Text "3.5" gives 3, without a warning or a kept copy; text that is no number gives defaultValue.
int32_t MemoryPrefs::GetInt(const std::string& key, int32_t defaultValue) {
    Settle(key);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const int32_t* value = std::get_if<int32_t>(&it->second)) return *value;
    // As the file-backed store reads it: an integer in text form is that integer.
    return ReadIntFrom(std::string_view(std::get<std::string>(it->second))).value.value_or(defaultValue);
}

void MemoryPrefs::SetInt(const std::string& key, int32_t value) {
    // Without this, a waiting source would write over the integer at the next read or Commit.
    late_.Drop(key);
    values_.insert_or_assign(key, value);
}

std::string MemoryPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    Settle(key);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // An integer under the key is not turned into text: the caller gets defaultValue.
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : defaultValue;
}

void MemoryPrefs::SetString(const std::string& key, const std::string& value) {
    late_.Drop(key);
    Store(key, value);
}

void MemoryPrefs::DeleteKey(const std::string& key) {
    late_.Drop(key);
    values_.erase(key);
}

void MemoryPrefs::DeleteAll() {
    late_.DropAll();
    values_.clear();
    // Reserved room goes too, so a key has to be reserved again after this.
    room_.clear();
}

void MemoryPrefs::SetStringLater(const std::string& key, LateString& source) {
    late_.Hold(key, source, LateWriter());
}

void MemoryPrefs::SettleLateString(LateString& source) {
    late_.Settle(source, LateWriter());
}

void MemoryPrefs::Commit() {
    late_.SettleAll(LateWriter());
    // Counts the call even when no source was waiting.
    ++commits_;
}

}  // namespace Engine
