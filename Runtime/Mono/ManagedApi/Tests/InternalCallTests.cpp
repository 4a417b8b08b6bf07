// Internal-call slots: the failure while nothing is registered, resolution once registered, the
// signature texts built from the C++ types, and resolution from several threads at once.
// Expected texts and messages are the managed API's own (its documented signatures).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/OrvixException.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromHeap.h"

extern "C" const char* __asan_default_options()
{
    return "detect_stack_use_after_return=0";
}

namespace
{
const InternalCall<float()> s_DeltaTime("OrvixEngine.Time::get_deltaTime");
const InternalCall<int32_t(int32_t)> s_Twice("OrvixEngine.InternalCallTests::Twice");

float DeltaTime()
{
    return 0.25f;
}
int32_t Twice(int32_t value)
{
    return 2 * value;
}

const InternalCallSlot* SlotNamed(const char* name)
{
    for (const InternalCallSlot* slot : InternalCallSlot::All())
        if (std::string(slot->Name()) == name)
            return slot;
    return nullptr;
}

TEST(InternalCallTest, UnregisteredCallRaisesEveryTimeAndTheFirstCallAfterRegisteringWorks)
{
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        const RaisedException raised = CatchRaised([] { s_DeltaTime(); });
        EXPECT_EQ(raised.className, "MissingMethodException");
        EXPECT_EQ(raised.message, "OrvixEngine.Time::get_deltaTime()");
        EXPECT_FALSE(s_DeltaTime.IsResolved());
    }
    // Registered under the bare name, as the engine registers.
    RegisterInternalCall("OrvixEngine.Time::get_deltaTime", reinterpret_cast<const void*>(&DeltaTime));
    EXPECT_EQ(s_DeltaTime(), 0.25f);
    EXPECT_TRUE(s_DeltaTime.IsResolved());
}

TEST(InternalCallTest, SignaturesFollowTheParameterTypes)
{
    const struct
    {
        const char* name;
        const char* signature;
    } cases[] = {
        {"OrvixEngine.Time::get_deltaTime", "OrvixEngine.Time::get_deltaTime()"},
        {"OrvixEngine.Object::Destroy", "OrvixEngine.Object::Destroy(OrvixEngine.Object,System.Single)"},
        {"OrvixEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle",
         "OrvixEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle(OrvixEngine.Object,OrvixEngine.Vector3&,"
         "OrvixEngine.Quaternion&)"},
        // The receiver of an instance call is not listed.
        {"OrvixEngine.Object::get_name", "OrvixEngine.Object::get_name()"},
        {"OrvixEngine.GameObject::SendMessage",
         "OrvixEngine.GameObject::SendMessage(System.String,System.Object,OrvixEngine.SendMessageOptions)"},
        {"OrvixEngine.GameObject::GetComponent", "OrvixEngine.GameObject::GetComponent(System.Type)"},
        {"OrvixEngine.MonoBehaviour::StopCoroutine_Auto",
         "OrvixEngine.MonoBehaviour::StopCoroutine_Auto(OrvixEngine.Coroutine)"},
        {"OrvixEngine.Object::FindObjectsOfType", "OrvixEngine.Object::FindObjectsOfType(System.Type)"},
    };
    for (const auto& c : cases)
    {
        const InternalCallSlot* slot = SlotNamed(c.name);
        ASSERT_NE(slot, nullptr) << c.name;
        EXPECT_EQ(slot->Signature(), c.signature);
    }
}

TEST(InternalCallTest, ThreadsResolvingAtOnceAllGetTheFunction)
{
    RegisterInternalCall("OrvixEngine.InternalCallTests::Twice", reinterpret_cast<const void*>(&Twice));
    std::vector<std::thread> threads;
    std::vector<int32_t> results(8, 0);
    for (int32_t i = 0; i < 8; ++i)
        threads.emplace_back([i, &results] { results[i] = s_Twice(i); });
    for (std::thread& thread : threads)
        thread.join();
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(results[i], 2 * i);
}

