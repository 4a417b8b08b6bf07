// The update managers: call order by execution order and arrival, and passes
// during which behaviours enable, disable, destroy or add others.
#include "Runtime/Objects/GameObjects/Tests/GameObjectTestSupport.h"

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "Runtime/Objects/Behaviours/BehaviourManager.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"

namespace
{
// Runs the update managers over test behaviours that log what happens to them, and compares the
// log with an expected order. Add attaches a behaviour to the fixture's game object; Pass empties
// the log, runs one update and returns what it logged. The m_OnUpdate hook lets a behaviour change
// the set of members while the pass is still walking it. The last test does this at random and
// checks calls and membership after each pass.
class BehaviourManagerTest : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        m_GameObject = NewGameObject("go");
    }

    TestBehaviour* Add(const char* label, int32_t order = 0)
    {
        // Attaching to the active game object registers the behaviour at once, so the label and
        // the order must be set before that.
        TestBehaviour* behaviour = NewDetached<TestBehaviour>();
        behaviour->m_Label = label;
        behaviour->m_ExecutionOrder = order;
        m_GameObject->AddComponentInternal(behaviour);
        return behaviour;
    }

    std::vector<std::string> Pass()
    {
        TestEvents().clear();
        GetBehaviourManager()->Update();
        return TestEvents();
    }

    GameObject* m_GameObject = nullptr;
};
} // namespace

TEST_F(BehaviourManagerTest, CallsByExecutionOrderThenArrival)
{
    Add("ten", 10);
    Add("minus five", -5);
    Add("zero first", 0);
    Add("zero second", 0);
    // Added as 10, -5, 0, 0 and called as -5, 0, 0, 10: the two equal orders keep their arrival
    // order.
    EXPECT_EQ(Pass(),
              (std::vector<std::string>{"minus five update", "zero first update", "zero second update", "ten update"}));
    EXPECT_EQ(Pass(),
              (std::vector<std::string>{"minus five update", "zero first update", "zero second update", "ten update"}));
    // Four behaviours give three orders, -5, 0 and 10, because the two zeros share one.
    EXPECT_EQ(GetBehaviourManager()->GetExecutionOrderCount(), 3u);
}

TEST_F(BehaviourManagerTest, RemovalDuringAPassSkipsTheRemoved)
{
    TestBehaviour* a = Add("a");
    TestBehaviour* b = Add("b");
    a->m_OnUpdate = [b](TestBehaviour&) { b->SetEnabled(false); };
    EXPECT_EQ(Pass(), (std::vector<std::string>{"a update", "b unregister"}));
    a->m_OnUpdate = nullptr;
    EXPECT_EQ(Pass(), (std::vector<std::string>{"a update"}));
}

TEST_F(BehaviourManagerTest, AdditionDuringAPassWaitsForTheNextPass)
{
    TestBehaviour* a = Add("a");
    TestBehaviour* c = nullptr;
    a->m_OnUpdate = [this, &c](TestBehaviour& self)
    {
        self.m_OnUpdate = nullptr;
        // Its order is still ahead in this pass, yet it joins the next one.
        c = Add("c", 100);
    };
    // c logs its registration but no update here; in the next pass order 100 puts it after a.
    EXPECT_EQ(Pass(), (std::vector<std::string>{"a update", "c register"}));
    EXPECT_EQ(Pass(), (std::vector<std::string>{"a update", "c update"}));
    EXPECT_NE(c, nullptr);
}

TEST_F(BehaviourManagerTest, SelfToggleMovesToTheEndOfItsOrder)
{
    TestBehaviour* a = Add("a");
    Add("b");
    a->m_OnUpdate = [](TestBehaviour& self)
    {
        self.m_OnUpdate = nullptr;
        self.SetEnabled(false);
        self.SetEnabled(true);
    };
    EXPECT_EQ(Pass(), (std::vector<std::string>{"a update", "a unregister", "a register", "b update"}));
    // Leaving and coming back costs a its place: it now stands behind b, which has the same order.
    EXPECT_EQ(Pass(), (std::vector<std::string>{"b update", "a update"}));
}

