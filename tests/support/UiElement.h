#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"

namespace TestSupport {

// A UI element whose rectangle is given in its parent's units from the parent's bottom-left corner:
// anchors and pivot at that corner, so the numbers read as they are set.
inline Engine::GameObject& PlaceElement(Engine::Scene& scene, std::string name, Engine::Transform& parent,
                                        float x, float y, float w, float h) {
    Engine::GameObject& o = scene.CreateObject(std::move(name), &parent);
    auto& rt = o.AddComponent<Engine::RectTransform>();
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({0, 0});
    rt.SetPivot({0, 0});
    rt.SetAnchoredPosition({x, y});
    rt.SetSizeDelta({w, h});
    return o;
}

}  // namespace TestSupport
