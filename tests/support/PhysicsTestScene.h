#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"

// A bare world with one scene and its physics, for the engine's physics and navigation tests.
class PhysicsTestScene : public ::testing::Test {
protected:
    Engine::World world{1};
    Engine::Scene& scene = world.CreateScene("Test");
    Engine::PhysicsWorld& physics = world.Module<Engine::PhysicsWorld>();

    // A static box collider of the given size centred at `position`.
    Engine::BoxCollider& Wall(Engine::Vector3 position, Engine::Vector3 size) {
        Engine::GameObject& o = scene.CreateObject("Wall");
        o.transform().SetPosition(position);
        auto& box = o.AddComponent<Engine::BoxCollider>();
        box.size = size;
        return box;
    }
    // `n` frames of `seconds` each (the physics step by default).
    void Steps(int n, float seconds = 0.02f) {
        for (int i = 0; i < n; ++i) world.Tick(seconds);
    }
};
