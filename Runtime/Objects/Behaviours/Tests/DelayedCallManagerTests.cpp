// The delayed call manager: queue order, masks, stamps and frame gates,
// repeating calls, cancellation during a pass, and delayed destruction.
#include "Runtime/Objects/GameObjects/Tests/GameObjectTestSupport.h"

#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/Behaviours/TestSupport/SettableFrameClock.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"

namespace
{
// Drives a delayed call manager by hand and checks what ran from the shared log s_Calls. The
// fixture installs a settable clock, puts a fresh manager in the manager table and queues calls
// whose data carry a name, which RecordCall and RecordCleanup append to the log. Run empties the
// log, makes one pass with a mask and returns what was logged. Tests move the clock between
// passes, and an action in the call data can queue, cancel or clear from inside one.
std::vector<std::string> s_Calls;

struct CallData
{
    std::string name;
    int result = 0;
    std::function<void()> action;
};

int RecordCall(Object*, void* userData)
{
    CallData* data = static_cast<CallData*>(userData);
    s_Calls.push_back(data->name);
    if (data->action)
        data->action();
    return data->result;
}

// A second function with its own address, so that cancelling by function can tell the two apart.
int OtherCall(Object*, void* userData)
{
    s_Calls.push_back("other " + static_cast<CallData*>(userData)->name);
    return 0;
}

void RecordCleanup(void* userData)
{
    s_Calls.push_back("cleanup " + static_cast<CallData*>(userData)->name);
}

class DelayedCallTest : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        s_Calls.clear();
        m_PreviousClock = SetFrameClock(&m_Clock);
        InitializeManagerTypeTable();
        m_Manager = static_cast<DelayedCallManager*>(Object::Produce(DelayedCallManager::GetClassTypeRecord(),
                                                                     DelayedCallManager::GetClassTypeRecord(), 0,
                                                                     kMemBaseObject, kCreateObjectDefault));
        // Queue and some tests go through the free functions, which look the manager up in this
        // slot, while Run uses m_Manager directly.
        SetManagerInTable(kDelayedCallManagerSlot, m_Manager);
        m_Target = NewDetached<TestComponent>();
    }

    void TearDown() override
    {
        // Asks the slot and not m_Manager, which is stale once a test has destroyed the manager
        // itself. Destruction runs the pending clean-ups, and these read call data that m_Data
        // still owns here.
        DestroyAndFreeObject(GetDelayedCallManager());
        SetFrameClock(m_PreviousClock);
        GameObjectTest::TearDown();
    }

    CallData* Data(const std::string& name, int result = 0)
    {
        // Held by pointer because the manager keeps the raw address while the call is queued, and
        // m_Data may move its elements as it grows.
        m_Data.push_back(std::make_unique<CallData>());
        m_Data.back()->name = name;
        m_Data.back()->result = result;
        return m_Data.back().get();
    }

    void Queue(const std::string& name, int32_t mode, float delay, float repeatRate = 0, int result = 0,
               Object* target = nullptr)
    {
        CallDelayed(&RecordCall, (target != nullptr ? target : m_Target)->GetInstanceID(), Data(name, result),
                    &RecordCleanup, mode, delay, repeatRate);
    }

    std::vector<std::string> Run(int32_t mask)
    {
        s_Calls.clear();
        m_Manager->Update(mask);
        return s_Calls;
    }

    SettableFrameClock m_Clock;
    const FrameClock* m_PreviousClock = nullptr;
    DelayedCallManager* m_Manager = nullptr;
    TestComponent* m_Target = nullptr;
    std::vector<std::unique_ptr<CallData>> m_Data;
};
} // namespace

TEST_F(DelayedCallTest, DueCallsRunByTimeThenQueueingOrder)
{
    Queue("late", kRunDynamicFrameRate, 2);
    Queue("equal first", kRunDynamicFrameRate, 1);
    Queue("equal second", kRunDynamicFrameRate, 1);
    Queue("early", kRunDynamicFrameRate, 0.5f);
    m_Clock.frameTime = 1;
    // Due times are 2, 1, 1 and 0.5: at 1 the last three run, a due time equal to the clock
    // counts, and equal times keep their queueing order.
    EXPECT_EQ(Run(kRunDynamicFrameRate), (std::vector<std::string>{"early", "equal first", "equal second"}));
    EXPECT_EQ(m_Manager->GetQueuedCount(), 1u);
    m_Clock.frameTime = 5;
    EXPECT_EQ(Run(kRunDynamicFrameRate), std::vector<std::string>{"late"});
}

