/*
 * Binds the chunk controller on this installer's own game object into the chunk's container.
 */
#include "level/ChunkInstaller.h"

#include "engine/core/ComponentRegistry.h"
#include "level/ChunkController.h"

void ChunkInstaller::InstallBindings(Engine::Container& container) {
    container.BindFromSameObject<Game::Scripts::Chunk::ChunkController>(gameObject());
}

BLOCKSTEAD_COMPONENT(ChunkInstaller)
