// The main-thread synchronization context: one installation, work only for a context of its exact
// class, requests in queue order, and a throwing callback that leaves the lock free and the later
// requests for the next pass.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "Runtime/Mono/ManagedApi/CoreModule/SynchronizationContext.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromDelegates.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
using OrvixEngine::OrvixSynchronizationContext;

// Collects the text of each request that ran, so the string shows both which ones ran and in what
// order.
std::string s_Ran;

// A script's work: records its state's text; the state "throw" raises.
struct Work
{
    static KestromClass* ManagedClass();
    // The state arrives as a plain object and is cast to a string unchecked, so requests for this
    // callback must carry a managed string. "throw" raises before the append and leaves no trace
    // in s_Ran.
    static void Do(KestromObject* state)
    {
        const std::string text = ScriptingStringToUTF8(reinterpret_cast<KestromString*>(state)).c_str();
        if (text == "throw")
            KestromThrowCorlib("InvalidOperationException", "work failed");
        s_Ran += text;
    }
};

KestromClass* Work::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Work>(KestromDefineImage("Assembly-SynchronizationContextTests.dll"), "", "Work",
                                     nullptr)
            .Method<&Work::Do>("Do")
            .Done();
    return s_Class;
}

// Queues a request the way a producer does: under the queue's lock.
void Post(OrvixSynchronizationContext* context, const char* state)
{
    // A request is a value type queued in boxed form. Its fields are filled through the unboxed
    // pointer, so the writes land in the very object that is enqueued.
    KestromObject* request = KestromAllocateObject(OrvixSynchronizationContext::WorkRequest::ManagedClass());
    auto* fields = static_cast<OrvixSynchronizationContext::WorkRequest*>(RuntimeObjectUnbox(request));
    fields->m_Callback = static_cast<OrvixEngine::SendOrPostCallback*>(
        KestromDelegateNew(OrvixSynchronizationContext::SendOrPostCallbackClass(), nullptr,
                           ManagedMethodNamed(Work::ManagedClass(), "Do")));
    fields->m_State = reinterpret_cast<KestromObject*>(KestromStringFromUTF8(state));
    // No wait handle, as nobody waits for these requests to finish.
    fields->m_WaitHandle = nullptr;
    // The queue object itself is the lock, and the enqueue has to stay between enter and exit.
    KestromMonitorEnter(context->m_WorkQueue);
    KestromQueueEnqueue(context->Queue(), request);
    KestromMonitorExit(context->m_WorkQueue);
}

// The current context outlives a single test, and initialisation keeps one that is already there.
// Clearing it before and after stops a test from inheriting another's context and its queued work.
class SynchronizationContextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Ran.clear();
        KestromSynchronizationContextSetCurrent(nullptr);
    }
    void TearDown() override { KestromSynchronizationContextSetCurrent(nullptr); }
};

TEST_F(SynchronizationContextTest, SecondInitialisationKeepsTheFirstContext)
{
    OrvixSynchronizationContext::InitializeSynchronizationContext();
    KestromObject* first = KestromSynchronizationContextCurrent();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->klass, OrvixSynchronizationContext::ManagedClass());
    // Must change nothing: a replacement context would lose the requests queued on the first.
    OrvixSynchronizationContext::InitializeSynchronizationContext();
    EXPECT_EQ(KestromSynchronizationContextCurrent(), first);
    auto* context = static_cast<OrvixSynchronizationContext*>(first);
    EXPECT_EQ(context->m_OwnerThreadId, KestromManagedThreadId());
    // The starting capacity of 20 is why the throwing test below posts 22 requests.
    EXPECT_EQ(KestromQueueCapacity(context->Queue()), 20);
    EXPECT_EQ(KestromQueueCount(context->Queue()), 0);
}

TEST_F(SynchronizationContextTest, ContextOfAnotherClassRunsNothing)
{
    // Created but never made current, so its request "a" has to stay in the queue.
    OrvixSynchronizationContext* ours = OrvixSynchronizationContext::New();
    Post(ours, "a");
    // Installs a plain context of the runtime's own class. Initialisation then finds a context
    // present and leaves it alone, although it is not an OrvixSynchronizationContext.
    KestromSynchronizationContextSetCurrent(KestromAllocateObject(KestromCorlib().synchronizationContextClass));
    OrvixSynchronizationContext::InitializeSynchronizationContext();
    EXPECT_EQ(KestromSynchronizationContextCurrent()->klass, KestromCorlib().synchronizationContextClass);
    OrvixSynchronizationContext::ExecuteTasks();
    EXPECT_EQ(s_Ran, "");
    // The request is still waiting, so it was neither run nor thrown away.
    EXPECT_EQ(KestromQueueCount(ours->Queue()), 1);
}

TEST_F(SynchronizationContextTest, ThrowingCallbackFreesTheLockAndLeavesTheRestForTheNextPass)
{
    OrvixSynchronizationContext::InitializeSynchronizationContext();
    auto* context = static_cast<OrvixSynchronizationContext*>(KestromSynchronizationContextCurrent());
    // More than the first capacity, so the queue grows while keeping its order.
    for (const char* state : {"1", "2", "throw", "3", "4", "5", "6", "7", "8", "9", "A",
                              "B", "C", "D",     "E", "F", "G", "H", "I", "J", "K", "L"})
        Post(context, state);
    // The callback's exception must come out of ExecuteTasks to the caller, not be swallowed
    // inside the pass.
    const RaisedException raised = CatchRaised([] { OrvixSynchronizationContext::ExecuteTasks(); });
    EXPECT_EQ(raised.message, "work failed");
    // "1" and "2" ran and the third request threw, which leaves 19 of the 22 for later.
    EXPECT_EQ(s_Ran, "12");
    // Another thread can take the lock at once.
    KestromObject* queue = context->m_WorkQueue;
    // The check needs a second thread: a managed monitor lets the thread that already holds it
    // enter again, so trying from this one would prove nothing.
    std::future<void> producer = std::async(std::launch::async,
                                            [queue]
                                            {
                                                KestromMonitorEnter(queue);
                                                KestromMonitorExit(queue);
                                            });
    ASSERT_EQ(producer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // Goes behind the 19 leftovers, so "M" must come last in the text.
    Post(context, "M");
    OrvixSynchronizationContext::ExecuteTasks();
    // The first "12" is followed by the leftovers and "M". The throwing request was used up in the
    // first pass; had it stayed queued, this pass would raise again.
    EXPECT_EQ(s_Ran, "123456789ABCDEFGHIJKLM");
    EXPECT_EQ(KestromQueueCount(context->Queue()), 0);
}
} // namespace
