#pragma once

#include "app/GameApp.h"

namespace App {

// Runs the game without a window at a fixed 60 Hz step, for --seconds or --frames (else as long as
// the --script takes, else five seconds), feeding the script's inputs before each frame. With --report
// prints what happened as JSON on stdout, with --list-ui the UI on screen. Returns the process exit
// code: non-zero, with a message on stderr, when the script or a scene cannot be loaded or a script
// command cannot run.
int RunHeadless(GameApp& app);

}  // namespace App
