#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Engine {

// A text value the store asks for only when it needs it (see Prefs::SetStringLater).
class LateString {
public:
    // Writes the value into `out`, which comes empty. Must not use the store that asks.
    virtual void WriteLateString(std::string& out) = 0;
    // The store holds this source under no key any more: its value was written, or the key was written
    // over, deleted or cleared. Called after WriteLateString when it was written.
    virtual void LateStringReleased() {}

protected:
    ~LateString() = default;
};

// Key-value store of 32-bit integers and strings that outlives the process. Main thread only.
// A value saved as another kind is read the way a player would expect rather than lost: an integer in
// text form reads as that integer, one beyond 32 bits clamps. What cannot be read gives the default, with
// a warning, and a store that keeps files keeps a copy of it under "<key>.bad" before anything overwrites it.
class Prefs {
public:
    virtual ~Prefs() = default;

    virtual bool HasKey(const std::string& key) = 0;
    virtual int32_t GetInt(const std::string& key, int32_t defaultValue = 0) = 0;
    virtual void SetInt(const std::string& key, int32_t value) = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;

    // `key` holds whatever `source` writes, asked for only when the key is next read or when Commit()
    // makes the tick's writes durable: a record rewritten with every unit mined is written out once a
    // tick instead. Writing or deleting the key, DeleteAll(), or the same source set under another key
    // (whose value is then asked for at once) ends the wait; the source is told when the store lets go
    // of it, and must live until then or settle first (SettleLateString). A store that cannot wait asks
    // at once.
    virtual void SetStringLater(const std::string& key, LateString& source);
    // Asks `source` for its value now, when the store is holding it.
    virtual void SettleLateString(LateString& source) { (void)source; }

    // `key`'s text is expected to grow to about `bytes`: the store makes its storage for that text now,
    // so that later writes up to that size (and the late values written for it) need none. Changes no
    // value and writes nothing; a store without copies of its own ignores it.
    virtual void ReserveString(const std::string& key, std::size_t bytes) {
        (void)key;
        (void)bytes;
    }

    // Makes every write since the last call durable, all together. The world calls it at the end of each
    // tick and on pause and quit; reads never wait for it.
    virtual void Commit() = 0;

    // False while writes do not reach the device (the disk is full, the save folder cannot be written):
    // the game keeps running on the values in memory and tells the player it cannot save.
    virtual bool CanSave() const { return true; }
};

}  // namespace Engine
