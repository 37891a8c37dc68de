#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class Transform;
}

namespace Game::Scripts::Character {

// The player's transform as a detection volume sees it: a checked handle, which also keeps a copy
// of itself with the one enemy that watches the volume, so that a wandering enemy reads nothing of
// the volume on its frames. Every write goes through here and keeps the copy current.
class SeenPlayer {
public:
    SeenPlayer() = default;
    SeenPlayer(const SeenPlayer&) = delete;
    SeenPlayer& operator=(const SeenPlayer&) = delete;

    Engine::Transform* Get() const { return ref_.Get(); }
    Engine::Transform* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    SeenPlayer& operator=(Engine::Transform* target) {
        ref_ = target;
        Publish();
        return *this;
    }
    void Reset() {
        ref_.Reset();
        Publish();
    }

private:
    friend class TargetDetector;
    void Publish() const {
        if (copy_ && copyOwner_.Alive()) *copy_ = ref_;
    }

    Engine::Ref<Engine::Transform> ref_;
    Engine::Ref<Engine::Transform>* copy_ = nullptr;
    Engine::LifeHandle copyOwner_;
};

// The trigger volume round an enemy that notices the player: `player` is the player's transform while
// the player is inside, none otherwise.
class TargetDetector : public Engine::Component {
public:
    SeenPlayer player;
    // The layers this volume's own layer meets at all (a mask; all by default). A horde's volumes see
    // only the player's layer, so they never pair with each other or the ground. Ignored on Default.
    int detectLayers = -1;

    ~TargetDetector() override;

    // Keeps `copy` equal to `player` from now on, for as long as `owner` lives, and empties it when
    // this volume goes. One owner at a time: false, and nothing kept, while another live one has it.
    bool MirrorPlayer(const Engine::Object& owner, Engine::Ref<Engine::Transform>& copy);
    void StopMirror(const Engine::Object& owner);

    void VisitFields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
};

}  // namespace Game::Scripts::Character
