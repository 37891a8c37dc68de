#include "app/bot/BalanceLog.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/GameApp.h"
#include "characters/CharacterController.h"
#include "characters/PlayerController.h"
#include "data/ConfigSet.h"
#include "data/IInventoryController.h"
#include "data/PlayerDataController.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/prefs/SqlitePrefs.h"
#include "game/Building.h"

#if defined(BLOCKSTEAD_HAS_RENDER)
#include "render/ImageFile.h"
#include "render/PixelImage.h"
#endif

namespace App {
namespace {

using Json = nlohmann::ordered_json;

double Tenths(double seconds) { return std::round(seconds * 10) / 10; }

}  // namespace

BalanceLog::Level& BalanceLog::Current(int number) {
    if (levels_.empty() || levels_.back().number != number) levels_.push_back(Level{number, {}, {}, {}, {}});
    return levels_.back();
}

void BalanceLog::Watch(GameApp& app, int64_t frame, int framesPerSecond) {
    const double t = static_cast<double>(frame) / framesPerSecond;
    Engine::Prefs& prefs = app.prefs();
    Game::Infrastructure::PlayerDataController data(prefs, app.configs().inventory());
    const int levelNumber = data.Level();
    Level& level = Current(levelNumber);

    const int state = prefs.GetInt("TutorialState", 1);
    if (tutorialState_ >= 0 && state > tutorialState_)
        for (int s = tutorialState_; s < state; ++s) level.steps.emplace_back(s, Tenths(t));
    tutorialState_ = state;

    for (int b = 0; b < Game::Scripts::InteractiveObjects::kBuildingCount; ++b) {
        const std::string name(
            Game::Scripts::InteractiveObjects::BuildingName(static_cast<Game::Scripts::InteractiveObjects::Building>(b)));
        const std::string key = std::to_string(levelNumber) + name;
        if (prefs.GetInt(key) != 0 && built_.insert(key).second) level.buildings.emplace_back(name, Tenths(t));
    }

    Engine::World& world = app.world();
    // A tenth of a second is finer than any fall takes.
    const int every = std::max(1, framesPerSecond / 10);
    for (int i = 0; frame % every == 0 && i < world.sceneCount(); ++i) {
        auto* player = world.GetSceneAt(i)->FindObjectOfType<Game::Scripts::Character::PlayerController>();
        auto* body = player ? player->character.Get() : nullptr;
        if (!body) continue;
        // A fall is over within its frame (the player stands up whole at the start), so it is heard,
        // not seen: the body's own death event, watched anew for each level's player.
        if (watched_.Get() != body) {
            deathWatch_.Clear();
            watched_ = Engine::Ref<Game::Scripts::Character::CharacterController>(body);
            body->OnCharacterDeath().Subscribe([this, &world] { falls_.push_back(world.time()); }).AddTo(deathWatch_);
        }
        break;
    }
    for (double fall : falls_) level.deaths.push_back(Tenths(fall));
    falls_.clear();

    const int sampleEvery = static_cast<int>(kSampleSeconds * framesPerSecond);
    if (frame % sampleEvery != 0) return;
    Sample sample{Tenths(t), data.Money(), {}};
    Engine::Scene* main = world.GetSceneByName(app.StartScene());
    if (auto* inventory = main && main->container()
                              ? main->container()->Resolve<Game::Scripts::IInventoryController>()
                              : nullptr)
        for (const auto& [resource, count] : inventory->Items())
            if (resource) {
                sample.resources[resource->name] = count;
                resourceNames_.insert(resource->name);
            }
    level.samples.push_back(std::move(sample));
}

nlohmann::ordered_json BalanceLog::ToJson() const {
    Json levels = Json::array();
    for (const Level& level : levels_) {
        Json steps = Json::array(), buildings = Json::array(), samples = Json::array();
        for (const auto& [step, t] : level.steps) steps.push_back(Json{{"step", step}, {"endedAt", t}});
        for (const auto& [name, t] : level.buildings) buildings.push_back(Json{{"name", name}, {"completedAt", t}});
        for (const Sample& s : level.samples) {
            Json row{{"t", s.t}, {"coins", s.coins}};
            // Every resource seen in the run, 0 where none was held, so each column reads straight down.
            for (const std::string& name : resourceNames_) {
                const auto it = s.resources.find(name);
                row[name] = it == s.resources.end() ? 0 : it->second;
            }
            samples.push_back(std::move(row));
        }
        levels.push_back(Json{{"level", level.number},
                              {"tutorialSteps", std::move(steps)},
                              {"buildings", std::move(buildings)},
                              {"deaths", level.deaths},
                              {"samples", std::move(samples)}});
    }
    return Json{{"sampleSeconds", kSampleSeconds}, {"levels", std::move(levels)}};
}

#if defined(BLOCKSTEAD_HAS_RENDER)
namespace {

void Line(Render::PixelImage& image, int x0, int y0, int x1, int y1, std::uint32_t rgb) {
    const int steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
    for (int i = 0; i <= steps; ++i) {
        const int x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
        for (int d = 0; d < 2; ++d)
            if (x + d >= 0 && x + d < image.width && y >= 0 && y < image.height) image.Set(x + d, y, rgb);
    }
}

// A 3x5 pixel font for the chart's labels: five rows of three bits each, the top row in the high bits.
constexpr std::uint16_t kDigitGlyphs[10] = {0x7b6f, 0x2c97, 0x73e7, 0x73cf, 0x5bc9, 0x79cf, 0x79ef, 0x7249, 0x7bef, 0x7bcf};
constexpr std::uint16_t kLetterGlyphs[26] = {0x2bed, 0x6bae, 0x3923, 0x6b6e, 0x79a7, 0x79a4, 0x396b, 0x5bed, 0x7497, 0x126a, 0x5bad, 0x4927, 0x5fed, 0x6b6d, 0x2b6a, 0x6ba4, 0x2b73, 0x6bad, 0x388e, 0x7492, 0x5b6f, 0x5b6a, 0x5bfd, 0x5aad, 0x5a92, 0x72a7};
constexpr int kGlyphScale = 2;
constexpr int kGlyphAdvance = 4 * kGlyphScale;

int TextWidth(std::string_view text) { return static_cast<int>(text.size()) * kGlyphAdvance; }

// Upper-case letters and digits; anything else is a space.
void Text(Render::PixelImage& image, int x, int y, std::string_view text, std::uint32_t rgb) {
    for (char c : text) {
        std::uint16_t glyph = 0;
        if (c >= '0' && c <= '9') glyph = kDigitGlyphs[c - '0'];
        else if (c >= 'A' && c <= 'Z') glyph = kLetterGlyphs[c - 'A'];
        else if (c >= 'a' && c <= 'z') glyph = kLetterGlyphs[c - 'a'];
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (glyph & (1u << (14 - row * 3 - col))) {
                    const int px = x + col * kGlyphScale, py = y + row * kGlyphScale;
                    if (px >= 0 && py >= 0 && px + kGlyphScale <= image.width && py + kGlyphScale <= image.height)
                        image.Fill(px, py, kGlyphScale, kGlyphScale, rgb);
                }
        x += kGlyphAdvance;
    }
}

}  // namespace

bool BalanceLog::Plot(const std::filesystem::path& file, std::string& error) const {
    constexpr int kW = 1200, kH = 600, kLeft = 40, kRight = 40, kTop = 60, kBottom = 30;
    Render::PixelImage image(kW, kH);
    image.Fill(0, 0, kW, kH, 0xffffff);
    double end = 1;
    int maxCount = 1, maxCoins = 1;
    for (const Level& level : levels_)
        for (const Sample& s : level.samples) {
            end = std::max(end, s.t);
            maxCoins = std::max(maxCoins, s.coins);
            for (const auto& [name, n] : s.resources) maxCount = std::max(maxCount, n);
        }
    for (const Level& level : levels_) {
        for (const auto& [step, t] : level.steps) end = std::max(end, t);
        for (const auto& [name, t] : level.buildings) end = std::max(end, t);
    }
    const int plotW = kW - kLeft - kRight, plotH = kH - kTop - kBottom;
    auto X = [&](double t) { return kLeft + static_cast<int>(t / end * plotW); };
    auto Y = [&](double v, double top) { return kTop + plotH - static_cast<int>(v / top * plotH); };
    // The axes, and a faint line every minute.
    for (double m = 60; m < end; m += 60) image.Fill(X(m), kTop, 1, plotH, 0xe8e8e8);
    image.Fill(kLeft, kTop, 2, plotH, 0x000000);
    image.Fill(kLeft, kTop + plotH, plotW, 2, 0x000000);

    // Coins in gold on their own scale (the right axis); resources in fixed colours in name order.
    static constexpr std::uint32_t kColours[] = {0x2060d0, 0xd04040, 0x40a040, 0xd080c0, 0x404040};
    std::vector<std::string> names(resourceNames_.begin(), resourceNames_.end());
    // The resources a player knows by colour keep it; any other takes the next of kColours.
    std::vector<std::uint32_t> colours;
    std::size_t other = 0;
    for (const std::string& name : names) {
        static const std::map<std::string, std::uint32_t> kKnown = {{"Wood", 0x8b5a2b}, {"Rock", 0x808080},
                                                                    {"Iron", 0xa0a0c0}, {"Gold", 0xff8000},
                                                                    {"Diamond", 0x20c0c0}, {"Netherite", 0x6a3080}};
        const auto it = kKnown.find(name);
        colours.push_back(it != kKnown.end() ? it->second : kColours[other++ % std::size(kColours)]);
    }
    for (const Level& level : levels_)
        for (std::size_t i = 1; i < level.samples.size(); ++i) {
            const Sample &a = level.samples[i - 1], &b = level.samples[i];
            Line(image, X(a.t), Y(a.coins, maxCoins), X(b.t), Y(b.coins, maxCoins), 0xe0b000);
            for (std::size_t n = 0; n < names.size(); ++n) {
                auto count = [&](const Sample& s) {
                    const auto it = s.resources.find(names[n]);
                    return it == s.resources.end() ? 0 : it->second;
                };
                Line(image, X(a.t), Y(count(a), maxCount), X(b.t), Y(count(b), maxCount),
                     colours[n]);
            }
        }
    // Events along the top: tutorial steps as blue ticks, buildings as green squares, deaths as red
    // crosses, each with a faint line down the chart.
    for (const Level& level : levels_) {
        for (const auto& [step, t] : level.steps) {
            image.Fill(X(t), kTop, 1, plotH, 0xc8d8ff);
            image.Fill(X(t) - 1, 8, 3, 14, 0x2050e0);
        }
        for (const auto& [name, t] : level.buildings) {
            image.Fill(X(t), kTop, 1, plotH, 0xc8f0c8);
            image.Fill(X(t) - 5, 26, 11, 11, 0x20a020);
        }
        for (double t : level.deaths) {
            Line(image, X(t) - 6, 40, X(t) + 6, 52, 0xe02020);
            Line(image, X(t) - 6, 52, X(t) + 6, 40, 0xe02020);
        }
    }
    // The legend, top right: a swatch and a name per series, coins first then the resources in name
    // order; coins are read on the right axis, resources on the left.
    std::vector<std::pair<std::string, std::uint32_t>> legend{{"Coins", 0xe0b000}};
    for (std::size_t n = 0; n < names.size(); ++n) legend.emplace_back(names[n], colours[n]);
    int legendWidth = 0;
    for (const auto& [name, rgb] : legend) legendWidth += 16 + TextWidth(name) + 12;
    int x = kW - kRight - legendWidth;
    for (const auto& [name, rgb] : legend) {
        image.Fill(x, 8, 12, 12, rgb);
        Text(image, x + 16, 9, name, 0x303030);
        x += 16 + TextWidth(name) + 12;
    }
    // The scales: the most of any resource at the top of the left axis, the most coins at the top of
    // the right one, and the game time in minutes under the bottom axis.
    Text(image, 2, kTop, std::to_string(maxCount), 0x303030);
    Text(image, kW - kRight + 4, kTop, std::to_string(maxCoins), 0xb08800);
    const double step = end > 3600 ? 600 : end > 600 ? 300 : 60;
    for (double t = step; t < end; t += step) {
        const std::string label = std::to_string(static_cast<int>(t / 60)) + "M";
        image.Fill(X(t), kTop + plotH, 1, 6, 0x000000);
        Text(image, X(t) - TextWidth(label) / 2, kTop + plotH + 10, label, 0x303030);
    }
    return Render::WritePng(file, image, error);
}
#else
bool BalanceLog::Plot(const std::filesystem::path&, std::string& error) const {
    error = "--plot needs a build with the renderer";
    return false;
}
#endif

}  // namespace App
