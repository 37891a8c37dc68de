#pragma once

#include <cstdint>

#include "data/Armor.h"
#include "data/CraftResource.h"
#include "data/Tool.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Game::Scripts::UI {

// The verdict shown on a resource placed on a workbench.
enum class DragStates : int32_t { None = 0, Good = 1, Bad = 2 };

// The look of one item inside any cell: its icon, whose colour carries the item's state, and a
// number (a count or a price). It also plays the workbench's verdicts.
class DragItem : public Engine::Component {
public:
    static constexpr float kVerdictSeconds = 1.f;
    static constexpr Engine::Color kGoodColor{0, 1, 0, 0.7f};
    static constexpr Engine::Color kBadColor{1, 0, 0, 0.7f};
    static constexpr Engine::Color kSeeThrough{1, 1, 1, 0.5f};

    Engine::Ref<Engine::Text> numberOfRes;
    Engine::Ref<Engine::Image> icon;
    Engine::Color disableColor{0.35f, 0.35f, 0.35f, 1.f};

    // Shows the resource with a number, then plays the verdict (a bad one ends with the item gone).
    void Fill(const InteractiveObjects::CraftResource* res, int number, DragStates state);
    // Shows the item's icon without a number.
    void Fill(const Craft::Tool* tool);
    void Fill(const Craft::Armor* armor);
    void Fill(const InteractiveObjects::CraftResource* res);

    // The misspelt name is the one other code and the tutorial know.
    void SetTransperency();
    void Deactivate();
    void Activate();

    void OnDestroy() override;
    void VisitFields(Engine::FieldVisitor& v) override;

private:
    void ShowIcon(const std::string& sprite);
    void ShowNumber(bool shown);
    void SetIconColor(Engine::Color c);
};

}  // namespace Game::Scripts::UI
