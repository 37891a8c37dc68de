#include "characters/ToolView.h"

#include "characters/DamageDetector.h"
#include "engine/ComponentRegistry.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"

namespace Game::Scripts::InteractiveObjects {

void ToolView::VisitFields(Engine::FieldVisitor& v) {
    v("_type", _type)("detector", detector);
}

void ToolView::Start() {
    rootDamageble = GetComponentInParent<IDamageable>();
}

}  // namespace Game::Scripts::InteractiveObjects

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::InteractiveObjects::ToolView, ToolView)
