#pragma once

#include <string>
#include <vector>

namespace App {

// The whole program after argv: parse the options, start the game, run it in the window or headless.
// Returns the process exit code (2 for a bad command line, 1 when the game could not start or run).
int RunApp(const std::vector<std::string>& args);

}  // namespace App
