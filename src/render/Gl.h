#pragma once

// OpenGL ES 3.0 through the system's GLESv2 library, the same API the Android build will use.
#include <GLES3/gl3.h>

#include <string>

namespace Render {

// The first GL error since the last call, as text ("" when none).
std::string GlError();

}  // namespace Render
