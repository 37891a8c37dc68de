#pragma once

#include "app/GameApp.h"

namespace App {

// Runs the game in an SDL window with the OpenGL ES renderer until the window closes. With
// --screenshot it renders --frames frames (offscreen when there is no display) and writes a PNG.
// Returns the process exit code.
int RunDesktop(GameApp& app);

}  // namespace App
