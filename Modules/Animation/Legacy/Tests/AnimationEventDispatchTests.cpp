// Clip events called on script behaviours: which behaviours hear them and in what order, the
// argument each parameter class receives, the refused signatures, and the managed event record.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Modules/Animation/Clip/AnimationClipCurves.h"
#include "Modules/Animation/Legacy/AnimationEventDispatch.h"
#include "Modules/Animation/Legacy/AnimationState.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/ManagedApi/AnimationModule/AnimationEvent.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/TestSupport/ScriptLifecycleWorld.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromThunks.h"

namespace
{
// "<listener id> <method> <argument>" for every call, in order.
std::vector<std::string> s_Calls;

// Reads the field by name, so any object passed here needs "id" on its class or a base. It also
// serves objects received as arguments, which is how "TakeObject 2" can tell one behaviour from
// another.
std::string Id(KestromObject* self)
{
    return std::to_string(ScriptLifecycle::ManagedFieldOf<int32_t>(self, "id"));
}
void Call(KestromObject* self, const std::string& what)
{
    // Each listener method below funnels through here, so one vector holds the interleaved order
    // across behaviours as well as the arguments.
    s_Calls.push_back(Id(self) + " " + what);
}
void Step(KestromObject* self)
{
    Call(self, "Step");
}
void Inherited(KestromObject* self)
{
    Call(self, "Inherited");
}
void EngineOnly(KestromObject* self)
{
    Call(self, "EngineOnly");
}
void TakeFloat(KestromObject* self, float value)
{
    Call(self, "TakeFloat " + std::to_string(value));
}
void TakeInt(KestromObject* self, int32_t value)
{
    Call(self, "TakeInt " + std::to_string(value));
}
void TakeString(KestromObject* self, KestromString* value)
{
    // The std::string copies the characters before the converted temporary is destroyed at the end
    // of the statement.
    Call(self, "TakeString " + std::string(ScriptingStringToUTF8(value).c_str()));
}
// The managed parameter is the enum Game.Mode, yet the native side takes a plain int32_t: the
// event's intParameter of 7 arrives as 7.
void TakeMode(KestromObject* self, int32_t value)
{
    Call(self, "TakeMode " + std::to_string(value));
}
// A null reference has no "id" to read, so it is spelled out; the null cases expect exactly this
// word.
std::string Named(KestromObject* object)
{
    return object == nullptr ? "null" : Id(object);
}
void TakeObject(KestromObject* self, KestromObject* value)
{
    Call(self, "TakeObject " + Named(value));
}
void TakeListener(KestromObject* self, KestromObject* value)
{
    Call(self, "TakeListener " + Named(value));
}
void TakeOther(KestromObject* self, KestromObject* value)
{
    Call(self, "TakeOther " + Named(value));
}
// Present only to be refused. If it were called, the entry it records would fail the check that
// s_Calls is empty; TakeDouble works the same way.
void TakeTwo(KestromObject* self, int32_t, int32_t)
{
    Call(self, "TakeTwo");
}
void TakeDouble(KestromObject* self, double)
{
    Call(self, "TakeDouble");
}
// The listeners are free functions with no access to the fixture, so the test leaves the state it
// fires with here for TakeEvent to compare by address.
AnimationState* s_ExpectedSender = nullptr;
void TakeEvent(KestromObject* self, KestromObject* value)
{
    // The managed object is read through its native mirror struct, so the members read below must
    // line up with the managed fields.
    OrvixEngine::AnimationEvent* event = reinterpret_cast<OrvixEngine::AnimationEvent*>(value);
    // There are three outcomes: no managed sender, one whose native handle is the expected state,
    // or one wrapping some other state.
    std::string sender = "no sender";
    if (event->m_StateSender != nullptr)
        sender = event->m_StateSender->m_NativeHandle == s_ExpectedSender ? "sender" : "other sender";
    // std::to_string prints floats with six decimals, so a time of 0.5 becomes "0.500000". The
    // sequence here is the one the last test's expected strings spell out.
    Call(self, "TakeEvent " + std::to_string(event->m_Time) + " " +
                   std::string(ScriptingStringToUTF8(event->m_FunctionName).c_str()) + " " +
                   std::string(ScriptingStringToUTF8(event->m_StringParameter).c_str()) + " " +
                   std::to_string(event->m_FloatParameter) + " " + std::to_string(event->m_IntParameter) + " " +
                   std::to_string(event->m_MessageOptions) + " source " + std::to_string(event->m_Source) + " " +
                   sender);
}

struct ListenerClasses
{
    KestromClass* listener;
    KestromClass* other;
};

// "Game.Listener" (over "Game.ListenerBase", which defines Inherited) has a method per argument kind;
// "Game.Other" has only Step. The engine's MonoBehaviour gains EngineOnly, which events never call.
const ListenerClasses& Listeners()
{
    // Runs once per process, since the classes go into an image shared by all tests and must not
    // be defined again for each SetUp. The struct is never freed, so the returned reference stays
    // valid.
    static const ListenerClasses* classes = []
    {
        const ScriptLifecycle::LifecycleClasses& life = ScriptLifecycle::Classes();
        const KestromCorlibClasses& corlib = KestromCorlib();
        KestromImage* game = KestromFindImage("Assembly-LifecycleTests.dll");
        KestromType* voidType = &corlib.voidClass->type;
        ListenerClasses* c = new ListenerClasses();
        // Added to the behaviour class that both script classes derive from, so a lookup that
        // climbed one level too far would find it and record a call.
        KestromAddMethod(life.monoBehaviour, "EngineOnly", voidType, {}, 0, KestromInstanceThunk<&EngineOnly>);
        KestromClass* base = KestromDefineClass(game, "Game", "ListenerBase", life.monoBehaviour);
        // Declared on the base so that Listener inherits it. Other derives straight from the
        // engine behaviour and therefore declares its own.
        KestromAddField(base, "id", &corlib.int32Class->type);
        KestromAddMethod(base, "Inherited", voidType, {}, 0, KestromInstanceThunk<&Inherited>);
        c->listener = KestromDefineClass(game, "Game", "Listener", base);
        c->other = KestromDefineClass(game, "Game", "Other", life.monoBehaviour);
        KestromAddField(c->other, "id", &corlib.int32Class->type);
        KestromAddMethod(c->other, "Step", voidType, {}, 0, KestromInstanceThunk<&Step>);
        // Serves purely as a parameter type for TakeMode, so it gets no members.
        KestromClass* mode = KestromDefineClass(game, "Game", "Mode", nullptr, kKestromClassEnum);
        KestromClass* l = c->listener;
        KestromAddMethod(l, "Step", voidType, {}, 0, KestromInstanceThunk<&Step>);
        KestromAddMethod(l, "TakeFloat", voidType, {&corlib.singleClass->type}, 0, KestromInstanceThunk<&TakeFloat>);
        KestromAddMethod(l, "TakeInt", voidType, {&corlib.int32Class->type}, 0, KestromInstanceThunk<&TakeInt>);
        KestromAddMethod(l, "TakeString", voidType, {&corlib.stringClass->type}, 0, KestromInstanceThunk<&TakeString>);
        KestromAddMethod(l, "TakeMode", voidType, {&mode->type}, 0, KestromInstanceThunk<&TakeMode>);
        KestromAddMethod(l, "TakeObject", voidType, {&life.object->type}, 0, KestromInstanceThunk<&TakeObject>);
        // The parameter is Listener itself, a narrower type than TakeObject's: a reference to an
        // Other behaviour suits TakeObject but is refused here.
        KestromAddMethod(l, "TakeListener", voidType, {&l->type}, 0, KestromInstanceThunk<&TakeListener>);
        KestromAddMethod(l, "TakeOther", voidType, {&c->other->type}, 0, KestromInstanceThunk<&TakeOther>);
        KestromAddMethod(l, "TakeEvent", voidType, {&OrvixEngine::AnimationEvent::ManagedClass()->type}, 0,
                         KestromInstanceThunk<&TakeEvent>);
        KestromAddMethod(l, "TakeTwo", voidType, {&corlib.int32Class->type, &corlib.int32Class->type}, 0,
                         KestromInstanceThunk<&TakeTwo>);
        KestromAddMethod(l, "TakeDouble", voidType, {&corlib.doubleClass->type}, 0, KestromInstanceThunk<&TakeDouble>);
        return c;
    }();
    return *classes;
}

// A printf format whose single %s is the method name. The class name is fixed, so it fits only
// refusals by Listener.
const char* const kRefused =
    "Failed to call AnimationEvent %s of class Listener.\nThe function must have either 0 or 1 parameters and the "
    "parameter can only be: string, float, int, enum, Object and AnimationEvent.";

class AnimationEventDispatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Listeners();
        s_Calls.clear();
        // Installed before the world starts so that startup messages land in a capture, which
        // ClearLog discards at the end of SetUp.
        m_Log.reset(new LogCapture());
        m_World.Start();
        CoreScriptingClasses& core = GetCoreScriptingClasses();
        core.object = ScriptLifecycle::Classes().object;
        core.monoBehaviour = ScriptLifecycle::Classes().monoBehaviour;
        CommonScriptingClasses& common = GetCommonScriptingClasses();
        common.floatSingle = KestromCorlib().singleClass;
        common.int32 = KestromCorlib().int32Class;
        common.string = KestromCorlib().stringClass;
        // Copied before the two assignments below overwrite the shared set, so that TearDown can
        // put it back.
        m_SavedAnimation = GetAnimationScriptingClasses();
        GetAnimationScriptingClasses().animationEvent = OrvixEngine::AnimationEvent::ManagedClass();
        GetAnimationScriptingClasses().animationState = OrvixEngine::AnimationState::ManagedClass();
        first = m_World.NewBehaviour(Listeners().listener);
        gameObject = &first->GetGameObject();
        ScriptLifecycle::ManagedFieldOf<int32_t>(first->GetInstance(), "id") = 1;
        ClearLog();
    }
    // Drops what the world logged while it started, and the previous case's messages.
    void ClearLog()
    {
        // The old capture is destroyed before the new one is built. A single reset(new
        // LogCapture()) would construct the second while the first was still alive.
        m_Log.reset();
        m_Log.reset(new LogCapture());
    }
    void TearDown() override
    {
        GetAnimationScriptingClasses() = m_SavedAnimation;
        m_World.Stop();
        // Released after the world has stopped, so the capture is still in place during shutdown.
        m_Log.reset();
    }

    // Adds to the same game object as first, so the order of calls to this helper is the component
    // order the tests expect. The id is written last because it lives in the managed instance,
    // which is reached only once the script class is set.
    MonoBehaviour* AddBehaviour(KestromClass* klass, int32_t id)
    {
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::GetClassTypeRecord(),
                                                                               MonoBehaviour::GetClassTypeRecord(), 0,
                                                                               kMemBaseObject, kCreateObjectDefault));
        gameObject->AddComponentInternal(behaviour);
        behaviour->SetScriptFromClass(klass, nullptr);
        behaviour->AwakeAfterLoad(0);
        ScriptLifecycle::ManagedFieldOf<int32_t>(behaviour->GetInstance(), "id") = id;
        return behaviour;
    }

    // Each payload field gets a distinct value, so the recorded text shows which one was passed:
    // 2.5 for a float, 7 for an int or enum, "text" for a string. The object reference is left for
    // the test to set.
    static AnimationEvent Event(const char* function)
    {
        AnimationEvent event;
        event.time = 0.5f;
        event.functionName = function;
        event.data = "text";
        event.floatParameter = 2.5f;
        event.intParameter = 7;
        event.messageOptions = 1;
        return event;
    }

    std::unique_ptr<LogCapture> m_Log;
    ScriptLifecycle::ScriptLifecycleWorld m_World;
    AnimationScriptingClasses m_SavedAnimation = {};
    MonoBehaviour* first = nullptr;
    GameObject* gameObject = nullptr;
};