TEST_F(DelayedCallTest, BaseTimeFollowsTheModeBits)
{
    m_Clock.frameTime = 10;
    m_Clock.fixedTime = 8;
    m_Clock.inFixedStep = false;
    // The fixed clock reads 8 and the frame clock 10: a mode with the fixed bit counts from 8,
    // even together with the dynamic bit, and the others count from 10.
    const struct
    {
        int32_t mode;
        double expected;
    } cases[] = {
        {kRunFixedFrameRate, 8}, {kRunDynamicFrameRate, 10}, {kRunFixedFrameRate | kRunDynamicFrameRate, 8},
        {kRunStartupFrame, 10},  {kEndOfFrame, 10},
    };
    for (const auto& c : cases)
    {
        m_Manager->ClearAll();
        Queue("call", c.mode, 1);
        // Due exactly at base + delay: runs at that time, not before.
        m_Clock.frameTime = c.expected + 1 - 1e-6;
        // Both clocks get the same value, so the outcome does not depend on which one the pass
        // reads.
        m_Clock.fixedTime = m_Clock.frameTime;
        EXPECT_TRUE(Run(c.mode).empty()) << c.mode;
        m_Clock.frameTime = c.expected + 1;
        m_Clock.fixedTime = m_Clock.frameTime;
        EXPECT_EQ(Run(c.mode), std::vector<std::string>{"call"}) << c.mode;
        m_Clock.frameTime = 10;
        m_Clock.fixedTime = 8;
    }
}

TEST_F(DelayedCallTest, MaskMustMatch)
{
    Queue("fixed", kRunFixedFrameRate, 0);
    Queue("end", kEndOfFrame, -1);
    EXPECT_EQ(Run(kRunDynamicFrameRate), std::vector<std::string>{});
    EXPECT_EQ(Run(kEndOfFrame), std::vector<std::string>{"end"});
    EXPECT_EQ(Run(kRunFixedFrameRate), std::vector<std::string>{"fixed"});
}

TEST_F(DelayedCallTest, CallsQueuedDuringAPassWaitForTheNext)
{
    CallData* first = Data("first");
    // Its mode fits the running pass and its due time, 0 - 100 = -100, has long passed, yet it
    // must wait; the following fixed pass runs it because the mode holds both update bits.
    first->action = [this]() { Queue("queued inside", kDestroyObjectMode, -100); };
    CallDelayed(&RecordCall, m_Target->GetInstanceID(), first, nullptr, kRunDynamicFrameRate, 0, 0);
    EXPECT_EQ(Run(kRunDynamicFrameRate), std::vector<std::string>{"first"});
    EXPECT_EQ(Run(kRunFixedFrameRate), std::vector<std::string>{"queued inside"});
}

TEST_F(DelayedCallTest, NextFrameGateHoldsForTheWholeFrame)
{
    m_Clock.frame = 7;
    // Due at once by time, but queued in frame 7; further passes in frame 7 do not release it,
    // frame 8 does.
    Queue("wait", kRunDynamicFrameRate | kWaitForNextFrame, 0);
    EXPECT_TRUE(Run(kRunDynamicFrameRate).empty());
    EXPECT_TRUE(Run(kRunDynamicFrameRate).empty());
    m_Clock.frame = 8;
    EXPECT_EQ(Run(kRunDynamicFrameRate), std::vector<std::string>{"wait"});
}

TEST_F(DelayedCallTest, CleanUpRunsOnlyWhenTheFunctionReturnsOne)
{
    Queue("keeps data", kRunDynamicFrameRate, 0, 0, 0);
    Queue("frees data", kRunDynamicFrameRate, 0, 0, 1);
    // Both entries leave the queue, so after a 0 the clean-up does not come later either and the
    // data stays with its owner.
    EXPECT_EQ(Run(kRunDynamicFrameRate), (std::vector<std::string>{"keeps data", "frees data", "cleanup frees data"}));
    EXPECT_EQ(m_Manager->GetQueuedCount(), 0u);
}

