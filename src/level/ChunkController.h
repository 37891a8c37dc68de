#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "game/LevelEvents.h"

namespace Game::Scripts::Chunk {

// Marks a section of a level scene: announces itself when it first becomes active and runs the
// callbacks attached to it when its missions are complete.
class ChunkController : public Engine::Component {
public:
    // Run by CompleteChunk, in order. Level set-up code adds to it.
    std::vector<std::function<void()>> onChunkMissionsComplete;

    void Inject(Engine::Container& container) override;
    void Start() override;

    void CompleteChunk();

private:
    Harrowmede::Infrastructure::LevelEvents* _levelEvents = nullptr;
};

}  // namespace Game::Scripts::Chunk
