#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/animation/AnimationEvents.h"
#include "engine/animation/Animator.h"
#include "engine/math/Random.h"
#include "support/ScratchDir.h"

using namespace Engine;

namespace {

// Stands in for the detector and the trail: counts the calls a swing makes.
class SwingCounter : public Component {
public:
    int hits = 0;
    int trails = 0;
    std::vector<std::string>* journal = nullptr;
    void Attack() {
        ++hits;
        if (journal) journal->push_back("Attack");
    }
    void StartLine() {
        ++trails;
        if (journal) journal->push_back("StartLine");
    }
};

}  // namespace

BLOCKSTEAD_ANIMATION_EVENT(SwingCounter, Attack)
BLOCKSTEAD_ANIMATION_EVENT(SwingCounter, StartLine)

namespace {

// Places both hands during the IK pass while switched on.
class Hands : public Component, public IAnimatorIKReceiver {
public:
    bool ikActive = false;
    AvatarIKGoal goal = AvatarIKGoal::RightHand;
    int passes = 0;
    void OnAnimatorIK(int) override {
        ++passes;
        if (!ikActive) return;
        auto* animator = GetComponent<Animator>();
        animator->SetIKPositionWeight(goal, 1);
        animator->SetIKPosition(goal, {1, 2, 3});
    }
};

const char* kCharacterController = R"({
  "parameters": [{"name": "Speed", "type": "Float"}, {"name": "Attack", "type": "Bool"},
                 {"name": "look", "type": "Trigger"}],
  "layers": [
    {"name": "Base", "defaultState": "Idle",
     "states": [{"name": "Idle", "clip": {"name": "Idle", "length": 1}},
                {"name": "Run", "clip": {"name": "Run", "length": 0.6}},
                {"name": "Look", "clip": {"name": "Look", "length": 0.5, "loop": false}}],
     "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.5}]},
                     {"from": "Run", "to": "Idle", "conditions": [{"parameter": "Speed", "mode": "Less", "threshold": 0.5}]},
                     {"from": "*", "to": "Look", "conditions": [{"parameter": "look", "mode": "If"}]},
                     {"from": "Look", "to": "Idle", "hasExitTime": true, "exitTime": 1}]},
    {"name": "Attack", "weight": 0, "defaultState": "Empty",
     "states": [{"name": "Empty"},
                {"name": "Swing", "clip": {"name": "Swing", "length": 0.8,
                 "events": [{"time": 0.5, "function": "Attack"}, {"time": 0, "function": "StartLine"}]}}],
     "transitions": [{"from": "Empty", "to": "Swing", "conditions": [{"parameter": "Attack", "mode": "If"}]},
                     {"from": "Swing", "to": "Empty", "conditions": [{"parameter": "Attack", "mode": "IfNot"}]}]}]})";

class AnimatorTest : public ::testing::Test {
protected:
    World world{1};
    Scene& scene = world.CreateScene("Test");

    // An animator on `o` playing `controller` (the character's when none is given), bound and ready.
    Animator& MakeAnimator(GameObject& o, const nlohmann::ordered_json& controller = {}) {
        Animator& a = o.AddComponent<Animator>();
        std::string error;
        nlohmann::ordered_json fields = nlohmann::ordered_json::object();
        fields["controller"] = controller.is_null() ? nlohmann::ordered_json::parse(kCharacterController) : controller;
        EXPECT_TRUE(ReadFields(a, fields, "test", error)) << error;
        a.Rebind();
        return a;
    }
    void Seconds(float s) {
        int frames = static_cast<int>(s * 60.f + 0.5f);
        for (int i = 0; i < frames; ++i) world.Tick(1.f / 60.f);
    }
};

TEST_F(AnimatorTest, StringToHashIsFnv1a) {
    EXPECT_EQ(static_cast<std::uint32_t>(Animator::StringToHash("")), 2166136261u);
    EXPECT_EQ(static_cast<std::uint32_t>(Animator::StringToHash("a")), 0xe40c292cu);
    EXPECT_EQ(static_cast<std::uint32_t>(Animator::StringToHash("foobar")), 0xbf9cf968u);
    EXPECT_NE(Animator::StringToHash("Speed"), Animator::StringToHash("speed"));
}

