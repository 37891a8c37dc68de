#pragma once

namespace Render {

// What the last frame cost, for the benchmark and the debug overlay.
struct RenderStats {
    int drawCalls = 0;
    int instances = 0;  // mesh instances drawn (parts of rigs included)
    int culled = 0;     // instances outside the view
    int shadows = 0;
    int uiQuads = 0;
    int triangles = 0;
    void Reset() { *this = {}; }
};

}  // namespace Render