TEST_F(BehaviourManagerTest, ReaddingAMemberMovesItToPending)
{
    TestBehaviour* a = Add("a");
    Add("b");
    Pass();
    // The node is still in its list here; adding it again must move it, not enter it twice.
    GetBehaviourManager()->AddBehaviour(a->m_UpdateNode, 0);
    EXPECT_EQ(Pass(), (std::vector<std::string>{"b update", "a update"}));

    // Re-added during the pass, after its own call: not called again in it.
    a->m_OnUpdate = [](TestBehaviour& self)
    {
        self.m_OnUpdate = nullptr;
        GetBehaviourManager()->AddBehaviour(self.m_UpdateNode, 0);
    };
    // b already stood before a, so a makes its call last and then re-adds itself; a second a
    // update here would mean the pass had reached the pending node.
    EXPECT_EQ(Pass(), (std::vector<std::string>{"b update", "a update"}));
    EXPECT_EQ(Pass(), (std::vector<std::string>{"b update", "a update"}));
}

TEST_F(BehaviourManagerTest, EmptyManagersPassWithoutCalls)
{
    EXPECT_TRUE(Pass().empty());
    TestBehaviour* a = Add("a", 3);
    a->SetEnabled(false);
    EXPECT_TRUE(Pass().empty());
    // The entry for order 3 remains after its one member has left.
    EXPECT_EQ(GetBehaviourManager()->GetExecutionOrderCount(), 1u);
}

TEST_F(BehaviourManagerTest, EachKindCallsItsOwnOperation)
{
    TestBehaviour* behaviour = NewDetached<TestBehaviour>();
    behaviour->m_Label = "b";
    behaviour->m_JoinsFixedUpdate = true;
    behaviour->m_JoinsLateUpdate = true;
    m_GameObject->AddComponentInternal(behaviour);
    TestEvents().clear();
    GetFixedBehaviourManager()->Update();
    GetBehaviourManager()->Update();
    GetLateBehaviourManager()->Update();
    EXPECT_EQ(TestEvents(), (std::vector<std::string>{"b fixed", "b update", "b late"}));
}

TEST_F(BehaviourManagerTest, DestroyingTheCallerOrOthersDuringAPassIsSafe)
{
    TestBehaviour* a = Add("a");
    TestBehaviour* b = Add("b");
    Add("c");
    a->m_OnUpdate = [b](TestBehaviour& self)
    {
        DestroyObjectImmediate(b, false);
        DestroyObjectImmediate(&self, false);
    };
    // b is destroyed while it is next in line, and a while its own update is still running; the
    // pass must still reach c.
    EXPECT_EQ(Pass(), (std::vector<std::string>{"a update", "b unregister", "a unregister", "c update"}));
    EXPECT_EQ(Pass(), (std::vector<std::string>{"c update"}));
}

