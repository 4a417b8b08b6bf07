// Completion, abandonment, reference counting and the managed wrapper of async operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/GameObjects/Tests/GameObjectTestSupport.h"
#include "Runtime/Objects/LoadOperations/AsyncOperation.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
// Drives AsyncOperation through a minimal subclass that is done from the start and counts its
// destructions in an int owned by the fixture. The fixture creates one operation per test, and the
// completion tests register Resume and Cleanup with a Waiter as user data, so its event list shows
// which callbacks ran and in what order. The wrapper test swaps in a fake handle backend and a
// recording hook, both process-wide, and has to put the old state back.
class CountedOperation : public AsyncOperation
{
public:
    explicit CountedOperation(int* destroyed) : m_Destroyed(destroyed) {}
    ~CountedOperation() override { ++*m_Destroyed; }
    bool IsDone() const override { return true; }
    float GetProgress() const override { return 1.0f; }

private:
    int* m_Destroyed;
};

struct Waiter
{
    std::vector<std::string> events;
    int32_t resumedWith = 0;
};

// Dereferences the target unchecked, so completion may call it only with a live object.
void Resume(Object* target, void* userData)
{
    Waiter* waiter = static_cast<Waiter*>(userData);
    waiter->events.push_back("resume");
    waiter->resumedWith = target->GetInstanceID();
}

void Cleanup(void* userData)
{
    static_cast<Waiter*>(userData)->events.push_back("cleanup");
}

class FakeGCBackend : public ScriptingGCHandleBackend
{
public:
    // The comma expression counts the handle and then returns 7 for every one. Handles are
    // therefore told apart by nothing, and only the balance in live is meaningful.
    int64_t NewHandle(KestromObject*, bool) override { return ++live, 7; }
    // Since a lookup yields null, the wrapper test can pass only if the hook's pointer does not
    // come from here.
    KestromObject* GetTarget(int64_t) override { return nullptr; }
    void FreeHandle(int64_t) override { --live; }
    int live = 0;
};

std::vector<KestromObject*> s_CompletedWrappers;
void RecordManagedCompletion(KestromObject* wrapper)
{
    s_CompletedWrappers.push_back(wrapper);
}

class AsyncOperationTest : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        m_Operation = CreateAsyncOperation<CountedOperation>(kMemDefault, &m_Destroyed);
    }
    void TearDown() override
    {
        // Null means the test already gave up the last reference; another Release would touch a
        // destroyed object.
        if (m_Operation != nullptr)
            m_Operation->Release();
        GameObjectTest::TearDown();
    }
    // The operation's destructor writes here, so the fixture has to outlive the operation.
    int m_Destroyed = 0;
    CountedOperation* m_Operation = nullptr;
};
} // namespace

TEST_F(AsyncOperationTest, BaseAnswersTheDefaults)
{
    m_Operation->SetPriority(3);
    m_Operation->SetAllowSceneActivation(false);
    // Neither setter sticks in the base class: after 3 and false the getters still answer 0 and
    // true.
    EXPECT_EQ(0, m_Operation->GetPriority());
    EXPECT_TRUE(m_Operation->GetAllowSceneActivation());
    EXPECT_EQ(1, m_Operation->GetRefCount());
    EXPECT_FALSE(m_Operation->HasCompletionCallback());
}

TEST_F(AsyncOperationTest, CompletionResumesTheWaiterOnceThenCleansUp)
{
    GameObject* behaviourOwner = NewGameObject("owner");
    Waiter waiter;
    m_Operation->SetCompletionCallback(&Resume, behaviourOwner, &waiter, &Cleanup);
    m_Operation->InvokeCompletion();
    // A hook that survived the first call would leave four events instead of two.
    m_Operation->InvokeCompletion();
    EXPECT_EQ((std::vector<std::string>{"resume", "cleanup"}), waiter.events);
    EXPECT_EQ(behaviourOwner->GetInstanceID(), waiter.resumedWith);
    EXPECT_FALSE(m_Operation->HasCompletionCallback());
}

TEST_F(AsyncOperationTest, DestroyedTargetIsCleanedUpNotResumed)
{
    GameObject* behaviourOwner = NewGameObject("owner");
    Waiter waiter;
    m_Operation->SetCompletionCallback(&Resume, behaviourOwner, &waiter, &Cleanup);
    // The target dies between registration and completion. Resume must then be skipped, but the
    // cleanup still has to run because the user data needs releasing either way.
    DestroyObjectImmediate(behaviourOwner, false);
    m_Operation->InvokeCompletion();
    EXPECT_EQ((std::vector<std::string>{"cleanup"}), waiter.events);
}

TEST_F(AsyncOperationTest, AbandonedOperationRunsOnlyTheCleanup)
{
    GameObject* behaviourOwner = NewGameObject("owner");
    Waiter waiter;
    m_Operation->SetCompletionCallback(&Resume, behaviourOwner, &waiter, &Cleanup);
    m_Operation->CleanupCoroutine();
    // CleanupCoroutine has already used up the hook, so this call must add neither a resume nor a
    // second cleanup.
    m_Operation->InvokeCompletion();
    EXPECT_EQ((std::vector<std::string>{"cleanup"}), waiter.events);
}

TEST_F(AsyncOperationTest, ClearedHookIsNotCalled)
{
    Waiter waiter;
    m_Operation->SetCompletionCallback(&Resume, nullptr, &waiter, &Cleanup);
    // Overwriting the hook with nulls drops it silently: unlike abandonment, not even the old
    // cleanup runs.
    m_Operation->SetCompletionCallback(nullptr, nullptr, nullptr, nullptr);
    m_Operation->InvokeCompletion();
    EXPECT_TRUE(waiter.events.empty());
}

TEST_F(AsyncOperationTest, LastReleaseDestroysTheOperation)
{
    m_Operation->AddRef();
    m_Operation->Release();
    EXPECT_EQ(0, m_Destroyed);
    m_Operation->Release();
    // Keeps TearDown from releasing again. The count went 1, 2, 1, 0, and only the last step
    // destroyed the operation.
    m_Operation = nullptr;
    EXPECT_EQ(1, m_Destroyed);
}

TEST_F(AsyncOperationTest, CompletionReachesTheManagedWrapperAndLetsItGo)
{
    FakeGCBackend backend;
    ScriptingGCHandleBackend* previous = SetScriptingGCHandleBackend(&backend);
    AsyncOperation::SetManagedCompletionHook(&RecordManagedCompletion);
    s_CompletedWrappers.clear();
    // Merely an address to compare. No KestromObject lives there, so nothing may read through it.
    KestromObject* wrapper = reinterpret_cast<KestromObject*>(&backend);

    m_Operation->AttachManagedWrapper(wrapper);
    EXPECT_EQ(1, backend.live);
    m_Operation->InvokeCompletion();
    EXPECT_EQ((std::vector<KestromObject*>{wrapper}), s_CompletedWrappers);
    EXPECT_EQ(0, backend.live);
    EXPECT_FALSE(m_Operation->HasManagedWrapper());

    // A wrapper still held when the operation goes is released with it.
    m_Operation->AttachManagedWrapper(wrapper);
    m_Operation->Release();
    m_Operation = nullptr;
    EXPECT_EQ(0, backend.live);

    // The backend is a local object, so both globals are reset before it goes out of scope;
    // otherwise a later test would call into a dead stack frame.
    AsyncOperation::SetManagedCompletionHook(nullptr);
    SetScriptingGCHandleBackend(previous);
}
