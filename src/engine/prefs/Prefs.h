#pragma once

#include <cstdint>
#include <string>

namespace Engine {

// Key-value store of 32-bit integers and strings that outlives the process. Integers and strings are
// separate kinds: reading a key as the other kind gives the default. Main thread only.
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
};

}  // namespace Engine