// The engine's side of a call, in its own types: the receiver as a bare object record, the vector
// as the engine's (same bits as the managed side's) taken by reference where the managed side
// passes a pointer, and written through it.
struct EngineVector
{
    float x, y;
};
KestromObject* s_SeenReceiver = nullptr;
float ScaleInto(KestromObject* self, EngineVector& value, float factor)
{
    s_SeenReceiver = self;
    value.x *= factor;
    value.y *= factor;
    return value.x + value.y;
}
// A stand-in that ignores what it is given.
float Nothing()
{
    return 7.0f;
}

const InstanceInternalCall<float(OrvixEngine::Object*, OrvixEngine::Vector2*, float)>
    s_ScaleInto("OrvixEngine.InternalCallTests::ScaleInto");
const InstanceInternalCall<float(OrvixEngine::Object*, OrvixEngine::Vector2*, float)>
    s_Ignoring("OrvixEngine.InternalCallTests::Ignoring");

// A call registered with its type is called through that type: the receiver, the value and the
// factor arrive, the result comes back, and what the function wrote through its reference reaches
// the caller's vector. One registered with fewer parameters than the slot passes is called as
// before, through the slot's own type.
TEST(InternalCallTest, TypedRegistrationsAreCalledThroughTheirOwnType)
{
    RegisterInternalCall("OrvixEngine.InternalCallTests::ScaleInto", &ScaleInto);
    auto* receiver = static_cast<OrvixEngine::Object*>(KestromAllocateObject(OrvixEngine::Object::ManagedClass()));
    OrvixEngine::Vector2 value{1.5f, -2.0f};
    EXPECT_EQ(s_ScaleInto(receiver, &value, 2.0f), -1.0f);
    EXPECT_EQ(s_SeenReceiver, static_cast<KestromObject*>(receiver));
    EXPECT_EQ(value.x, 3.0f);
    EXPECT_EQ(value.y, -4.0f);

    RegisterInternalCall("OrvixEngine.InternalCallTests::Ignoring", &Nothing);
    EXPECT_EQ(s_Ignoring(receiver, &value, 2.0f), 7.0f);
    EXPECT_EQ(value.x, 3.0f) << "untouched";
}

TEST(ManagedClassDefinitionTest, RecordsHoldTheStructsFieldsAndParents)
{
    KestromClass* object = OrvixEngine::Object::ManagedClass();
    ASSERT_EQ(object->fields.size(), 1u);
    EXPECT_EQ(object->fields[0]->name, "m_CachedPointer");
    EXPECT_EQ(object->fields[0]->offset, 16);
    EXPECT_EQ(object->instanceSize, int32_t(sizeof(OrvixEngine::Object)));
    KestromClass* behaviour = OrvixEngine::MonoBehaviour::ManagedClass();
    EXPECT_EQ(behaviour->parent, OrvixEngine::Behaviour::ManagedClass());
    EXPECT_EQ(behaviour->parent->parent, OrvixEngine::Component::ManagedClass());
    EXPECT_EQ(behaviour->instanceSize, object->instanceSize);
    EXPECT_EQ(OrvixEngine::Coroutine::ManagedClass()->fields[0]->offset, 16);
    EXPECT_EQ(OrvixEngine::Vector3::ManagedClass()->fields[2]->offset, 16 + 8);
}
TEST(OrvixExceptionTest, EitherConstructorReportsTheEngineHResult)
{
    EXPECT_EQ(OrvixEngine::OrvixException::New()->get_HResult(), -2147467261);
    OrvixEngine::OrvixException* withMessage = OrvixEngine::OrvixException::New(RuntimeStringNew("no camera"));
    EXPECT_EQ(withMessage->get_HResult(), -2147467261);
    EXPECT_EQ(ScriptingStringToUTF8(withMessage->_message), "no camera");
    EXPECT_TRUE(
        RuntimeClassIsSubclassOf(OrvixEngine::OrvixException::ManagedClass(), KestromCorlib().exceptionClass, false));
}
} // namespace