TEST_F(AnimatorTest, ParametersByNameOrIdAndUnknownOnesWarnOnce) {
    GameObject& o = scene.CreateObject("Hero");
    Animator& a = MakeAnimator(o);
    const int speed = Animator::StringToHash("Speed");
    a.SetFloat(speed, 0.75f);
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0.75f);
    a.SetBool("Attack", true);
    EXPECT_TRUE(a.GetBool(Animator::StringToHash("Attack")));
    a.SetTrigger("look");
    EXPECT_TRUE(a.GetBool("look"));
    a.ResetTrigger("look");
    EXPECT_FALSE(a.GetBool("look"));

    LogCapture log;
    a.SetFloat("Jump", 1.f);
    a.SetFloat("Jump", 2.f);
    a.SetBool("Speed", true);  // a float is not a flag
    EXPECT_EQ(log.Warnings().size(), 2u);
    EXPECT_FLOAT_EQ(a.GetFloat("Jump"), 0.f);
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0.75f);
    EXPECT_EQ(a.parameters().size(), 3u);
}

TEST_F(AnimatorTest, SwingCallsTrailAtItsStartAndHitOncePerSwing) {
    GameObject& o = scene.CreateObject("Hero");
    Animator& a = MakeAnimator(o);
    std::vector<std::string> journal;
    auto& counter = o.AddComponent<SwingCounter>();
    counter.journal = &journal;
    Seconds(1.f);
    EXPECT_EQ(counter.hits + counter.trails, 0);

    a.SetLayerWeight(1, 1.f);
    a.SetBool("Attack", true);
    Seconds(3.9f);  // 4.875 swings of 0.8 s
    EXPECT_EQ(counter.trails, 5);
    EXPECT_EQ(counter.hits, 5);
    EXPECT_EQ(std::vector<std::string>(journal.begin(), journal.begin() + 4),
              (std::vector<std::string>{"StartLine", "Attack", "StartLine", "Attack"}));
    EXPECT_TRUE(a.IsInState(1, "Swing"));

    // Stopping mid-swing ends it: no hit after that; starting again begins a new swing at once.
    a.SetBool("Attack", false);
    Seconds(2.f);
    EXPECT_EQ(counter.hits, 5);
    EXPECT_TRUE(a.IsInState(1, "Empty"));
    a.SetBool("Attack", true);
    world.Tick(1.f / 60.f);
    EXPECT_EQ(counter.trails, 6);
}

TEST_F(AnimatorTest, DoubleSpeedHitsTwiceAsOften) {
    for (float speed : {1.f, 2.f}) {
        GameObject& o = scene.CreateObject("Hero");
        Animator& a = MakeAnimator(o);
        auto& counter = o.AddComponent<SwingCounter>();
        a.SetSpeed(speed);
        a.SetBool("Attack", true);
        Seconds(3.9f);
        EXPECT_EQ(counter.hits, speed == 1.f ? 5 : 10) << "speed " << speed;
        EXPECT_EQ(counter.trails, speed == 1.f ? 5 : 10) << "speed " << speed;
        world.Destroy(o);
        world.Tick(0.f);
    }
}

TEST_F(AnimatorTest, AHugeFrameFiresEachPassedEventInOrder) {
    GameObject& o = scene.CreateObject("Hero");
    Animator& a = MakeAnimator(o);
    std::vector<std::string> journal;
    o.AddComponent<SwingCounter>().journal = &journal;
    a.SetBool("Attack", true);
    a.Advance(1.7f);  // 2.125 swings
    EXPECT_EQ(journal, (std::vector<std::string>{"StartLine", "Attack", "StartLine", "Attack", "StartLine"}));
    a.SetSpeed(-1.f);  // no backwards play
    a.Advance(1.f);
    EXPECT_EQ(journal.size(), 5u);
}

TEST_F(AnimatorTest, EventsReachListenersAndAuthoredReceivers) {
    GameObject& o = scene.CreateObject("Hero");
    GameObject& detector = scene.CreateObject("Detector", &o.transform());
    Animator& a = MakeAnimator(o);
    auto& counter = detector.AddComponent<SwingCounter>();
    a.eventReceivers.emplace_back(&detector);
    int heard = 0;
    a.AddEventListener("Attack", [&] { ++heard; }).AddTo(a);
    a.SetBool("Attack", true);
    a.Advance(0.5f);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(counter.hits, 1);
    // A disabled receiver is not called.
    counter.SetEnabled(false);
    a.Advance(0.8f);
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(counter.hits, 1);
}

