/*
 * Checks that the HUD's save notice is up exactly while the preferences store reports that it
 * cannot save. The test binds its own in-memory store, creates the HUD, then flips the store's
 * flag both ways and lets frames pass before each look at the panel.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "ui/SaveNotice.h"
#include "ui/ScreensTestWorld.h"
#include "ui/UIHUD.h"

namespace {

// A store whose device can be made to refuse writes.
class DeviceStore final : public Engine::Prefs {
public:
    // Changes only what CanSave reports: SetInt still stores its value while this is set.
    bool full = false;
    bool HasKey(const std::string& key) override { return ints_.contains(key); }
    int32_t GetInt(const std::string& key, int32_t d) override { return ints_.contains(key) ? ints_[key] : d; }
    void SetInt(const std::string& key, int32_t v) override { ints_[key] = v; }
    std::string GetString(const std::string&, const std::string& d) override { return d; }
    void SetString(const std::string&, const std::string&) override {}
    void DeleteKey(const std::string& key) override { ints_.erase(key); }
    void DeleteAll() override { ints_.clear(); }
    void Commit() override {}
    bool CanSave() const override { return !full; }

private:
    std::map<std::string, int32_t> ints_;
};

class SaveNoticeTest : public ::testing::Test, public ScreensTest::ScreensTestWorld {};

TEST_F(SaveNoticeTest, TheHudSaysWhileTheStoreCannotSaveAndNotOtherwise) {
    DeviceStore store;
    // Bound before Screen makes the HUD and runs its first frame, so the screen starts with this
    // store in place.
    game.world.ProjectContainer().BindInstance<Engine::Prefs>(store);
    auto& hud = Screen<Game::UI::UIHUD>("ui/UIHUD");
    Engine::GameObject* notice = hud.gameObject().Find("Safe Area/Save Notice/Panel");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(At<Engine::Text>(hud, "Safe Area/Save Notice/Panel/Text").text(), "Cannot save until space is freed");
    EXPECT_FALSE(notice->activeSelf());

    store.full = true;
    // Six frames at 60 a second, the time the notice has to follow the flag.
    Seconds(0.1f);
    EXPECT_TRUE(notice->activeSelf());
    store.full = false;
    Seconds(0.1f);
    EXPECT_FALSE(notice->activeSelf());
}

}  // namespace
