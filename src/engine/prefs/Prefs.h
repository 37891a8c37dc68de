#pragma once

#include <cstdint>
#include <string>

namespace Engine {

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

    // Makes every write since the last call durable, all together. The world calls it at the end of each
    // tick and on pause and quit; reads never wait for it.
    virtual void Commit() = 0;

    // False while writes do not reach the device (the disk is full, the save folder cannot be written):
    // the game keeps running on the values in memory and tells the player it cannot save.
    virtual bool CanSave() const { return true; }
};

}  // namespace Engine
