/*
 * Exposes the tool kind and the detector as fields and, at start-up, searches up the hierarchy for
 * the damageable that holds the model, so the model must already be parented by then.
 */
#include "characters/ToolView.h"

#include "characters/DamageDetector.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

namespace Game::Scripts::InteractiveObjects {

void ToolView::VisitFields(Engine::FieldVisitor& v) {
    v("_type", _type)("detector", detector);
}

void ToolView::Start() {
    rootDamageble = GetComponentInParent<IDamageable>();
}

}  // namespace Game::Scripts::InteractiveObjects

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::InteractiveObjects::ToolView, ToolView)
