/*
 * Draws one item as an icon with an optional number, and lets the icon's colour tell its state.
 * The Fill overloads go through ShowIcon and ShowNumber, and the one that takes a verdict can also
 * start a colour tween owned by this component. Since that tween outlives the call, it reaches the
 * image through a Ref, and OnDestroy kills it.
 */
#include "crafting/DragItem.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace Game::Scripts::UI {

// Also wakes the item's own object, which a cell may have switched off, as DraggableCell::Clear
// does.
void DragItem::ShowIcon(const std::string& sprite) {
    gameObject().SetActive(true);
    if (Engine::Image* i = icon.Get()) {
        i->SetSprite(sprite);
        i->gameObject().SetActive(true);
    }
}

void DragItem::ShowNumber(bool shown) {
    if (Engine::Text* t = numberOfRes.Get()) t->gameObject().SetActive(shown);
}

void DragItem::SetIconColor(Engine::Color c) {
    if (Engine::Image* i = icon.Get()) i->SetColor(c);
}

void DragItem::Fill(const InteractiveObjects::CraftResource* res, int number, DragStates state) {
    ShowIcon(res ? res->Icon : std::string());
    if (Engine::Text* t = numberOfRes.Get()) t->SetText(std::to_string(number));
    ShowNumber(true);
    // Without a verdict the icon keeps its present colour, so the one set by Deactivate stays
    // until Activate.
    if (state == DragStates::None) return;

    Engine::Ref<Engine::Image> image = icon;
    if (!image) return;
    // A newer verdict takes over from one still running on this item.
    world().Tweens().KillAll(this);
    // A bad verdict starts half transparent: an opaque white icon jumps to (1, 1, 1, 0.5) and then
    // runs to (1, 0, 0, 0.7) within one second.
    if (state == DragStates::Bad) {
        Engine::Color c = image->color();
        c.a = 0.5f;
        image->SetColor(c);
    }
    const Engine::Color end = state == DragStates::Good ? kGoodColor : kBadColor;
    auto tween = world()
                     .Tweens()
                     .To<Engine::Color>(
                         this, [image] { return image ? image->color() : Engine::Color{}; },
                         [image](Engine::Color c) {
                             if (image) image->SetColor(c);
                         },
                         end, kVerdictSeconds)
                     .SetEase(Engine::Ease::InOutBounce);
    // A good verdict has no completion step, so that item stays, tinted with kGoodColor.
    if (state == DragStates::Bad) {
        Engine::Ref<Engine::GameObject> self(&gameObject());
        tween.OnComplete([self] {
            if (Engine::GameObject* o = self.Get()) o->world().Destroy(*o);
        });
    }
}

void DragItem::Fill(const Craft::Tool* tool) {
    ShowIcon(tool ? tool->icon : std::string());
    ShowNumber(false);
}

void DragItem::Fill(const Craft::Armor* armor) {
    ShowIcon(armor ? armor->icon : std::string());
    ShowNumber(false);
}

void DragItem::Fill(const InteractiveObjects::CraftResource* res) {
    ShowIcon(res ? res->Icon : std::string());
    ShowNumber(false);
}

// Replaces the whole colour, not just the alpha, so an earlier tint is lost.
void DragItem::SetTransperency() {
    SetIconColor(kSeeThrough);
}

void DragItem::Deactivate() {
    ShowNumber(false);
    SetIconColor(disableColor);
}

void DragItem::Activate() {
    ShowNumber(true);
    SetIconColor({1, 1, 1, 1});
}

void DragItem::OnDestroy() {
    world().Tweens().KillAll(this);
}

void DragItem::VisitFields(Engine::FieldVisitor& v) {
    v("numberOfRes", numberOfRes)("icon", icon)("disableColor", disableColor);
}

}  // namespace Game::Scripts::UI

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::UI::DragItem, DragItem)