TEST_F(AnimationEventDispatchTest, EachBehaviourWithTheMethodHearsItInComponentOrderDisabledOnesToo)
{
    MonoBehaviour* second = AddBehaviour(Listeners().other, 2);
    AddBehaviour(Listeners().listener, 3);
    // The disabled behaviour sits between two enabled ones, so skipping it or stopping at it would
    // both show in the list.
    second->SetEnabled(false);
    AnimationEvent event = Event("Step");
    EXPECT_TRUE(FireAnimationEvent(event, *first, nullptr, nullptr, nullptr));
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"1 Step", "2 Step", "3 Step"}));
    // Only while dispatching does the event carry its sender.
    EXPECT_EQ(event.stateSender, nullptr);

    s_Calls.clear();
    // Unlike disabling one behaviour, deactivating the game object silences all three, and the
    // call reports false.
    gameObject->Deactivate(kNormalDeactivate);
    EXPECT_FALSE(FireAnimationEvent(event, *first, nullptr, nullptr, nullptr));
    EXPECT_TRUE(s_Calls.empty());
}

TEST_F(AnimationEventDispatchTest, TheLookupClimbsTheScriptClassesAndStopsBelowTheEngineBehaviour)
{
    // All three fire into the same call list and log. A method that isn't found is passed over
    // silently: the result is still true and nothing is logged.
    for (const char* function : {"Inherited", "EngineOnly", "Missing"})
    {
        AnimationEvent event = Event(function);
        EXPECT_TRUE(FireAnimationEvent(event, *first, nullptr, nullptr, nullptr));
    }
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"1 Inherited"}));
    EXPECT_TRUE(m_Log->Messages().empty());
}

