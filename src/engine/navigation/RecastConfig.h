#pragma once

#include <Recast.h>

#include "engine/navigation/NavMeshWorld.h"

namespace Engine {

// Recast's settings for building a mesh from these: cell sizes, the agent in cells, region and
// polygon limits, detail sampling, and the grid over the ground and the band above it. The one
// source for NavMeshWorld's builds and for anything measured against them.
rcConfig RecastConfigFor(const NavMeshBuildSettings& settings);

}  // namespace Engine
