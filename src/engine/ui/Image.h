#pragma once

#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"

namespace Engine {

enum class ImageType {
    // The sprite stretched over the rectangle.
    Simple,
    // Nine-slice: the sprite's borders keep their size, the middle stretches.
    Sliced,
};

// Draws a sprite from the sprite atlas, tinted by its colour; with no sprite, a plain rectangle of
// its colour. The model holds the sprite's name only; the renderer owns the textures.
class Image final : public Graphic {
public:
    Image() : Graphic(true) {}

    const std::string& sprite() const { return sprite_; }
    void SetSprite(std::string_view name) { sprite_ = name; }
    // Authored as "imageType": "type" names the component in authored data.
    ImageType imageType() const { return imageType_; }
    void SetImageType(ImageType type) { imageType_ = type; }
    // Draws the sprite at its own aspect ratio, centred in the rectangle.
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool value) { preserveAspect_ = value; }

    // Sizes the rectangle to the sprite's pixels times its atlas scale. Without a sprite, or with
    // one the atlas does not know, the size stays and a warning names the image.
    void SetNativeSize();

    void VisitFields(FieldVisitor& v) override;

private:
    std::string sprite_;
    ImageType imageType_ = ImageType::Simple;
    bool preserveAspect_ = false;
};

}  // namespace Engine
