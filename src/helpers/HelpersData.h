#pragma once

#include <string>
#include <vector>

namespace Game::Scripts::InteractiveObjects {

// The hired helpers of one level, in hiring order: each entry names the craft resource the helper
// works on. Saved as compact JSON with one member, e.g. {"helpers":["Wood","Wood","Rock"]}.
struct HelpersData {
    std::vector<std::string> helpers;

    std::string ToJson() const;

    // Reads a saved record. An empty text is an empty record. Text that is not such a record gives
    // an empty record and false; entries that are not strings are skipped (the count goes to
    // `skipped`) and the rest is kept.
    static bool FromJson(const std::string& text, HelpersData& out, int& skipped);
};

}  // namespace Game::Scripts::InteractiveObjects
