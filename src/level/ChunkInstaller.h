#pragma once

#include "engine/di/Installer.h"

// Gives a chunk object its own container offering the chunk's controller.
class ChunkInstaller : public Engine::ObjectInstaller {
public:
    void InstallBindings(Engine::Container& container) override;
};
