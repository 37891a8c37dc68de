/*
 * Loads a menu written as scene JSON and checks that the components end up as if they had been set
 * up in code. The text goes to a scratch folder, Assets is pointed there and made the scene
 * source, and a tick completes the load. The checks then cover plain fields, references given as
 * object paths, and state that follows from several fields together.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/Assets.h"
#include "engine/input/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/ScratchDir.h"

using namespace Engine;

namespace {

// Some values are chosen to need work on loading: the slider's 100 lies above its maximum of 40,
// its fillRect names a child, and the button's targetGraphic names the object it sits on.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "RectTransform"},
      {"type": "Canvas", "scaleMode": "ScaleWithScreenSize", "referenceResolution": [720, 1280], "sortingOrder": 2}],
   "children": [
    {"name": "Screen", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "CanvasGroup", "alpha": 0.5, "interactable": false, "blocksRaycasts": false}],
     "children": [
      {"name": "Close", "components": [
          {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
           "anchoredPosition": [-10, -10], "sizeDelta": [80, 80]},
          {"type": "Image", "sprite": "button", "imageType": "Sliced", "color": [1, 0.5, 0.5, 1]},
          {"type": "Button", "interactable": false, "targetGraphic": "Canvas/Screen/Close"}],
       "children": [
        {"name": "Label", "components": [{"type": "RectTransform"},
            {"type": "Text", "text": "X", "fontSize": 40, "alignment": "UpperLeft"}]}]},
      {"name": "Timer", "components": [{"type": "RectTransform"},
          {"type": "Slider", "maxValue": 40, "value": 100, "fillRect": "Canvas/Screen/Timer/Fill"}],
       "children": [{"name": "Fill", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}]}
]})";

TEST(UIAuthoringTest, ScreensAreAuthoredInSceneData) {
    ScratchDir scratch{"blockstead-ui"};
    const auto dir = scratch.path();
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "menu.json") << kScene;
    {
        // The inner block ends the world's life before the folder it reads from is removed.
        World world;
        // Twice the reference resolution, so one layout unit is 2 px in the checks below.
        Screen::Of(world).SetSize(1440, 2560);
        world.Module<Assets>().SetRoot(dir);
        // Must come before the load, which finds "menu" through this source.
        world.Module<Assets>().UseAsSceneSource();
        auto load = world.LoadSceneAsync("menu");
        world.Tick(0.02f);
        // Stops here on a failed load, since the checks below follow pointers into the scene.
        ASSERT_TRUE(load->isDone && !load->failed) << load->error;
        Scene& scene = *load->scene;

        EXPECT_EQ(scene.Find("Canvas")->GetComponent<Canvas>()->sortingOrder(), 2);
        GameObject& close = *scene.Find("Canvas/Screen/Close");
        const Rect r = close.GetComponent<RectTransform>()->screenRect();
        // The pivot is the top right corner: 10 units of offset are 20 px and 80 units of size are
        // 160.
        EXPECT_FLOAT_EQ(r.x, 1440 - 20 - 160);
        EXPECT_FLOAT_EQ(r.y, 2560 - 20 - 160);
        auto* image = close.GetComponent<Image>();
        EXPECT_EQ(image->sprite(), "button");
        EXPECT_EQ(image->imageType(), ImageType::Sliced);
        auto* button = close.GetComponent<Button>();
        // The path is resolved to the Image on that object, not to the object itself.
        EXPECT_EQ(button->targetGraphic(), image);
        // The tint is already there after loading, without a pointer event to trigger it.
        EXPECT_EQ(image->tint(), Button::kDisabledTint);
        // The button has no group of its own; the half alpha comes from the Screen object above
        // it.
        EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(close), 0.5f);
        // Refused twice over: by the button's own flag and by the group above it.
        EXPECT_FALSE(button->IsInteractable());
        EXPECT_EQ(scene.Find("Canvas/Screen/Close/Label")->GetComponent<Text>()->alignment(),
                  TextAnchor::UpperLeft);

        auto* timer = scene.Find("Canvas/Screen/Timer")->GetComponent<Slider>();
        // Clamped to the authored maximum, as a call to SetValue() would be.
        EXPECT_FLOAT_EQ(timer->value(), 40);
        // A full slider, 40 of 40, stretches the fill to the far end, so the reference was in
        // place when the value was applied.
        EXPECT_FLOAT_EQ(timer->fillRect()->anchorMax().x, 1);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