TEST_F(AnimationEventDispatchTest, TheArgumentFollowsTheParameterClass)
{
    // Shares the game object but has none of the Take methods, so each accepted case still yields
    // one call, from listener 1.
    MonoBehaviour* other = AddBehaviour(Listeners().other, 2);
    // Same value as the nullptr in other rows; the name marks the rows where the empty reference
    // is what is being tested.
    const MonoBehaviour* kNull = nullptr;
    struct Case
    {
        const char* function;
        const MonoBehaviour* reference; // the event's object reference
        const char* call;               // what the listener receives; null: refused
    } cases[] = {
        {"TakeFloat", nullptr, "1 TakeFloat 2.500000"},
        {"TakeInt", nullptr, "1 TakeInt 7"},
        {"TakeString", nullptr, "1 TakeString text"},
        {"TakeMode", nullptr, "1 TakeMode 7"},
        {"TakeObject", first, "1 TakeObject 1"},
        {"TakeObject", other, "1 TakeObject 2"},
        {"TakeListener", first, "1 TakeListener 1"},
        // A reference to nothing is null for any engine object parameter.
        {"TakeObject", kNull, "1 TakeObject null"},
        {"TakeOther", kNull, "1 TakeOther null"},
        // A reference of an unrelated class is refused.
        {"TakeListener", other, nullptr},
        {"TakeTwo", nullptr, nullptr},
        {"TakeDouble", nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.function) + (c.reference == nullptr ? " null" : " reference"));
        s_Calls.clear();
        ClearLog();
        AnimationEvent event = Event(c.function);
        // The table holds const pointers while PPtr is built from a mutable one, hence the cast. A
        // null pointer gives an empty reference.
        event.objectReferenceParameter = PPtr<Object>(const_cast<MonoBehaviour*>(c.reference));
        // True even for the refused rows, so a refusal shows only in the empty call list and the
        // log.
        EXPECT_TRUE(FireAnimationEvent(event, *first, nullptr, nullptr, nullptr));
        if (c.call != nullptr)
        {
            EXPECT_EQ(s_Calls, (std::vector<std::string>{c.call}));
            EXPECT_TRUE(m_Log->Messages().empty());
        }
        else
        {
            EXPECT_TRUE(s_Calls.empty());
            char expected[512];
            // For TakeTwo the text begins "Failed to call AnimationEvent TakeTwo of class
            // Listener." The comparison then requires this to be the sole message.
            std::snprintf(expected, sizeof(expected), kRefused, c.function);
            EXPECT_EQ(m_Log->Messages(), (std::vector<std::string>{expected}));
        }
    }
}

TEST_F(AnimationEventDispatchTest, TheManagedEventCarriesTheRecordAndItsStateSender)
{
    AnimationState state;
    s_ExpectedSender = &state;
    AnimationEvent event = Event("TakeEvent");
    // The same event is fired with a state and then without one. The second call must show source
    // 0 and no sender, proving that nothing lingers from the first.
    EXPECT_TRUE(FireAnimationEvent(event, *first, &state, nullptr, nullptr));
    EXPECT_TRUE(FireAnimationEvent(event, *first, nullptr, nullptr, nullptr));
    EXPECT_EQ(s_Calls,
              (std::vector<std::string>{"1 TakeEvent 0.500000 TakeEvent text 2.500000 7 1 source 1 sender",
                                        "1 TakeEvent 0.500000 TakeEvent text 2.500000 7 1 source 0 no sender"}));
    EXPECT_EQ(event.stateSender, nullptr);
    // The state is local to this test, so the global pointer is cleared before it goes out of
    // scope.
    s_ExpectedSender = nullptr;
}
} // namespace
