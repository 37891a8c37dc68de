#include "engine/ui/HorizontalLayoutGroup.h"

#include <algorithm>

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
    Transform& t = transform();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i).gameObject();
        if (!child.activeSelf() || child.IsDestroying()) continue;
        if (auto* rect = child.GetComponent<RectTransform>()) row.push_back(rect);
    }
    const float width = own->rectSize().x;
    float top = 0.f;  // how far below the top edge the current line starts
    for (std::size_t start = 0; start < row.size();) {
        // The line takes children while they fit; a lone child wider than the row still gets one.
        float total = row[start]->rectSize().x;
        float height = row[start]->rectSize().y;
        std::size_t end = start + 1;
        for (; end < row.size(); ++end) {
            const Vector2 size = row[end]->rectSize();
            if (wrap && total + spacing + size.x > width) break;
            total += spacing + size.x;
            height = std::max(height, size.y);
        }
        float x = (width - total) * childAlignment;
        for (std::size_t i = start; i < end; ++i) {
            RectTransform* rect = row[i];
            const Vector2 size = rect->rectSize();
            const Vector2 pivot = rect->pivot();
            // Unwrapped, the one line is centred in the row's height; wrapped, lines hang from the top.
            const float anchorY = wrap ? 1.f : 0.5f;
            const float centreY = wrap ? -(top + height / 2.f) : 0.f;
            rect->SetAnchorMin({0.f, anchorY});
            rect->SetAnchorMax({0.f, anchorY});
            rect->SetSizeDelta(size);
            rect->SetAnchoredPosition({x + size.x * pivot.x, centreY + size.y * (pivot.y - 0.5f)});
            x += size.x + spacing;
        }
        top += height + spacing;
        start = end;
    }
}

void HorizontalLayoutGroup::VisitFields(FieldVisitor& v) {
    v("spacing", spacing)("childAlignment", childAlignment)("wrap", wrap);
}

}  // namespace Engine

BLOCKSTEAD_COMPONENT_NAMED(Engine::HorizontalLayoutGroup, HorizontalLayoutGroup)
