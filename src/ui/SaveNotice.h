#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class GameObject;
class Prefs;
}  // namespace Engine

namespace Game::UI {

// A small notice on the HUD while the save store cannot write (a full disk, a save folder that cannot be
// written): the game plays on with what it holds, and the player knows progress is not being kept.
// Sits on an object that stays active and shows or hides `notice` as the store's state changes.
class SaveNotice : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> notice;

    void VisitFields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Container& container) override;
    void Start() override { Update(); }
    void Update() override;

private:
    Engine::Prefs* prefs_ = nullptr;
};

}  // namespace Game::UI
