/*
 * Sizes an image's rectangle from the atlas sprite it names, and exposes its fields after those of
 * the base graphic.
 */
#include "engine/ui/Image.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteAtlas.h"

namespace Engine {

namespace {

// The constant exists for its initialiser, which registers the name of each ImageType value during
// static initialisation.
[[maybe_unused]] const bool registeredEnums = [] {
    EnumRegistry::Register(typeid(ImageType), EnumInfo{{{static_cast<int>(ImageType::Simple), "Simple"},
                                                        {static_cast<int>(ImageType::Sliced), "Sliced"}}});
    return true;
}();

}  // namespace

void Image::SetNativeSize() {
    RectTransform* rect = rectTransform();
    if (!rect) {
        Log::Warning("image " + gameObject().Path() + " has no RectTransform to size");
        return;
    }
    if (sprite_.empty()) return;
    // Looked up by name on each call, so the image keeps no pointer into the atlas; the first
    // lookup may load the sprite files.
    const Sprite* s = world().Module<SpriteAtlas>().Find(sprite_);
    if (!s) {
        Log::Warning("image " + gameObject().Path() + ": unknown sprite '" + sprite_ + "'");
        return;
    }
    rect->SetSizeDelta(s->NativeSize());
}

void Image::VisitFields(FieldVisitor& v) {
    Graphic::VisitFields(v);
    v("sprite", sprite_)("imageType", imageType_)("preserveAspect", preserveAspect_);
}

}  // namespace Engine

BLOCKSTEAD_COMPONENT_NAMED(Engine::Image, Image)
