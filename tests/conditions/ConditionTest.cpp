/*
 * Pins down a library of shared boolean conditions, where leaves wrap a callback, combinators and
 * debug wrappers hold other conditions, and equal requests return one cached instance. Comparing
 * two ConditionPtr values asks whether they are the same instance, while AreEqual and Equals ask
 * whether they mean the same; many tests rest on that difference. The cache is reached through
 * static calls and outlives a single test, so the fixture clears it first and each count starts
 * from zero. Probe objects record how often a condition really asks its callback.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "conditions/Condition.h"
#include "conditions/ConditionLog.h"
#include "conditions/ConditionsCache.h"

namespace Quillfen::Conditions {
namespace {

// A callback target with a switchable answer. Only Check counts its calls, so a test can see how
// often a condition asked as well as what it returned.
struct Probe {
    bool value = true;
    int calls = 0;
    bool Check() {
        ++calls;
        return value;
    }
    // Same object and signature as Check, so only the method itself can tell the two conditions
    // apart.
    bool Other() { return !value; }
    bool Peek() const { return value; }
};

// Virtual answers true here and false in Derived, so the result shows which override ran.
struct Base {
    virtual ~Base() = default;
    virtual bool Virtual() { return true; }
    bool Plain() { return true; }
};
struct Derived : Base {
    bool Virtual() override { return false; }
};

// The bodies of these two functions differ, so even a linker that merges identical functions
// cannot give them one address and with it one identity.
bool FreeTrue() {
    return true;
}
bool FreeFalse() {
    return false;
}

// Collects what the library logs for as long as it lives.
class LogLines {
public:
    // Installs a sink and keeps the one it replaces, which the destructor puts back. The lambda
    // holds this, so it must not stay installed longer than the object lives. Each line is copied
    // into a string, because a view need not stay valid after the call.
    LogLines()
        : previous_(ConditionLog::SetSink([this](std::string_view line) { lines.emplace_back(line); })) {}
    ~LogLines() { ConditionLog::SetSink(std::move(previous_)); }
    // Declared before previous_ and therefore constructed first: the sink is installed while
    // previous_ is initialised and must find this list ready.
    std::vector<std::string> lines;

private:
    ConditionLog::Sink previous_;
};

class ConditionTest : public ::testing::Test {
protected:
    void SetUp() override { Condition::ResetCache(); }
    static std::size_t CacheCount() { return Condition::Cache().Count(); }
};

TEST_F(ConditionTest, SameMethodOnSameObjectIsOneCachedInstance) {
    Probe probe;
    const ConditionPtr first = Condition::Get(&probe, &Probe::Check);
    // The short form and a ConditionFunc built by hand must lead to the same cache entry.
    const ConditionPtr second = Condition::Get(ConditionFunc(&probe, &Probe::Check));
    EXPECT_EQ(first, second);
    EXPECT_EQ(CacheCount(), 1u);
    EXPECT_TRUE(first->IsTrue());
    EXPECT_EQ(probe.calls, 1);
}

TEST_F(ConditionTest, FunctionIdentityDecidesSharing) {
    Probe a;
    Probe b;
    const auto captureless = [] { return true; };
    int captured = 0;
    const auto capturing = [&captured] { return ++captured > 0; };
    // Wrapped once here, whereas the bare lambda is wrapped anew by each Get call below.
    const ConditionFunc kept(capturing);

    // Different objects or methods are different conditions.
    EXPECT_NE(Condition::Get(&a, &Probe::Check), Condition::Get(&b, &Probe::Check));
    EXPECT_NE(Condition::Get(&a, &Probe::Check), Condition::Get(&a, &Probe::Other));
    // Const members, plain functions and captureless lambdas are shared too.
    EXPECT_EQ(Condition::Get(&a, &Probe::Peek), Condition::Get(&a, &Probe::Peek));
    // With or without the ampersand, the name yields the same function pointer.
    EXPECT_EQ(Condition::Get(&FreeTrue), Condition::Get(FreeTrue));
    EXPECT_NE(Condition::Get(&FreeTrue), Condition::Get(&FreeFalse));
    EXPECT_EQ(Condition::Get(captureless), Condition::Get(captureless));
    // A capturing closure matches only copies of the very same callback.
    EXPECT_NE(Condition::Get(capturing), Condition::Get(capturing));
    EXPECT_EQ(Condition::Get(kept), Condition::Get(kept));
}

TEST_F(ConditionTest, BoundMembersResolveThroughTheObject) {
    Derived derived;
    // A virtual member dispatches on the object, a base member binds through the derived pointer.
    const ConditionPtr virtualCall = Condition::Get(&derived, &Base::Virtual);
    EXPECT_FALSE(virtualCall->IsTrue());
    // The same object reached through a Base pointer gives the same instance, so the pointer's
    // static type takes no part in identity.
    EXPECT_EQ(virtualCall, Condition::Get(static_cast<Base*>(&derived), &Base::Virtual));
    EXPECT_NE(virtualCall, Condition::Get(&derived, &Base::Plain));
}

TEST_F(ConditionTest, EqualConditionsHashEqual) {
    Probe probe;
    const ConditionFunc one(&probe, &Probe::Check);
    const ConditionFunc two(&probe, &Probe::Check);
    EXPECT_TRUE(one == two);
    EXPECT_EQ(one.Hash(), two.Hash());

    const ConditionPtr c = Condition::Get(one);
    // Without this reset the second Get would return c itself, and there would be no pair of
    // separate but equal instances to compare.
    Condition::ResetCache();
    const ConditionPtr again = Condition::Get(two);
    ASSERT_NE(c, again);
    EXPECT_TRUE(AreEqual(c, again));
    EXPECT_EQ(c->GetHashCode(), again->GetHashCode());
}

TEST_F(ConditionTest, CombinatorsAreSharedAndOrderMatters) {
    Probe pa;
    Probe pb;
    const ConditionPtr a = Condition::Get(&pa, &Probe::Check);
    const ConditionPtr b = Condition::Get(&pb, &Probe::Check);

    EXPECT_EQ(Condition::Not(a), Condition::Not(a));
    EXPECT_EQ(Condition::And(a, b), Condition::And(a, b));
    // Both orders have the same truth table, but they ask their operands in a different sequence,
    // so they are kept apart.
    EXPECT_NE(Condition::And(a, b), Condition::And(b, a));
    EXPECT_NE(Condition::Or(a, b), Condition::Or(b, a));
    // Same operands, different class.
    EXPECT_NE(Condition::Or(a, b), Condition::And(a, b));
    // Each side asks for its parts separately. Because the inner Not and And are shared, the outer
    // Or finds equal operands and is shared too.
    EXPECT_EQ(Condition::Or(Condition::Not(a), Condition::And(a, b)),
              Condition::Or(Condition::Not(a), Condition::And(a, b)));

    const std::size_t before = CacheCount();
    Condition::And(a, b);
    Condition::Not(b);
    EXPECT_EQ(CacheCount(), before + 1);  // Not(b) is new, And(a, b) was there
}

TEST_F(ConditionTest, CombinatorsEvaluateLazilyLeftFirst) {
    // One row per way the left side can settle or not settle the result; rightCalls is how often
    // the right operand may be asked.
    struct Case {
        const char* name;
        bool left;
        bool isAnd;
        bool expected;
        int rightCalls;
    };
    const Case cases[] = {
        {"true or x", true, false, true, 0},
        {"false or x", false, false, true, 1},
        {"false and x", false, true, false, 0},
        {"true and x", true, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new probe per row starts at zero calls and answers true. "false or x" asks it once and
        // takes its true, while "false and x" is settled by the left side and leaves the count at
        // 0.
        Probe right;
        const ConditionPtr left = c.left ? Condition::True() : Condition::False();
        const ConditionPtr x = Condition::Get(&right, &Probe::Check);
        const ConditionPtr combined = c.isAnd ? Condition::And(left, x) : Condition::Or(left, x);
        EXPECT_EQ(combined->IsTrue(), c.expected);
        EXPECT_EQ(right.calls, c.rightCalls);
    }

    Probe inner;
    const ConditionPtr notInner = Condition::Not(Condition::Get(&inner, &Probe::Check));
    EXPECT_FALSE(notInner->IsTrue());
    // Switched after the first evaluation, which shows that a condition asks its callback again
    // each time and does not remember an answer.
    inner.value = false;
    EXPECT_TRUE(notInner->IsTrue());
}

TEST_F(ConditionTest, DebugWithoutCallbackLogsAndNeverMatches) {
    LogLines log;
    Probe probe;
    const ConditionPtr inner = Condition::Get(&probe, &Probe::Check);
    const std::size_t before = CacheCount();

    const ConditionPtr first = Condition::Debug(inner, "IsNear");
    const ConditionPtr second = Condition::Debug(inner, "IsNear");
    EXPECT_NE(first, second);
    // Inner condition and name are the same, yet the count grows by two: the second request did
    // not find the first.
    EXPECT_EQ(CacheCount(), before + 2);

    EXPECT_TRUE(first->IsTrue());
    probe.value = false;
    EXPECT_FALSE(first->IsTrue());
    // Both lines come from first, since second is never evaluated; creating a wrapper logs
    // nothing.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"IsNear - True", "IsNear - False"}));
    EXPECT_EQ(probe.calls, 2);  // the inner condition runs once per evaluation
}

TEST_F(ConditionTest, DebugWithCallbackIsSharedAndReportsEachEvaluation) {
    // Static storage lets the lambda below write here without a capture. The list would also keep
    // its entries if the test ran again in the same process, hence the clear.
    static std::vector<std::pair<std::string, bool>> reports;
    reports.clear();
    const DebugAction report = [](std::string_view name, bool result) { reports.emplace_back(name, result); };
    const ConditionPtr inner = Condition::Get(&FreeFalse);

    const ConditionPtr first = Condition::Debug(inner, "guard", report);
    EXPECT_EQ(first, Condition::Debug(inner, "guard", report));
    // Name and callback both take part in identity.
    EXPECT_NE(first, Condition::Debug(inner, "other", report));
    EXPECT_NE(first, Condition::Debug(inner, "guard", [](std::string_view, bool) {}));

    EXPECT_FALSE(first->IsTrue());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (std::pair<std::string, bool>{"guard", false}));
}

TEST_F(ConditionTest, ResetMakesNewEqualInstancesAndKeepsOldOnesWorking) {
    Probe probe;
    const ConditionPtr trueBefore = Condition::True();
    const ConditionPtr old = Condition::Get(&probe, &Probe::Check);
    const ConditionPtr oldNot = Condition::Not(old);

    // The cache lets go of its entries, but the pointers held here keep the old conditions alive
    // and usable.
    Condition::ResetCache();
    EXPECT_EQ(CacheCount(), 0u);
    const ConditionPtr fresh = Condition::Get(&probe, &Probe::Check);
    EXPECT_NE(fresh, old);
    EXPECT_TRUE(old->Equals(*fresh));
    EXPECT_TRUE(old->IsTrue());
    EXPECT_FALSE(oldNot->IsTrue());
    // Equal operands, so the new Not over the new leaf equals the old one without being it.
    const ConditionPtr freshNot = Condition::Not(fresh);
    EXPECT_NE(freshNot, oldNot);
    EXPECT_TRUE(AreEqual(freshNot, oldNot));

    // Unlike leaves and combinators, the constants keep their identity across a reset.
    EXPECT_EQ(Condition::True(), trueBefore);
    const std::size_t count = CacheCount();
    EXPECT_TRUE(Condition::True()->IsTrue());
    EXPECT_FALSE(Condition::False()->IsTrue());
    EXPECT_EQ(CacheCount(), count);  // never cached
}

TEST_F(ConditionTest, MissingOperandsNameTheParameterAndStoreNothing) {
    const ConditionPtr x = Condition::True();
    const ConditionPtr none;
    // Runs the call and returns the text of its invalid_argument, which is expected to be the bare
    // parameter name. A call that does not throw gives "no error", which matches no expectation
    // below; other exception types are not caught here.
    const auto message = [](auto&& call) -> std::string {
        try {
            call();
        } catch (const std::invalid_argument& error) {
            return error.what();
        }
        return "no error";
    };
    // Three kinds of empty callback: a default ConditionFunc, a real method on a null object and
    // an empty std::function.
    EXPECT_EQ(message([] { Condition::Get(ConditionFunc{}); }), "func");
    EXPECT_EQ(message([] { Condition::Get(static_cast<Probe*>(nullptr), &Probe::Check); }), "func");
    EXPECT_EQ(message([] { Condition::Get(std::function<bool()>{}); }), "func");
    EXPECT_EQ(message([&] { Condition::Not(none); }), "condition");
    // With both operands missing the left one is named, so it is checked first.
    EXPECT_EQ(message([&] { Condition::Or(none, none); }), "leftCondition");
    EXPECT_EQ(message([&] { Condition::Or(x, none); }), "rightCondition");
    EXPECT_EQ(message([&] { Condition::And(none, x); }), "leftCondition");
    EXPECT_EQ(message([&] { Condition::And(x, none); }), "rightCondition");
    EXPECT_EQ(message([&] { Condition::Debug(none, "n"); }), "condition");
    EXPECT_EQ(CacheCount(), 0u);
}

TEST_F(ConditionTest, ErrorsOfCallerFunctionsPassThrough) {
    // The return type has to be written out, because a body that only throws would be deduced as
    // void.
    const ConditionPtr failing = Condition::Get([]() -> bool { throw std::runtime_error("guard failed"); });
    EXPECT_THROW(Condition::Not(failing)->IsTrue(), std::runtime_error);
    // Here the wrapped condition is fine and the report callback is what throws.
    const ConditionPtr debug = Condition::Debug(
        Condition::True(), "d", [](std::string_view, bool) { throw std::runtime_error("cb"); });
    EXPECT_THROW(debug->IsTrue(), std::runtime_error);
}

}  // namespace
}  // namespace Quillfen::Conditions