// Random enabling, disabling, destruction, creation and game object switching
// from inside the calls. Every pass must call each behaviour at most once, only
// while it is a member, in execution order; membership must match the
// registration rule afterwards.
TEST_F(BehaviourManagerTest, StressOfChangesDuringPasses)
{
    std::mt19937 random(12345);
    GameObject* owners[2] = {m_GameObject, NewGameObject("second")};
    // Ids are kept instead of pointers because behaviours die during the passes; resolve gives
    // null for a dead one, and the list never shrinks.
    std::vector<int32_t> ids;
    // Holds the order apart from the behaviour, so that the check after the pass can still look up
    // one that was called and then destroyed.
    std::map<int32_t, int32_t> orderOf;
    auto resolve = [](int32_t id) { return dynamic_object_cast<TestBehaviour>(GetInstanceIDMap()->Find(id)); };
    auto liveCount = [&]()
    { return std::count_if(ids.begin(), ids.end(), [&](int32_t id) { return resolve(id) != nullptr; }); };

    std::vector<int32_t> called;
    // Removed (or re-added) during the pass before being called: must not be called in it.
    std::set<int32_t> barred;
    auto bar = [&](int32_t id)
    {
        // One that already had its call in this pass needs no entry, since leaving later breaks no
        // rule.
        if (std::find(called.begin(), called.end(), id) == called.end())
            barred.insert(id);
    };
    // Declared before create, which copies it into the new behaviour, while its body calls create
    // in turn; it must be assigned before the first create runs.
    std::function<void(TestBehaviour&)> act;
    auto create = [&]()
    {
        TestBehaviour* behaviour = NewDetached<TestBehaviour>();
        behaviour->m_Quiet = true;
        behaviour->m_ExecutionOrder = int32_t(random() % 5) - 2;
        behaviour->m_OnUpdate = act;
        orderOf[behaviour->GetInstanceID()] = behaviour->m_ExecutionOrder;
        ids.push_back(behaviour->GetInstanceID());
        bar(behaviour->GetInstanceID());
        owners[random() % 2]->AddComponentInternal(behaviour);
    };
    act = [&](TestBehaviour& self)
    {
        EXPECT_EQ(barred.count(self.GetInstanceID()), 0u) << "called after leaving its list";
        // Noted before any change, so that a behaviour which picks itself as the target counts as
        // called and is not barred.
        called.push_back(self.GetInstanceID());
        const int32_t target = ids[random() % ids.size()];
        TestBehaviour* other = resolve(target);
        // Draws 6 to 11 change nothing, which is half of the range; toggling has two draws and is
        // twice as likely as destruction.
        switch (random() % 12)
        {
        case 0:
        case 1:
            if (other != nullptr)
            {
                bar(target);
                other->SetEnabled(!other->GetEnabled());
            }
            break;
        case 2:
            if (other != nullptr)
            {
                bar(target);
                DestroyObjectImmediate(other, false);
            }
            break;
        case 3:
            if (liveCount() < 150)
                create();
            break;
        case 4:
            self.SetEnabled(false);
            self.SetEnabled(true);
            break;
        case 5:
            if (random() % 8 == 0)
            {
                GameObject* owner = owners[random() % 2];
                // Switching the owner moves all its enabled behaviours in or out at once, so those
                // not called yet are barred before the switch.
                for (int32_t id : ids)
                {
                    TestBehaviour* behaviour = resolve(id);
                    if (behaviour != nullptr && behaviour->GetGameObjectPtr() == owner)
                        bar(id);
                }
                owner->SetActive(!owner->IsSelfActive());
            }
            break;
        default:
            break;
        }
    };
    for (int i = 0; i < 64; ++i)
        create();

    size_t totalCalls = 0;
    for (int pass = 0; pass < 200; ++pass)
    {
        // Between passes, bring some of the population back.
        for (GameObject* owner : owners)
            owner->SetActive(true);
        for (int32_t id : ids)
        {
            TestBehaviour* behaviour = resolve(id);
            if (behaviour != nullptr && !behaviour->GetEnabled() && random() % 2 == 0)
                behaviour->SetEnabled(true);
        }
        while (liveCount() < 32)
            create();

        // Emptied right before the update, so that creations and switches made between passes bar
        // nobody.
        called.clear();
        barred.clear();
        GetBehaviourManager()->Update();
        totalCalls += called.size();

        std::set<int32_t> seen;
        int32_t previousOrder = INT32_MIN;
        for (int32_t id : called)
        {
            EXPECT_TRUE(seen.insert(id).second) << "called twice in pass " << pass;
            // Equal orders may follow one another; a drop, such as 1 and then 0, fails.
            EXPECT_GE(orderOf[id], previousOrder) << "pass " << pass;
            previousOrder = orderOf[id];
        }
        size_t members = 0;
        for (int32_t id : ids)
        {
            TestBehaviour* behaviour = resolve(id);
            if (behaviour == nullptr)
                continue;
            const bool shouldBeMember = behaviour->GetEnabled() && behaviour->GetGameObject().IsActive();
            EXPECT_EQ(behaviour->m_UpdateNode.IsInList(), shouldBeMember) << "pass " << pass;
            members += shouldBeMember ? 1 : 0;
        }
        // The total also catches a node left in a list after its behaviour was destroyed, which
        // the walk over the live ones cannot see.
        EXPECT_EQ(GetBehaviourManager()->CountMembers(), members) << "pass " << pass;
    }
    // The mix kept a population busy throughout.
    EXPECT_GT(totalCalls, 200u * 20u);
}
