#pragma once

#include <functional>
#include <string_view>

namespace Quillfen::Conditions {

// Where the library's informational lines go. The library knows no engine, so the game points this
// at the engine log at start-up; until then lines go to stderr.
class ConditionLog {
public:
    using Sink = std::function<void(std::string_view)>;

    static void Info(std::string_view line);
    // Replaces the sink and returns the previous one; an empty sink restores stderr.
    static Sink SetSink(Sink sink);
};

}  // namespace Quillfen::Conditions
