#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine
namespace Game::Scripts::InteractiveObjects {
struct CraftResource;
}

namespace Game::UI {

// One resource counter of the HUD: the resource's icon and how many units the player carries.
// Display only: it takes no touches.
class UIResourceCell : public Engine::Component {
public:
    Engine::Ref<Engine::Text> numberOfItems;
    Engine::Ref<Engine::Image> icon;

    // Hides the cell's object.
    void ClearForResourceCell();
    // Shows the cell with the resource's icon and the count in plain decimal.
    void Fill(const Scripts::InteractiveObjects::CraftResource* item, int number);

    void VisitFields(Engine::FieldVisitor& v) override;
};

}  // namespace Game::UI
