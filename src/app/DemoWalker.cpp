#include <cmath>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace App {

// Walks its object round a circle and says so once a second: the demo scene's sign of life.
class DemoWalker : public Engine::Component {
public:
    float radius = 3.f;
    float speed = 1.f;

    void VisitFields(Engine::FieldVisitor& v) override { v("radius", radius)("speed", speed); }
    void Start() override {
        InvokeRepeating(1.f, 1.f, [this] {
            Engine::Vector3 p = transform().position();
            Engine::Log::Info("\"" + gameObject().name() + "\" walks at (" + std::to_string(p.x) + ", " +
                              std::to_string(p.z) + ")");
        });
    }
    void Update() override {
        angle_ += speed * world().deltaTime();
        transform().SetPosition({radius * std::cos(angle_), 0, radius * std::sin(angle_)});
        // Face along the path, so the rig's walk reads as walking forward.
        float s = speed >= 0 ? 1.f : -1.f;
        transform().SetRotation(
            Engine::Quaternion::LookRotation({-std::sin(angle_) * s, 0, std::cos(angle_) * s}));
    }

private:
    float angle_ = 0;
};

}  // namespace App

BLOCKSTEAD_COMPONENT_NAMED(App::DemoWalker, DemoWalker)
