#pragma once

// Moved to the ground floor, where buildings and other game areas can reach it.
#include "game/ISceneController.h"
