// The condition yield's enumerator and the coroutine driver's entry points of SetupCoroutine.
// Expected behaviour is the managed API's documented one.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Mono/ManagedApi/CoreModule/Coroutines.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
// Waits while its count is above zero.
struct WaitWhilePositive : OrvixEngine::ConditionYieldInstruction
{
    // Set by the test and never changed by the enumerator, so the test decides when the wait ends.
    int32_t m_Count;
    bool get_StillWaiting() { return m_Count > 0; }
    static KestromClass* ManagedClass()
    {
        // The getter is registered as overriding the base's, so the base enumerator reaches this
        // condition when it is advanced.
        static KestromClass* s_Class =
            ManagedClassDefinition<WaitWhilePositive>(KestromDefineImage("Assembly-CoroutineHelperTests.dll"), "",
                                                      "WaitWhilePositive",
                                                      ManagedClassOf<OrvixEngine::ConditionYieldInstruction>())
                .Field<&WaitWhilePositive::m_Count>("m_Count")
                .Method<&WaitWhilePositive::get_StillWaiting>("get_StillWaiting")
                .Overriding()
                .Done();
        return s_Class;
    }
};

// Records which of its methods InvokeMember reached.
struct Receiver : KestromObject
{
    // Counts calls of Greet, the method without parameters.
    int32_t m_Plain;
    // Keeps the last value Take was given, to show that the argument arrived unboxed.
    int32_t m_Received;
    void Greet() { ++m_Plain; }
    void Take(int32_t value) { m_Received = value; }
    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class =
            ManagedClassDefinition<Receiver>(KestromDefineImage("Assembly-CoroutineHelperTests.dll"), "", "Receiver",
                                             nullptr)
                .Field<&Receiver::m_Plain>("m_Plain")
                .Field<&Receiver::m_Received>("m_Received")
                .Method<&Receiver::Greet>("Greet")
                .Method<&Receiver::Take>("Take")
                .Done();
        return s_Class;
    }
};

TEST(ConditionYieldInstructionTest, AdvancingAnswersStillWaitingAndChangesNothing)
{
    auto* wait = static_cast<WaitWhilePositive*>(KestromAllocateObject(WaitWhilePositive::ManagedClass()));
    wait->m_Count = 2;
    uint8_t more = 0;
    // Three advances in a row all answer 1 while the count stays at 2: each one asks the condition
    // again and uses nothing up.
    for (int i = 0; i < 3; ++i)
    {
        OrvixEngine::SetupCoroutine::InvokeMoveNext(wait, &more);
        EXPECT_EQ(more, 1);
    }
    EXPECT_EQ(wait->m_Count, 2);
    EXPECT_EQ(wait->get_Current(), nullptr);
    wait->m_Count = 0;
    OrvixEngine::SetupCoroutine::InvokeMoveNext(wait, &more);
    EXPECT_EQ(more, 0);
    // A null address for the answer is refused with an exception before anything is written.
    const RaisedException zero = CatchRaised([&] { OrvixEngine::SetupCoroutine::InvokeMoveNext(wait, nullptr); });
    EXPECT_EQ(zero.className, "ArgumentException");

    // Through the runtime, as the coroutine driver calls it: the address travels as an IntPtr value.
    wait->m_Count = 1;
    // Cleared first, because the 1 expected below could otherwise be left over from an earlier
    // advance.
    more = 0;
    KestromMethod* invoke = nullptr;
    for (KestromMethod* method : OrvixEngine::SetupCoroutine::ManagedClass()->methods)
        if (method->name == "InvokeMoveNext")
            invoke = method;
    ASSERT_NE(invoke, nullptr);
    void* address = &more;
    // An object argument is passed as itself, but a value type is passed by the address of its
    // value. The IntPtr's value is the address of more, so its slot holds the address of that
    // pointer; passing &more directly would make the answer byte be read as the pointer.
    void* arguments[] = {wait, &address};
    // The method is static, so there is no target object to pass.
    RuntimeInvokeMethod(invoke, nullptr, arguments, nullptr);
    EXPECT_EQ(more, 1);
}

TEST(SetupCoroutineTest, InvokeMemberCallsWithoutParametersForNullAndWithOneOtherwise)
{
    auto* receiver = static_cast<Receiver*>(KestromAllocateObject(Receiver::ManagedClass()));
    // Both fields are set by hand so that the expected counts do not rest on what the allocation
    // leaves in them.
    receiver->m_Plain = 0;
    receiver->m_Received = 0;
    OrvixEngine::SetupCoroutine::InvokeMember(receiver, RuntimeStringNew("Greet"), nullptr);
    EXPECT_EQ(receiver->m_Plain, 1);
    // The argument travels as an object, so the number is boxed: an int32 object is allocated and
    // 7 is written into its unboxed value.
    KestromObject* seven = KestromAllocateObject(KestromCorlib().int32Class);
    *static_cast<int32_t*>(RuntimeObjectUnbox(seven)) = 7;
    OrvixEngine::SetupCoroutine::InvokeMember(receiver, RuntimeStringNew("Take"), seven);
    EXPECT_EQ(receiver->m_Received, 7);
    // A null argument means a call with no parameters, so the lookup wants a Take without any and
    // finds none. It raises instead of calling Take with a zero.
    EXPECT_EQ(
        CatchRaised([&] { OrvixEngine::SetupCoroutine::InvokeMember(receiver, RuntimeStringNew("Take"), nullptr); })
            .className,
        "MissingMethodException");
}
} // namespace
