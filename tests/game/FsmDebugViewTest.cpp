/*
 * Puts a state machine into a component and checks the debug view attached to the same object,
 * which shows the current state and the last transition as text. A world tick updates the
 * component, the component steps its machine, and the view learns of a switch through the
 * machine's OnStateChange. Other tests destroy the view and the machine in either order, or leave
 * the machine out. The last one covers the logging wrapper for conditions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "conditions/Condition.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "fsm/FSM.h"
#include "game/FsmDebugView.h"
#include "fsm/IFsmContainer.h"
#include "fsm/StateSimple.h"

namespace Quillfen::Fsm {
namespace {

// Both states are nameless, so the texts expected from the view are their class names.
class IdleState : public StateSimple {
public:
    IdleState() : StateSimple("", nullptr, nullptr, nullptr) {}
};
class RunState : public StateSimple {
public:
    RunState() : StateSimple("", nullptr, nullptr, nullptr) {}
};

// A component owning a two-state machine, built and initialised in Awake, stepped every frame.
class Walker : public Engine::Component, public IFsmContainer {
public:
    bool running = false;
    // Returns nullptr until Awake has built the machine.
    FSM* Fsm() const override { return machine_.get(); }

    void Awake() override {
        machine_ = std::make_unique<FSM>();
        machine_->StatesCollection.Add(std::make_shared<IdleState>(), true).Add(std::make_shared<RunState>());
        // From and To find the states by class, so both must have been added before. The guards
        // are bound to this object, which owns the machine they serve.
        machine_->StatesCollection.Transitions.From<IdleState>().To<RunState>().Set(this, &Walker::IsRunning);
        machine_->StatesCollection.Transitions.From<RunState>().To<IdleState>().Set(this, &Walker::IsStopped);
        machine_->Initialize();
    }
    void Update() override { machine_->Update(); }

private:
    bool IsRunning() { return running; }
    // Exact opposite of IsRunning, so each change of the flag causes one switch and the machine
    // then rests.
    bool IsStopped() { return !running; }
    std::unique_ptr<FSM> machine_;
};

class FsmDebugViewTest : public ::testing::Test {
protected:
    Engine::World world{1};
    Engine::Scene& scene = world.CreateScene("Test");
};

TEST_F(FsmDebugViewTest, ShowsTheCurrentStateAndTheLastTransition) {
    Engine::GameObject& object = scene.CreateDormantObject("walker");
    Walker& walker = object.AddComponent<Walker>();
    FsmDebugView& view = object.AddComponent<FsmDebugView>();
    // Activation comes after both components are attached, so the machine's owner is already on
    // the object when the view starts.
    world.Activate(object);
    world.Tick(0.016f);
    EXPECT_EQ(view.stateCurrentString, "IdleState");
    EXPECT_EQ(view.transition, "");

    walker.running = true;
    world.Tick(0.016f);
    EXPECT_EQ(view.stateCurrentString, "RunState");
    EXPECT_EQ(view.transition, "IdleState => RunState");
    walker.running = false;
    world.Tick(0.016f);
    EXPECT_EQ(view.transition, "RunState => IdleState");

    // Destroyed, the view stops listening; the machine goes on without it.
    Engine::Ref<FsmDebugView> ref(view);
    // The tick that follows lets the destruction take effect. The listener count of zero then
    // shows that the view has unsubscribed, while the walker's machine is still there to be asked.
    world.Destroy(view);
    world.Tick(0.016f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(walker.Fsm()->OnStateChange().Count(), 0u);
}

TEST_F(FsmDebugViewTest, ViewOutlivingItsMachineIsHarmless) {
    Engine::GameObject& object = scene.CreateDormantObject("walker");
    Walker& walker = object.AddComponent<Walker>();
    object.AddComponent<FsmDebugView>();
    world.Activate(object);
    world.Tick(0.016f);
    // The machine goes with its owner while the view stays. When the object is destroyed later,
    // the view has to stop listening to a machine that no longer exists. There is nothing to
    // compare; the test passes by getting through.
    world.Destroy(walker);
    world.Tick(0.016f);
    world.Destroy(object);
    world.Tick(0.016f);
}

TEST_F(FsmDebugViewTest, WithoutAMachineItWarnsAndDoesNothing) {
    // Has to exist before the object is activated, or the warning would be missed.
    Engine::LogCapture log;
    Engine::GameObject& object = scene.CreateDormantObject("lonely");
    FsmDebugView& view = object.AddComponent<FsmDebugView>();
    world.Activate(object);
    world.Tick(0.016f);
    EXPECT_EQ(view.stateCurrentString, "");
    EXPECT_TRUE(log.Contains("finds no state machine"));
}

TEST_F(FsmDebugViewTest, DefaultDebugActionWritesToTheEngineLog) {
    Engine::LogCapture log;
    // The wrapper hands on the inner condition's result and logs the label with it, once for the
    // single call.
    const auto debug = Conditions::Condition::Debug(Conditions::Condition::True(), "IsNear");
    EXPECT_TRUE(debug->IsTrue());
    EXPECT_EQ(log.Infos(), (std::vector<std::string>{"IsNear - True"}));
}

}  // namespace
}  // namespace Quillfen::Fsm
