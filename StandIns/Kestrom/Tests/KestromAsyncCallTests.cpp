// Asynchronous delegate calls: the call runs on another thread with its unboxed arguments, the
// completion callback sees the finished call and its state, EndInvoke returns the result or raises
// what the call raised, and refuses a second end or another delegate's call.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "StandIns/Kestrom/KestromAsyncCall.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromDelegates.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
std::atomic<bool> s_RanElsewhere{false};
std::atomic<KestromObject*> s_CallbackState{nullptr};
std::atomic<int32_t> s_CallbackCompleted{-1};
std::thread::id s_TestThread;

KestromObject* BoxInt(int32_t value)
{
    KestromObject* box = KestromAllocateObject(KestromCorlib().int32Class);
    std::memcpy(RuntimeObjectUnbox(box), &value, sizeof(value));
    return box;
}

KestromObject* Double(const KestromMethod*, void*, void** arguments)
{
    s_RanElsewhere = std::this_thread::get_id() != s_TestThread;
    return BoxInt(2 * *static_cast<int32_t*>(arguments[0]));
}

KestromObject* Fail(const KestromMethod*, void*, void**)
{
    KestromThrowCorlib("InvalidOperationException", "the call failed");
}

KestromObject* Completed(const KestromMethod*, void*, void** arguments)
{
    auto* result = static_cast<KestromAsyncResult*>(static_cast<KestromObject*>(arguments[0]));
    s_CallbackCompleted = result->completed;
    s_CallbackState = result->asyncState;
    return nullptr;
}

struct Fixture
{
    KestromClass* doubler;
    KestromMethod* doubleMethod;
    KestromMethod* failMethod;
    KestromMethod* completedMethod;
};

const Fixture& Classes()
{
    static const Fixture s_Fixture = []
    {
        const KestromCorlibClasses& corlib = KestromCorlib();
        KestromImage* image = KestromDefineImage("KestromAsyncCallTests.dll");
        KestromType* intType = &corlib.int32Class->type;
        Fixture f;
        f.doubler = KestromDefineDelegateClass(image, "", "Doubler", intType, {intType});
        KestromClass* worker = KestromDefineClass(image, "", "Worker", nullptr);
        f.doubleMethod = KestromAddMethod(worker, "Double", intType, {intType}, kKestromMethodStatic, &Double);
        f.failMethod = KestromAddMethod(worker, "Fail", intType, {intType}, kKestromMethodStatic, &Fail);
        f.completedMethod = KestromAddMethod(worker, "Completed", &corlib.voidClass->type,
                                             {&KestromAsyncResultClass()->type}, kKestromMethodStatic, &Completed);
        return f;
    }();
    return s_Fixture;
}

KestromArray* Arguments(int32_t value)
{
    KestromArray* arguments = KestromAllocateArray(KestromArrayClass(KestromCorlib().objectClass, 1), 1);
    reinterpret_cast<KestromObject**>(arguments->elements)[0] = BoxInt(value);
    return arguments;
}

std::string RaisedBy(KestromObject* delegate, KestromObject* result)
{
    try
    {
        KestromDelegateEndInvoke(delegate, result);
    }
    catch (const KestromException& thrown)
    {
        return thrown.GetObject()->klass->name;
    }
    return "nothing";
}

TEST(KestromAsyncCallTest, TheCallRunsElsewhereAndEndReturnsItsResultAfterTheCallbackSawItComplete)
{
    const Fixture& f = Classes();
    s_TestThread = std::this_thread::get_id();
    s_CallbackState = nullptr;
    s_CallbackCompleted = -1;
    KestromDelegate* doubler = KestromDelegateNew(f.doubler, nullptr, f.doubleMethod);
    KestromDelegate* callback = KestromDelegateNew(KestromAsyncCallbackClass(), nullptr, f.completedMethod);
    KestromObject* state = BoxInt(99);
    KestromAsyncResult* result = KestromDelegateBeginInvoke(doubler, Arguments(7), callback, state);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->asyncState, state);
    KestromObject* value = KestromDelegateEndInvoke(doubler, result);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(RuntimeObjectUnbox(value)), 14);
    EXPECT_TRUE(s_RanElsewhere);
    // The callback runs after the end's wait may return: wait for it here.
    for (int i = 0; i < 2000 && s_CallbackState.load() == nullptr; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(s_CallbackState.load(), state);
    EXPECT_EQ(s_CallbackCompleted.load(), 1);

    // One end per call, and only by the delegate that began it.
    EXPECT_EQ(RaisedBy(doubler, result), "InvalidOperationException");
    KestromDelegate* other = KestromDelegateNew(f.doubler, nullptr, f.doubleMethod);
    KestromAsyncResult* second = KestromDelegateBeginInvoke(doubler, Arguments(1), nullptr, nullptr);
    EXPECT_EQ(RaisedBy(other, second), "InvalidOperationException");
    EXPECT_NE(KestromDelegateEndInvoke(doubler, second), nullptr);
}

TEST(KestromAsyncCallTest, EndRaisesWhatTheCallRaisedAndBeginChecksItsArguments)
{
    const Fixture& f = Classes();
    KestromDelegate* failing = KestromDelegateNew(f.doubler, nullptr, f.failMethod);
    KestromAsyncResult* result = KestromDelegateBeginInvoke(failing, Arguments(3), nullptr, nullptr);
    EXPECT_EQ(RaisedBy(failing, result), "InvalidOperationException");
    EXPECT_EQ(result->exception->klass->name, "InvalidOperationException");

    const struct
    {
        const char* what;
        KestromObject* delegate;
        KestromArray* arguments;
        const char* raised;
    } cases[] = {
        {"no delegate", nullptr, Arguments(1), "NullReferenceException"},
        {"no arguments for one parameter", failing, nullptr, "ArgumentException"},
    };
    for (const auto& c : cases)
    {
        std::string raised = "nothing";
        try
        {
            KestromDelegateBeginInvoke(c.delegate, c.arguments, nullptr, nullptr);
        }
        catch (const KestromException& thrown)
        {
            raised = thrown.GetObject()->klass->name;
        }
        EXPECT_EQ(raised, c.raised) << c.what;
    }
}
} // namespace