TEST_F(DelayedCallTest, CallsOfDeadObjectsOnlyCleanUp)
{
    TestComponent* doomed = NewDetached<TestComponent>();
    Queue("doomed", kRunDynamicFrameRate, 0, 0, 1, doomed);
    CallDelayed(&RecordCall, 0, Data("no object"), &RecordCleanup, kRunDynamicFrameRate, 0, 0);
    DestroyAndFreeObject(doomed);
    // With no live object the function is not called and its return value cannot matter: "no
    // object" would have returned 0, yet its clean-up runs.
    EXPECT_EQ(Run(kRunDynamicFrameRate), (std::vector<std::string>{"cleanup doomed", "cleanup no object"}));
    EXPECT_EQ(m_Manager->GetQueuedCount(), 0u);
}

TEST_F(DelayedCallTest, RepeatingCallRunsAgainOnlyWhenAnotherDueEntryFollows)
{
    // Alone: the copy sorts before the pass's next position (the end) and waits.
    Queue("invoke", kRunFixedFrameRate | kRunDynamicFrameRate, 0, 0.01f);
    m_Clock.frameTime = 0.05;
    EXPECT_EQ(Run(kRunDynamicFrameRate), std::vector<std::string>{"invoke"});
    EXPECT_EQ(m_Manager->GetQueuedCount(), 1u);

    // A due entry between the call and its copy: the pass goes on from it and
    // reaches the copy; an entry after the copy's time would not let it run.
    m_Manager->ClearAll();
    m_Clock.frameTime = 0;
    Queue("invoke", kRunDynamicFrameRate, 0, 0.01f);
    Queue("between", kRunDynamicFrameRate, 0.005f);
    Queue("after", kRunDynamicFrameRate, 0.015f);
    m_Clock.frameTime = 0.016;
    // The due times are 0, 0.005 and 0.015, and the clock reads 0.016. The first call leaves a
    // copy at 0.01, which lies ahead because the pass goes on from 0.005. That copy runs and
    // leaves another at 0.02, past the clock, and this is the one entry still queued.
    EXPECT_EQ(Run(kRunDynamicFrameRate), (std::vector<std::string>{"invoke", "between", "invoke", "after"}));
    EXPECT_EQ(m_Manager->GetQueuedCount(), 1u);
}

TEST_F(DelayedCallTest, RepeatRateTooSmallToAdvanceTimeDoesNotSpinThePass)
{
    // Neighbouring doubles at 1e12 lie about 0.0001 apart, so adding 1e-9 leaves the due time
    // unchanged.
    m_Clock.frameTime = 1e12;
    Queue("a", kRunDynamicFrameRate, 0, 1e-9f);
    Queue("b", kRunDynamicFrameRate, 0, 1e-9f);
    // The copy of a goes in behind b at the same time, still ahead of the pass, and must not run
    // again in it.
    EXPECT_EQ(Run(kRunDynamicFrameRate), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Run(kRunDynamicFrameRate), (std::vector<std::string>{"a", "b"}));
}

TEST_F(DelayedCallTest, CancellingTheNextEntryFromACallback)
{
    CallData* first = Data("first");
    CallDelayed(&RecordCall, m_Target->GetInstanceID(), first, &RecordCleanup, kRunDynamicFrameRate, 0, 0);
    CallDelayed(&OtherCall, m_Target->GetInstanceID(), Data("second"), &RecordCleanup, kRunDynamicFrameRate, 0, 0);
    Queue("third", kRunDynamicFrameRate, 0);
    first->action = [this]() { CancelCallDelayed(m_Target->GetInstanceID(), &OtherCall, nullptr, nullptr); };
    // The pass had already picked second as its next entry; cancelling moves it on to third, and
    // the cancel itself runs the clean-up.
    EXPECT_EQ(Run(kRunDynamicFrameRate), (std::vector<std::string>{"first", "cleanup second", "third"}));
}