TEST_F(AnimatorTest, TriggerIsUsedUpAndExitTimeReturns) {
    GameObject& o = scene.CreateObject("Rig");
    Animator& a = MakeAnimator(o);
    a.SetFloat("Speed", 1.f);
    world.Tick(0.1f);
    EXPECT_TRUE(a.IsInState(0, "Run"));
    a.SetTrigger("look");
    world.Tick(0.1f);
    EXPECT_TRUE(a.IsInState(0, "Look"));
    EXPECT_FALSE(a.GetBool("look"));
    Animator::LayerState s = a.layerState(0);
    EXPECT_EQ(s.clip, "Look");
    EXPECT_NEAR(s.normalizedTime, 0.2f, 1e-4f);
    world.Tick(0.45f);  // the clip holds its end
    EXPECT_TRUE(a.IsInState(0, "Look"));
    EXPECT_FLOAT_EQ(a.layerState(0).normalizedTime, 1.f);
    world.Tick(0.1f);
    EXPECT_TRUE(a.IsInState(0, "Idle"));
}

// A layer that took no transition is not evaluated again until something a transition reads
// moves: each step here changes exactly one of those things, or only rewrites what is there.
TEST_F(AnimatorTest, TransitionsFollowEveryChangeOfWhatTheyRead) {
    const char* controller = R"({
      "parameters": [{"name": "Speed", "type": "Float"}, {"name": "Level", "type": "Int"},
                     {"name": "Hold", "type": "Bool"}, {"name": "Go", "type": "Trigger"}],
      "layers": [{"name": "Base", "defaultState": "A",
        "states": [{"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "D"}],
        "transitions": [
          {"from": "A", "to": "B", "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.5}]},
          {"from": "B", "to": "A", "conditions": [{"parameter": "Speed", "mode": "Less", "threshold": 0.5}]},
          {"from": "A", "to": "C", "conditions": [{"parameter": "Level", "mode": "Equals", "threshold": 2}]},
          {"from": "C", "to": "A", "hasExitTime": true, "exitTime": 0.5,
           "conditions": [{"parameter": "Hold", "mode": "IfNot"}, {"parameter": "Level", "mode": "NotEqual", "threshold": 2}]},
          {"from": "*", "to": "D", "conditions": [{"parameter": "Go", "mode": "If"}]}]}]})";
    GameObject& o = scene.CreateObject("Rig");
    Animator& a = MakeAnimator(o, nlohmann::ordered_json::parse(controller));
    auto state = [&] { return std::string(a.layerState(0).state); };
    const float frame = 0.1f;  // clips are 1 s long: a frame is a tenth of a clip

    for (int i = 0; i < 3; ++i) {  // the same value, written again and again
        a.SetFloat("Speed", 0.5f);
        a.Advance(frame);
    }
    EXPECT_EQ(state(), "A");
    a.SetFloat("Speed", 0.6f);
    a.Advance(frame);
    a.Advance(frame);
    EXPECT_EQ(state(), "B");
    a.SetFloat("Speed", -0.f);  // a fall counts as much as a rise
    a.Advance(frame);
    EXPECT_EQ(state(), "A");
    a.SetFloat("Speed", 0.f);  // equal to -0: still A, and still not B
    a.Advance(frame);
    EXPECT_EQ(state(), "A");

    // An int rounds: 2.4 is 2.
    a.SetFloat("Level", 2.4f);
    a.Advance(frame);
    EXPECT_EQ(state(), "C");
    // The way back needs Level off 2 and half a clip played; the exit time alone ends the wait.
    a.SetInteger("Level", 0);
    for (int i = 0; i < 4; ++i) a.Advance(frame);  // looked at 0.1 to 0.4 into the clip
    EXPECT_EQ(state(), "C");
    a.Advance(frame);  // looked at just past 0.5
    EXPECT_EQ(state(), "A");

    // Past the exit time a condition still holds it; letting go leaves at the next update.
    a.SetInteger("Level", 2);
    a.Advance(frame);
    a.SetBool("Hold", true);
    a.SetInteger("Level", 1);
    for (int i = 0; i < 10; ++i) a.Advance(frame);
    EXPECT_EQ(state(), "C");
    a.SetBool("Hold", false);
    a.Advance(frame);
    EXPECT_EQ(state(), "A");

    // A trigger is used up when taken and the layer settles; Play re-enters a state, whose
    // transitions are looked at afresh although no parameter moved.
    a.SetTrigger("Go");
    a.Advance(frame);
    EXPECT_EQ(state(), "D");
    EXPECT_FALSE(a.GetBool("Go"));
    a.SetFloat("Speed", 0.9f);
    a.Advance(frame);
    EXPECT_EQ(state(), "D");
    ASSERT_TRUE(a.Play("A"));
    a.Advance(frame);
    EXPECT_EQ(state(), "B");
}

TEST_F(AnimatorTest, LayerWeightsAndReadableState) {
    GameObject& o = scene.CreateObject("Hero");
    Animator& a = MakeAnimator(o);
    EXPECT_EQ(a.layerCount(), 2);
    EXPECT_EQ(a.GetLayerIndex("Attack"), 1);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 0.f);
    a.SetLayerWeight(1, 1.f);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 1.f);
    Animator::LayerState s = a.layerState(1);
    EXPECT_EQ(s.layer, "Attack");
    EXPECT_EQ(s.state, "Empty");
    EXPECT_EQ(s.weight, 1.f);
    LogCapture log;
    a.SetLayerWeight(5, 1.f);
    EXPECT_EQ(log.Warnings().size(), 1u);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(5), 0.f);
}

