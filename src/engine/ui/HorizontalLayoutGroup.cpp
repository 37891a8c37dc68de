#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void HorizontalLayoutGroup::Arrange() {
    const RectTransform* own = GetComponent<RectTransform>();
    if (!own) return;
    std::vector<RectTransform*>& row = row_;
    row.clear();
    float total = 0.f;
    Transform& t = transform();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i).gameObject();
        if (!child.activeSelf() || child.IsDestroying()) continue;
        if (auto* rect = child.GetComponent<RectTransform>()) {
            total += (row.empty() ? 0.f : spacing) + rect->rectSize().x;
            row.push_back(rect);
        }
    }
    float x = (own->rectSize().x - total) * childAlignment;
    for (RectTransform* rect : row) {
        const Vector2 size = rect->rectSize();
        rect->SetAnchorMin({0.f, 0.5f});
        rect->SetAnchorMax({0.f, 0.5f});
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition({x + size.x * rect->pivot().x, size.y * (rect->pivot().y - 0.5f)});
        x += size.x + spacing;
    }
}

void HorizontalLayoutGroup::VisitFields(FieldVisitor& v) {
    v("spacing", spacing)("childAlignment", childAlignment);
}

}  // namespace Engine

BLOCKSTEAD_COMPONENT_NAMED(Engine::HorizontalLayoutGroup, HorizontalLayoutGroup)
