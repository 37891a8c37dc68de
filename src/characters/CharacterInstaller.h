#pragma once

#include "engine/di/Installer.h"

// A character's own container, for its hand and swing: the tool controller, the damage detectors and
// the weapon trails found on the character or below it.
class CharacterInstaller : public Engine::ObjectInstaller {
public:
    void InstallBindings(Engine::Container& container) override;
};