TEST_F(AnimatorTest, IKGoalsAreStoredForTheRendererEachPass) {
    GameObject& o = scene.CreateObject("Hero");
    Animator& a = MakeAnimator(o);
    auto& hands = o.AddComponent<Hands>();
    hands.ikActive = true;
    world.Tick(1.f / 60.f);
    EXPECT_FLOAT_EQ(a.GetIKPositionWeight(AvatarIKGoal::RightHand), 1.f);
    EXPECT_EQ(a.GetIKPosition(AvatarIKGoal::RightHand), Vector3(1, 2, 3));
    hands.ikActive = false;
    world.Tick(1.f / 60.f);
    EXPECT_FLOAT_EQ(a.GetIKPositionWeight(AvatarIKGoal::RightHand), 0.f);

    // More receivers on the object each take the pass; one that goes leaves the others theirs.
    auto& left = o.AddComponent<Hands>();
    left.goal = AvatarIKGoal::LeftHand;
    left.ikActive = true;
    auto& third = o.AddComponent<Hands>();
    world.Tick(1.f / 60.f);
    EXPECT_EQ(hands.passes, 3);
    EXPECT_EQ(left.passes, 1);
    EXPECT_EQ(third.passes, 1);
    EXPECT_FLOAT_EQ(a.GetIKPositionWeight(AvatarIKGoal::LeftHand), 1.f);
    world.Destroy(hands);
    world.Tick(1.f / 60.f);
    EXPECT_EQ(left.passes, 2);
    EXPECT_EQ(third.passes, 2);
    EXPECT_FLOAT_EQ(a.GetIKPositionWeight(AvatarIKGoal::LeftHand), 1.f);
    EXPECT_FLOAT_EQ(a.GetIKPositionWeight(AvatarIKGoal::RightHand), 0.f);

    // A component that went and a receiver that came leave the object's count as it was: the
    // newcomer takes the pass all the same.
    auto& plain = o.AddComponent<SwingCounter>();
    world.Tick(1.f / 60.f);
    world.Destroy(plain);
    world.Tick(1.f / 60.f);
    auto& late = o.AddComponent<Hands>();
    world.Tick(1.f / 60.f);
    EXPECT_EQ(late.passes, 1);
}

