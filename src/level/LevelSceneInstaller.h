#pragma once

#include "engine/core/Fields.h"
#include "engine/di/Installer.h"

// Wires one level scene: its player, markers, camera, spawners and factories, and its props. A new
// level scene gets new ones; the main scene's services stay the same.
class LevelSceneInstaller : public Engine::MonoInstaller {
public:
    // The enemy template (a character) and the hired worker's template.
    Engine::PrefabRef enemyPrefab;
    Engine::PrefabRef helperPrefab;

    void VisitFields(Engine::FieldVisitor& v) override {
        v("enemyPrefab", enemyPrefab)("helperPrefab", helperPrefab);
    }
    void InstallBindings(Engine::Container& container) override;
};
