/*
 * Gives stores that cannot wait a fallback: ask, save, then release at once.
 */
#include "engine/prefs/Prefs.h"

namespace Engine {

void Prefs::SetStringLater(const std::string& key, LateString& source) {
    std::string text;
    source.WriteLateString(text);
    SetString(key, text);
    source.LateStringReleased();
}

}  // namespace Engine