TEST_F(AnimatorTest, SharedControllerComesFromTheAssetFolder) {
    namespace fs = std::filesystem;
    ScratchDir scratch{"blockstead-anim"};
    fs::path root = scratch.path();
    fs::create_directories(root / "animations");
    std::ofstream(root / "animations" / "Character.json") << kCharacterController;
    std::ofstream(root / "animations" / "Broken.json") << R"({"layers": [{"name": 3}]})";
    world.Module<Assets>().SetRoot(root);

    GameObject& o = scene.CreateDormantObject("Hero");
    auto& a = o.AddComponent<Animator>();
    a.controllerAsset = "Character";
    world.Activate(o);
    EXPECT_EQ(a.layerCount(), 2);
    EXPECT_TRUE(a.HasParameter(Animator::StringToHash("Attack")));

    LogCapture log;
    for (const char* name : {"Broken", "Missing", "../Character"}) {
        GameObject& bad = scene.CreateDormantObject("Bad");
        auto& b = bad.AddComponent<Animator>();
        b.controllerAsset = name;
        world.Activate(bad);
        EXPECT_EQ(b.layerCount(), 0) << name;
        b.Advance(1.f);  // plays nothing, breaks nothing
    }
    EXPECT_EQ(log.Warnings().size(), 3u);
    fs::remove_all(root);
}

}  // namespace

// Past the two layers a character's controller holds in place, and an event whose method is
// registered only after the animator was built.
TEST_F(AnimatorTest, AThirdLayerPlaysAndALateRegisteredEventIsCalled) {
    const char* controller = R"({
      "parameters": [{"name": "Wave", "type": "Bool"}],
      "layers": [{"name": "Base", "states": [{"name": "Idle"}]},
                 {"name": "Top", "states": [{"name": "Idle"}]},
                 {"name": "Hands", "weight": 0.5, "defaultState": "Rest",
                  "states": [{"name": "Rest"},
                             {"name": "Wave", "clip": {"name": "Wave", "length": 1,
                              "events": [{"time": 0.5, "function": "WaveLateRegistered"}]}}],
                  "transitions": [{"from": "Rest", "to": "Wave", "conditions": [{"parameter": "Wave", "mode": "If"}]}]}]})";
    GameObject& o = scene.CreateObject("Waver");
    Animator& a = o.AddComponent<Animator>();
    o.AddComponent<SwingCounter>();
    std::string error;
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    fields["controller"] = nlohmann::ordered_json::parse(controller);
    ASSERT_TRUE(ReadFields(a, fields, "test", error)) << error;
    a.Rebind();
    ASSERT_EQ(a.layerCount(), 3);
    EXPECT_EQ(a.GetLayerIndex("Hands"), 2);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(2), 0.5f);
    a.SetLayerWeight(2, 2.f);
    EXPECT_FLOAT_EQ(a.layerPose(2).weight, 1.f);

    int heard = 0, called = 0;
    a.AddEventListener("WaveLateRegistered", [&] { ++heard; }).AddTo(a);
    a.SetBool("Wave", true);
    a.Advance(0.6f);
    EXPECT_TRUE(a.IsInState(2, "Wave"));
    EXPECT_TRUE(a.IsInState(1, "Idle"));
    EXPECT_EQ(heard, 1);

    AnimationEvents::Register("WaveLateRegistered", [&](Component& c) {
        if (!dynamic_cast<SwingCounter*>(&c)) return false;
        ++called;
        return true;
    });
    a.Advance(1.f);
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(called, 1);
    Animator::LayerPose pose = a.layerPose(2);
    EXPECT_TRUE(pose.hasClip);
    EXPECT_FLOAT_EQ(pose.normalizedTime, a.layerState(2).normalizedTime);
}

