#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"

namespace Engine {

// The values a store is waiting to ask for (Prefs::SetStringLater), kept beside its own. `write(key,
// text)` is how the store writes a value once it has it. Holding, asking and letting go allocate nothing
// once the first few keys were held.
class LateStrings {
public:
    bool empty() const { return held_ == 0; }

    // Room for a late value of `bytes`, so asking a source for one that size needs no new storage.
    void Reserve(std::size_t bytes) {
        if (bytes > text_.capacity()) text_.reserve(bytes);
    }

    template <class Write>
    void Hold(const std::string& key, LateString& source, Write&& write) {
        Entry* free = nullptr;
        for (Entry& e : entries_) {
            if (e.source == &source) {
                if (e.key == key) return;
                // Moving to another key: what it holds now belongs under the old one. It stays held.
                WriteOut(e, write, false);
            } else if (e.source && e.key == key) {
                Release(e);
            }
            if (!e.source && !free) free = &e;
        }
        if (!free) free = &entries_.emplace_back();
        free->key.assign(key);
        free->source = &source;
        ++held_;
    }

    // Asks for `key`'s value if it is held.
    template <class Write>
    void Settle(const std::string& key, Write&& write) {
        if (held_ == 0) return;
        for (Entry& e : entries_)
            if (e.source && e.key == key) WriteOut(e, write);
    }
    template <class Write>
    void Settle(const LateString& source, Write&& write) {
        if (held_ == 0) return;
        for (Entry& e : entries_)
            if (e.source == &source) WriteOut(e, write);
    }
    template <class Write>
    void SettleAll(Write&& write) {
        if (held_ == 0) return;
        for (Entry& e : entries_)
            if (e.source) WriteOut(e, write);
    }

    // `key` is written over or deleted: its source is let go unasked.
    void Drop(const std::string& key) {
        if (held_ == 0) return;
        for (Entry& e : entries_)
            if (e.source && e.key == key) Release(e);
    }
    void DropAll() {
        if (held_ == 0) return;
        for (Entry& e : entries_)
            if (e.source) Release(e);
    }

private:
    // A slot without a source is free; its key keeps its storage for the next one.
    struct Entry {
        std::string key;
        LateString* source = nullptr;
    };

    template <class Write>
    void WriteOut(Entry& e, Write& write, bool release = true) {
        LateString* source = e.source;
        e.source = nullptr;
        --held_;
        text_.clear();
        source->WriteLateString(text_);
        write(e.key, text_);
        if (release) source->LateStringReleased();
    }
    void Release(Entry& e) {
        LateString* source = e.source;
        e.source = nullptr;
        --held_;
        source->LateStringReleased();
    }

    std::vector<Entry> entries_;
    std::size_t held_ = 0;
    std::string text_;
};

}  // namespace Engine