TEST_F(DelayedCallTest, CancelMatchesObjectFunctionAndPredicate)
{
    TestComponent* other = NewDetached<TestComponent>();
    // The other three entries differ from "drop" in one point each: the name, the object or the
    // function.
    Queue("keep", kRunDynamicFrameRate, 5);
    Queue("drop", kRunDynamicFrameRate, 5);
    Queue("other object", kRunDynamicFrameRate, 5, 0, 0, other);
    CallDelayed(&OtherCall, m_Target->GetInstanceID(), Data("other function"), &RecordCleanup, kRunDynamicFrameRate, 5,
                0);
    s_Calls.clear();
    std::string wanted = "drop";
    m_Manager->CancelCallDelayed(
        m_Target->GetInstanceID(), &RecordCall,
        [](void* entry, void* given)
        { return int(static_cast<CallData*>(entry)->name == *static_cast<std::string*>(given)); },
        &wanted);
    EXPECT_EQ(s_Calls, std::vector<std::string>{"cleanup drop"});
    EXPECT_EQ(m_Manager->GetQueuedCount(), 3u);

    s_Calls.clear();
    m_Manager->CancelCallDelayed2(m_Target->GetInstanceID(), &RecordCall, &OtherCall);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"cleanup keep", "cleanup other function"}));
    EXPECT_TRUE(m_Manager->HasDelayedCall(other->GetInstanceID(), &RecordCall));
}

TEST_F(DelayedCallTest, ScheduledDestructionOfAnObjectAlreadyGoneIsDropped)
{
    TestComponent* doomed = NewDetached<TestComponent>();
    ScheduleObjectDestruction(doomed, 2);
    m_Clock.frameTime = 1;
    DestroyAndFreeObject(doomed);
    m_Clock.frameTime = 2;
    // The entry comes due at 0 + 2 = 2, finds its object gone and leaves the queue.
    EXPECT_TRUE(Run(kRunDynamicFrameRate).empty());
    EXPECT_EQ(m_Manager->GetQueuedCount(), 0u);
}

TEST_F(DelayedCallTest, ScheduledDestructionDestroysWhenDue)
{
    GameObject* gameObject = NewGameObject("go");
    TestComponent* component = AddNew<TestComponent>(gameObject, "c");
    const int32_t id = component->GetInstanceID();
    ScheduleObjectDestruction(component, -100);
    EXPECT_TRUE(IsAlive(id));
    m_Manager->Update(kRunFixedFrameRate);
    EXPECT_FALSE(IsAlive(id));
    EXPECT_EQ(gameObject->GetComponentCount(), 1);
}

TEST_F(DelayedCallTest, ClearAllCarriesOutPendingDestructionAndRunsEveryCleanUp)
{
    GameObject* gameObject = NewGameObject("go");
    const int32_t id = gameObject->GetInstanceID();
    ScheduleObjectDestruction(gameObject, 100);
    Queue("pending", kRunDynamicFrameRate, 100);
    s_Calls.clear();
    m_Manager->ClearAll();
    EXPECT_FALSE(IsAlive(id));
    // Both calls were due at 100. The mode of the destruction holds the clear-all bit, so it is
    // carried out early; "pending" lacks that bit and gets its clean-up alone.
    EXPECT_EQ(s_Calls, std::vector<std::string>{"cleanup pending"});
    EXPECT_EQ(m_Manager->GetQueuedCount(), 0u);
}

TEST_F(DelayedCallTest, DestroyingTheManagerClearsItsSlotAndQueue)
{
    Queue("pending", kRunDynamicFrameRate, 100);
    s_Calls.clear();
    DestroyAndFreeObject(m_Manager);
    EXPECT_EQ(GetManagerFromTable(kDelayedCallManagerSlot), nullptr);
    EXPECT_EQ(s_Calls, std::vector<std::string>{"cleanup pending"});

    // Without a manager a call cannot wait: its clean-up runs at once.
    s_Calls.clear();
    Queue("orphan", kRunDynamicFrameRate, 0);
    EXPECT_EQ(s_Calls, std::vector<std::string>{"cleanup orphan"});
}

TEST_F(DelayedCallTest, ClearAllFromInsideAPassEndsThePass)
{
    CallData* first = Data("first");
    first->action = [this]() { m_Manager->ClearAll(); };
    CallDelayed(&RecordCall, m_Target->GetInstanceID(), first, nullptr, kRunDynamicFrameRate, 0, 0);
    Queue("second", kRunDynamicFrameRate, 0);
    // The second call was due in this pass, but it is cleaned up instead of called; the first was
    // queued without a clean-up and leaves no line for one.
    EXPECT_EQ(Run(kRunDynamicFrameRate), (std::vector<std::string>{"first", "cleanup second"}));
    EXPECT_EQ(m_Manager->GetQueuedCount(), 0u);
}
