/*
 * Announces the chunk through the level events on start and, when the chunk is completed, runs the
 * attached callbacks in list order, skipping empty ones.
 */
#include "level/ChunkController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/di/Container.h"

namespace Game::Scripts::Chunk {

void ChunkController::Inject(Engine::Container& container) {
    _levelEvents = container.Resolve<Harrowmede::Infrastructure::LevelEvents>();
}

void ChunkController::Start() {
    if (_levelEvents) _levelEvents->OnChunkActivate().OnNext();
}

// The list is not cleared, so a second call runs the callbacks again.
void ChunkController::CompleteChunk() {
    // By index: a callback may add another, which then runs too.
    for (std::size_t i = 0; i < onChunkMissionsComplete.size(); ++i)
        if (onChunkMissionsComplete[i]) onChunkMissionsComplete[i]();
}

}  // namespace Game::Scripts::Chunk

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::Chunk::ChunkController, ChunkController)