// Only the first eight layers can be passed over while nothing changes; the ones after them, and
// the first ones after a value they read changed back and forth, still follow every change.
TEST_F(AnimatorTest, ManyLayersEachFollowTheirParameter) {
    nlohmann::ordered_json controller = {{"parameters", nlohmann::ordered_json::array()},
                                         {"layers", nlohmann::ordered_json::array()}};
    constexpr int kLayers = 10;
    for (int i = 0; i < kLayers; ++i) {
        const std::string p = "P" + std::to_string(i);
        controller["parameters"].push_back({{"name", p}, {"type", "Float"}});
        controller["layers"].push_back(nlohmann::ordered_json::parse(
            R"({"name": "L)" + std::to_string(i) + R"(", "defaultState": "Off",
                "states": [{"name": "Off"}, {"name": "On"}],
                "transitions": [{"from": "Off", "to": "On", "conditions": [{"parameter": ")" + p +
            R"(", "mode": "Greater", "threshold": 0.5}]},
                                {"from": "On", "to": "Off", "conditions": [{"parameter": ")" + p +
            R"(", "mode": "Less", "threshold": 0.5}]}]})"));
    }
    GameObject& o = scene.CreateObject("Many");
    Animator& a = MakeAnimator(o, controller);
    ASSERT_EQ(a.layerCount(), kLayers);
    auto on = [&](int layer) { return a.IsInState(layer, "On"); };
    for (int i = 0; i < 3; ++i) a.Advance(0.1f);  // every layer settles, quiet where it can be
    for (int layer : {0, 7, 8, 9}) {
        const std::string p = "P" + std::to_string(layer);
        a.SetFloat(p, 1.f);
        a.Advance(0.1f);
        EXPECT_TRUE(on(layer)) << layer;
        a.Advance(0.1f);
        a.SetFloat(p, 0.f);
        a.Advance(0.1f);
        EXPECT_FALSE(on(layer)) << layer;
        for (int other = 0; other < kLayers; ++other) EXPECT_FALSE(on(other)) << layer << " " << other;
    }
}

// Frames of every length, against the rule written out plainly: each event fires in the frame whose
// time span (before, after] holds it, at the state's entry from its start on, in clip order; a clip
// that does not loop stops at its end. Frames that pass no event must not hide one that is due.
TEST_F(AnimatorTest, EventsFireInTheFrameThatReachesThemWhateverTheFrameLengths) {
    const char* controller = R"({
      "parameters": [{"name": "Once", "type": "Bool"}],
      "layers": [{"name": "Base", "defaultState": "Loop",
        "states": [{"name": "Loop", "clip": {"name": "Loop", "length": 0.7, "events": [
                      {"time": 0, "function": "L0"}, {"time": 0.25, "function": "L25"},
                      {"time": 0.25, "function": "L25b"}]}},
                   {"name": "Once", "clip": {"name": "Once", "length": 0.4, "loop": false, "events": [
                      {"time": 0.3, "function": "O30"}, {"time": 1, "function": "O100"}]}}],
        "transitions": [{"from": "Loop", "to": "Once", "conditions": [{"parameter": "Once", "mode": "If"}]}]}]})";
    struct Event {
        double time;
        const char* function;
    };
    const std::vector<Event> loopEvents = {{0, "L0"}, {0.25, "L25"}, {0.25, "L25b"}};
    const std::vector<Event> onceEvents = {{0.3, "O30"}, {1, "O100"}};

    GameObject& o = scene.CreateObject("Timer");
    Animator& a = MakeAnimator(o, nlohmann::ordered_json::parse(controller));
    std::vector<std::string> heard, expected;
    for (const std::vector<Event>* clip : {&loopEvents, &onceEvents})
        for (const Event& e : *clip) {
            const std::string function = e.function;
            a.AddEventListener(function, [&heard, function] { heard.push_back(function); }).AddTo(a);
        }

    // Where the layer stands, kept as the animator keeps it.
    double time = 0;
    bool entering = true, loop = true;
    float length = 0.7f;
    const std::vector<Event>* events = &loopEvents;
    Random random(7);
    for (int frame = 0; frame < 400; ++frame) {
        if (frame == 300) {  // the one-shot clip from here on, entered at the next update
            a.SetBool("Once", true);
            time = 0, entering = true, loop = false, length = 0.4f, events = &onceEvents;
        }
        const int kind = frame % 5;
        const float seconds = kind == 0 ? 0.f : kind == 1 ? random.Range(0.f, 2.f) : random.Range(0.f, 0.05f);
        const double before = time;
        double after = before + static_cast<double>(seconds) / static_cast<double>(length);
        if (!loop) after = std::min(after, 1.0);
        for (long long l = static_cast<long long>(std::floor(before)); l <= (loop ? static_cast<long long>(std::floor(after)) : 0); ++l)
            for (const Event& e : *events) {
                const double at = static_cast<double>(l) + e.time;
                if (at <= after && (at > before || (entering && at >= before))) expected.push_back(e.function);
            }
        entering = false;
        time = after;
        a.Advance(seconds);
        ASSERT_EQ(heard, expected) << "frame " << frame;
    }
    EXPECT_EQ(std::count(heard.begin(), heard.end(), std::string("O100")), 1);
}
