#pragma once

#include "app/GameApp.h"

namespace App {

// Runs the game without a window at a fixed 60 Hz step. Returns the process exit code.
int RunHeadless(GameApp& app);

}  // namespace App
