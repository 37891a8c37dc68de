/*
 * Runs small levels holding an AdminBuildController and checks what it hands out under its two
 * config switches: coins for unlimited gold, resources for admin building. The switches are set
 * before the game starts. Tests that must hear the very first payment or unit start the game,
 * subscribe, and only then write the level scene and tick; the others use StartLevel, which does
 * it all in one go. Since waits and limits vary, most checks are ranges of frames and sums rather
 * than exact values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Building.h"
#include "engine/core/ComponentRegistry.h"
#include "level/AdminBuildController.h"
#include "support/LevelTestWorld.h"

namespace {

using Game::Scripts::InteractiveObjects::Building;

// Stands in for a building restored as complete: announces itself from its own start-up, at the
// default execution order.
class RestoredZone final : public Engine::Component {
public:
    int building = static_cast<int>(Building::ZoneStone);
    // Lets the scene's JSON choose the building; without an entry there the default above stays.
    void VisitFields(Engine::FieldVisitor& v) override { v("building", building); }
    // Start uses the pointer without a check, so it has to be resolved here, during wiring.
    void Inject(Engine::Container& c) override {
        events_ = c.Resolve<Harrowmede::Infrastructure::LevelEvents>();
    }
    void Start() override { events_->OnBuildingComplete().OnNext(static_cast<Building>(building)); }

private:
    Harrowmede::Infrastructure::LevelEvents* events_ = nullptr;
};

class AdminBuildControllerTest : public LevelTestWorld {
protected:
    // Takes the level's objects as comma-separated JSON. The level is running when this returns,
    // so switches and saved data must be set before the call.
    void StartLevel(const std::string& levelObjects) {
        WriteScene("A", R"({"objects": [)" + levelObjects + "]}");
        StartGame();
        Tick();
    }
    static std::string Admin() {
        return R"({"name": "Admin", "components": [{"type": "AdminBuildController"}]})";
    }
    int Count(std::size_t resource) { return Inventory().Items().CountOf(Resource(resource)); }
};

}  // namespace

// Makes the type known by name, so that a scene file can list it among its components.
BLOCKSTEAD_COMPONENT(RestoredZone)

TEST_F(AdminBuildControllerTest, BothSwitchesOffAddNothing) {
    StartLevel(Admin());
    Tick(300);
    EXPECT_EQ(Count(0), 3) << "the three starting units only";
    EXPECT_EQ(Data().Money(), 0);
}

TEST_F(AdminBuildControllerTest, UnlimitedGoldClimbsInPacedStepsUntilPastItsLimitAndTopsUpAfterSpending) {
    configs.mutableInventory().isUnlimitedGold = true;
    std::vector<std::pair<std::int64_t, int>> payments;  // (frame, coins after)
    StartGame();
    // Declared after the vector its callback writes to, so it is destroyed first when the test
    // ends.
    Engine::CompositeDisposable subs;
    Data()
        .OnMoneyUpdate()
        .Subscribe([&] { payments.emplace_back(world.frameCount(), Data().Money()); })
        .AddTo(subs);
    // Written after StartGame and still in time, as the level scene is loaded only in the ticks
    // that follow.
    WriteScene("A", R"({"objects": [)" + Admin() + "]}");
    // Long enough for the slowest climb: steps of 50 need 30 payments to pass 1499, and 30 waits
    // of 79 frames make 2370 of these 2700 frames.
    Tick(60 * 45);

    // Steps of at most 99 reach only 990 after ten payments, so passing 1000 takes eleven.
    ASSERT_GE(payments.size(), 11u);
    const int final = Data().Money();
    EXPECT_GT(final, 1000);
    // The last payment starts from 1499 at the highest and adds 99 at most.
    EXPECT_LE(final, 1499 + 99);
    for (std::size_t i = 0; i < payments.size(); ++i) {
        const int before = i == 0 ? 0 : payments[i - 1].second;
        const int step = payments[i].second - before;
        EXPECT_GE(step, 50);
        EXPECT_LE(step, 99);
        if (i > 0) {
            // 0.8 to 1.3 s at 60 frames a second, give or take the frame a wait ends in.
            const std::int64_t gap = payments[i].first - payments[i - 1].first;
            EXPECT_GE(gap, 48);
            EXPECT_LE(gap, 79);
        }
        if (i + 1 < payments.size()) {
            EXPECT_LE(payments[i].second, 1499) << "only a sum at or below the limit is topped up";
        }
    }

    // Spending below the limit: the next frame pays again.
    Tick(60);
    const std::size_t paid = payments.size();
    // Leaves exactly 500 coins, below any limit. The spending raises a money update too, so it
    // lands in payments as an entry of its own.
    Data().IncrementMoney(-(final - 500));
    const std::int64_t spentAt = world.frameCount();
    // The second frame shows that the top-up is a single one and the usual wait follows it.
    Tick(2);
    ASSERT_EQ(payments.size(), paid + 2) << "the spending, then one top-up";
    EXPECT_EQ(payments.back().first, spentAt + 1);
}

TEST_F(AdminBuildControllerTest, AdminBuildingSuppliesTheFirstResourceAtOnceEveryThreeToNineFrames) {
    configs.mutableInventory().isAdminBuilding = true;
    std::vector<std::int64_t> arrivals;
    StartGame();
    Engine::CompositeDisposable subs;
    Inventory().OnItemsChange().Subscribe([&] { arrivals.push_back(world.frameCount()); }).AddTo(subs);
    WriteScene("A", R"({"objects": [)" + Admin() + "]}");
    Tick();
    ASSERT_EQ(arrivals.size(), 1u) << "the first unit comes as the level starts";
    Tick(300);
    for (std::size_t i = 1; i < arrivals.size(); ++i) {
        EXPECT_GE(arrivals[i] - arrivals[i - 1], 3);
        EXPECT_LE(arrivals[i] - arrivals[i - 1], 9);
    }
    EXPECT_EQ(Count(0), 3 + static_cast<int>(arrivals.size()));
    // Even at nine frames a unit, 300 frames bring 33.
    EXPECT_GE(arrivals.size(), 300u / 9);
    EXPECT_EQ(Count(1), 0) << "the second resource waits for its zone";
    EXPECT_EQ(Data().Money(), 0) << "gold is the other switch";
}

// Portal and MainTear1 are heard but leave every count alone. Zones may open in any order: iron
// comes before stone here, and only the third resource starts.
TEST_F(AdminBuildControllerTest, EachOpenedZoneUnlocksItsResourceAndOtherBuildingsUnlockNothing) {
    configs.mutableInventory().isAdminBuilding = true;
    StartLevel(Admin());
    for (Building b : {Building::Portal, Building::MainTear1, Building::ZoneIron})
        Events().OnBuildingComplete().OnNext(b);
    Tick(60);
    EXPECT_EQ(Count(1), 0);
    EXPECT_GT(Count(2), 0) << "ZoneIron opens the third resource";
    EXPECT_EQ(Count(3), 0);
    for (Building b :
         {Building::ZoneStone, Building::ZoneGold, Building::ZoneDiamond, Building::ZoneNetherite})
        Events().OnBuildingComplete().OnNext(b);
    Tick(60);
    for (std::size_t k = 1; k < 6; ++k) EXPECT_GT(Count(k), 0) << k;
}

// Were the announcement missed, the second resource would stay at 0, since the zone raises it just
// once, from its Start.
TEST_F(AdminBuildControllerTest, ZoneRestoredAtLevelStartIsHeardWhateverItsPlaceInTheTree) {
    configs.mutableInventory().isAdminBuilding = true;
    // The restored zone comes first in the tree; the admin controller still subscribes before it starts.
    StartLevel(R"({"name": "Zone", "components": [{"type": "RestoredZone", "building": 11}]}, )" + Admin());
    EXPECT_EQ(Count(1), 1) << "the stone adder started with the level";
}

TEST_F(AdminBuildControllerTest, ResourceAboveItsLimitWaitsAndIsToppedUpOnceSpentBelow) {
    configs.mutableInventory().isAdminBuilding = true;
    std::string items;
    // Builds a list of 1600 zeros, each one unit of the first resource. This saved stock replaces
    // the three starting units, hence 1601 and not 1604 after the first delivery.
    for (int i = 0; i < 1600; ++i) items += i ? ",0" : "0";
    prefs.SetString("InventoryData0",
                    R"({"items":[)" + items + R"(],"tools":[],"armor":[],"currentTool":-1})");
    StartLevel(Admin());
    EXPECT_EQ(Count(0), 1601) << "the first unit comes whatever the stock";
    Tick(120);
    EXPECT_EQ(Count(0), 1601) << "above any limit nothing more comes";
    // Takes the stock from 1601 to 601, so the unit due on the next frame makes 602.
    for (int i = 0; i < 1000; ++i) Inventory().TryToRemoveItem(Resource(0));
    Tick(1);
    EXPECT_EQ(Count(0), 602);
}
