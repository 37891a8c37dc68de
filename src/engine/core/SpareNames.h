#pragma once

#include <string>
#include <string_view>

namespace Engine::SpareNames {

// Names too long for a string's own buffer ("Pickup Netherite") would take a heap block at every
// copy of their template. Destroyed objects give such names back, and the next copies are named
// in their storage. Main thread only, like the objects themselves.

// `text` as a string, in the storage of a name given back earlier when it needs more than the
// string's own buffer.
std::string Make(std::string_view text);
// Keeps a long name's storage for a later Make (a few dozen at most); short names are let go.
void GiveBack(std::string&& name) noexcept;

}  // namespace Engine::SpareNames
