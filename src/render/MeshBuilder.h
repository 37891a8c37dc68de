#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace Render {

// Which texture of a material a face shows.
enum class FaceKind : int { Side = 0, Top = 1, Front = 2 };

struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];  // 0..1 across the face, v down from the face's top edge
    float face;   // FaceKind
    float edge;   // 1 where the face's border is outlined (blocks), 0 for round shapes
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
};

// The built-in low-poly meshes, unit sized and centred on the origin, flat shaded (every face
// has its own vertices). Triangles wind counter-clockwise around their outward normal as plain
// numbers; the world is left-handed, so the renderer treats clockwise on screen as front.
class MeshBuilder {
public:
    // "box", "cylinder", "cone", "sphere", "plane", "wedge", "pyramid"; an unknown name gives a box.
    static MeshData Build(const std::string& name);
    static MeshData Box();
    static MeshData Cylinder(int segments = 10);
    static MeshData Cone(int segments = 10);
    static MeshData Sphere();
    static MeshData Plane();
    static MeshData Wedge();
    static MeshData Pyramid();
};

}  // namespace Render
