// Serializable and typed events: order of stored and runtime listeners, resolution of stored
// listeners, stored type names, typed argument checks. Expected values follow the documented
// behaviour of the events; where a value is this implementation's own choice, the test says so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Mono/ManagedApi/CoreModule/DelegateHelper.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Events/OrvixEvent.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/CoreModule/UICollections.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

using namespace OrvixEngine::Events;
using OrvixEngine::DelegateHelper;
using OrvixEngine::TypeOfClass;
// Runs events against managed probe objects whose methods append a mark to g_Calls, so the order
// and content of that list show which listeners ran and with what arguments. Stored listeners
// enter through AddStored, which leaves them to be resolved at the next invocation; a test may
// therefore still change their fields until then. Runtime listeners enter as delegates through
// AddListener. The EventTest fixture clears the shared globals before each test. Further tests
// call the typed listener calls, the asynchronous delegates and DelegateHelper directly, without
// going through an event.
typedef OrvixEngine::Object EngineObject;

namespace
{
std::vector<std::string> g_Calls;
// While set, Probe::B adds a listener to this event as it runs; null turns that off.
OrvixEvent<>* g_AddDuringB = nullptr;

KestromImage* TestImage()
{
    return KestromDefineImage("Assembly-EventTests.dll");
}

// An engine object whose native side is a stand-in pointer: alive while it is set.
struct ProbeBase : EngineObject
{
    // Registered on ProbeBase alone, so finding it for a Probe target means searching the parent
    // class too.
    void Inherited() { g_Calls.push_back("Inherited"); }
    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class =
            ManagedClassDefinition<ProbeBase>(TestImage(), "", "ProbeBase", ManagedClassOf<EngineObject>())
                .Method<&ProbeBase::Inherited>("Inherited")
                .Done();
        return s_Class;
    }
};

// The methods differ mainly in signature, because resolution picks a method by name and parameter
// types. Those that take a reference also record whether it was null.
struct Probe : ProbeBase
{
    void A() { g_Calls.push_back("A"); }
    void B();
    void C() { g_Calls.push_back("C"); }
    void D() { g_Calls.push_back("D"); }
    // Throws without recording anything, so a failed invocation shows only the listeners that ran
    // before it.
    void Fail() { KestromThrowCorlib("InvalidOperationException", "listener failed"); }
    void TakeInt(int32_t value) { g_Calls.push_back("int " + std::to_string(value)); }
    // std::to_string prints six decimals, so 0.5 is recorded as "float 0.500000".
    void TakeFloat(float value) { g_Calls.push_back("float " + std::to_string(value)); }
    void TakeText(KestromString* text) { g_Calls.push_back("text " + std::string(ScriptingStringToUTF8(text).c_str())); }
    void TakeObject(EngineObject* object) { g_Calls.push_back(object != nullptr ? "object" : "object null"); }
    void TakeProbe(Probe* probe) { g_Calls.push_back(probe != nullptr ? "probe" : "probe null"); }
    static void Shared() { g_Calls.push_back("Shared"); }
    void TakeTwo(KestromString* text, KestromObject* other)
    {
        g_Calls.push_back("two " + std::string(ScriptingStringToUTF8(text).c_str()) + (other != nullptr ? " +" : " -"));
    }
    void TakeThree(KestromObject*, KestromObject*, KestromObject*) { g_Calls.push_back("three"); }
    void TakeFour(KestromObject*, KestromObject*, KestromObject*, KestromObject*) { g_Calls.push_back("four"); }

    static KestromClass* ManagedClass()
    {
        // The names given here are what stored listeners and the lookups below search for; a
        // method left out of this chain cannot be found by either.
        static KestromClass* s_Class =
            ManagedClassDefinition<Probe>(TestImage(), "", "Probe", ManagedClassOf<ProbeBase>())
                .Method<&Probe::A>("A")
                .Method<&Probe::B>("B")
                .Method<&Probe::C>("C")
                .Method<&Probe::D>("D")
                .Method<&Probe::Fail>("Fail")
                .Method<&Probe::TakeInt>("TakeInt")
                .Method<&Probe::TakeFloat>("TakeFloat")
                .Method<&Probe::TakeText>("TakeText")
                .Method<&Probe::TakeObject>("TakeObject")
                .Method<&Probe::TakeProbe>("TakeProbe")
                .Method<&Probe::Shared>("Shared")
                .Method<&Probe::TakeTwo>("TakeTwo")
                .Method<&Probe::TakeThree>("TakeThree")
                .Method<&Probe::TakeFour>("TakeFour")
                .Done();
        return s_Class;
    }
    // Method gives the runtime's method, which delegates are bound to; Info gives the reflection
    // object that listener calls, removal and DelegateHelper take.
    static KestromMethod* Method(const char* name) { return ManagedMethodNamed(ManagedClass(), name); }
    static KestromMethodInfo* Info(const char* name) { return KestromMethodInfoOf(Method(name)); }
};

// Records its mark first and then adds D to the chosen event, which in the test is the very event
// being invoked.
void Probe::B()
{
    g_Calls.push_back("B");
    if (g_AddDuringB != nullptr)
        g_AddDuringB->AddListener(OrvixAction<>::New(this, Method("D")));
}

int g_NativeStandIn = 0;

// Makes a live probe. Setting m_CachedPointer to null later makes it a destroyed engine object
// while the managed object itself stays usable.
Probe* NewProbe()
{
    auto* probe = static_cast<Probe*>(KestromAllocateObject(Probe::ManagedClass()));
    probe->m_CachedPointer = reinterpret_cast<::Object*>(&g_NativeStandIn);
    return probe;
}

// Adds a listener as scene data would hold it and returns it, so that the caller can set its
// arguments or state before the first Invoke. The call state is not set here, so tests that leave
// it alone rely on a new listener being active.
SerializedListener* AddStored(OrvixEventBase* event, EngineObject* target, const char* method,
                              ListenerArgumentMode mode = ListenerArgumentMode::NoArgument)
{
    SerializedListener* listener = SerializedListener::New();
    listener->m_Target = target;
    listener->m_MethodName = KestromStringFromUTF8(method);
    listener->m_Mode = mode;
    event->m_SerializedListeners->m_Entries->Add(listener);
    // As after a scene load: the stored calls resolve at the next invocation.
    event->OnAfterDeserialize();
    return listener;
}

class EventTest : public ::testing::Test
{
protected:
    // A test that stops early can leave g_AddDuringB set, so both globals are reset before each
    // test rather than after.
    void SetUp() override
    {
        g_Calls.clear();
        g_AddDuringB = nullptr;
    }
};

TEST_F(EventTest, StoredListenersRunBeforeRuntimeOnesAndAdditionsDuringAnInvocationWaitForTheNext)
{
    OrvixEvent<>* event = OrvixEvent<>::New();
    Probe* probe = NewProbe();
    AddStored(event, probe, "A");
    AddStored(event, probe, "B");
    event->AddListener(OrvixAction<>::New(probe, Probe::Method("C")));
    // Set only after the listeners are in place; from here on, each run of B adds one D.
    g_AddDuringB = event;

    event->Invoke();
    // B has added D by now, yet D is missing: the calls of this invocation were settled before B
    // ran.
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), g_Calls);

    // Stops B from adding another D during the second invocation, which then shows the one added
    // earlier, placed after C.
    g_AddDuringB = nullptr;
    g_Calls.clear();
    event->Invoke();
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C", "D"}), g_Calls);
}

TEST_F(EventTest, RemoveCallsForTakesRuntimeCallsOnlyAndAThrowingListenerEndsTheInvocation)
{
    OrvixEvent<>* event = OrvixEvent<>::New();
    Probe* probe = NewProbe();
    AddStored(event, probe, "A");
    // The same target and method are now present twice, once stored and once at run time, so the
    // removal has to tell the two kinds apart.
    event->AddListener(OrvixAction<>::New(probe, Probe::Method("A")));
    event->AddListener(OrvixAction<>::New(probe, Probe::Method("C")));
    event->RemoveCallsFor(probe, Probe::Info("A"));
    // Never added: nothing changes.
    event->RemoveCallsFor(probe, Probe::Info("D"));
    event->Invoke();
    // Without the removal this would read A, A, C. The A that is left is the stored one.
    EXPECT_EQ((std::vector<std::string>{"A", "C"}), g_Calls);

    OrvixEvent<>* failing = OrvixEvent<>::New();
    AddStored(failing, probe, "A");
    AddStored(failing, probe, "Fail");
    AddStored(failing, probe, "B");
    g_Calls.clear();
    // The listener's exception comes out of Invoke with its own class. A has already run and B,
    // stored after the failing one, is not reached.
    const RaisedException raised = CatchRaised([&] { failing->Invoke(); });
    EXPECT_EQ("InvalidOperationException", raised.className);
    EXPECT_EQ((std::vector<std::string>{"A"}), g_Calls);
}

// One stored listener under test. The expected calls include "C" from a second listener, which
// must run whatever becomes of the first.
struct ResolutionCase
{
    const char* what;
    const char* method;
    ListenerArgumentMode mode;
    ListenerCallState state;
    bool targetAlive;
    std::vector<std::string> expected;
};

TEST_F(EventTest, StoredListenersResolveByModeStateAndTarget)
{
    // Listeners that cannot be resolved are expected to drop out without an exception. The last
    // row shows that the parameter type must fit exactly: a method taking an int is not found for
    // a float argument, although C++ would convert the value.
    const ResolutionCase cases[] = {
        {"int mode passes the stored 5", "TakeInt", ListenerArgumentMode::IntArgument, ListenerCallState::RuntimeOnly,
         true, {"int 5", "C"}},
        {"static methods are not listeners", "Shared", ListenerArgumentMode::NoArgument,
         ListenerCallState::RuntimeOnly, true, {"C"}},
        {"a base-class method resolves", "Inherited", ListenerArgumentMode::NoArgument,
         ListenerCallState::RuntimeOnly, true, {"Inherited", "C"}},
        {"state 0 never calls", "A", ListenerArgumentMode::NoArgument, ListenerCallState::Off, true, {"C"}},
        {"state 1 calls as 2 does", "A", ListenerArgumentMode::NoArgument, ListenerCallState::EditorAndRuntime, true,
         {"A", "C"}},
        {"a dead target is skipped silently", "A", ListenerArgumentMode::NoArgument, ListenerCallState::RuntimeOnly,
         false, {"C"}},
        {"a missing method is silent", "Missing", ListenerArgumentMode::NoArgument, ListenerCallState::RuntimeOnly,
         true, {"C"}},
        {"an unknown mode is inert", "A", ListenerArgumentMode(9), ListenerCallState::RuntimeOnly, true, {"C"}},
        {"the int method does not answer the float mode", "TakeInt", ListenerArgumentMode::FloatArgument,
         ListenerCallState::RuntimeOnly, true, {"C"}},
    };
    for (const ResolutionCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_Calls.clear();
        // A float event invoked with 9 lets the first row prove its point: the listener reports
        // the stored 5 and not the event's own value.
        OrvixEvent<float>* event = OrvixEvent<float>::New();
        Probe* target = NewProbe();
        // A separate object, so that destroying the target leaves the second listener alive.
        Probe* other = NewProbe();
        SerializedListener* listener = AddStored(event, target, c.method, c.mode);
        // Setting the state and argument after AddStored still counts, because nothing is resolved
        // before Invoke below.
        listener->m_ListenerState = c.state;
        listener->m_Arguments->m_IntArgument = 5;
        // Stored after the listener under test, so "C" in the result shows that a skipped listener
        // does not end the invocation.
        AddStored(event, other, "C");
        // The target dies before the first resolution here; the next test covers a target that
        // dies after it.
        if (!c.targetAlive)
            target->m_CachedPointer = nullptr;
        event->Invoke(9.0f);
        EXPECT_EQ(c.expected, g_Calls);
    }
}

TEST_F(EventTest, ATargetDestroyedAfterResolutionIsSkippedAtEveryInvocation)
{
    OrvixEvent<>* event = OrvixEvent<>::New();
    Probe* gone = NewProbe();
    Probe* kept = NewProbe();
    AddStored(event, gone, "A");
    AddStored(event, kept, "C");
    // Resolves both listeners while both targets live. What this run records is cleared below.
    event->Invoke();
    gone->m_CachedPointer = nullptr;
    g_Calls.clear();
    event->Invoke();
    // Invoked twice so that the skip is shown to hold on later invocations too, not just on the
    // first after the destruction.
    event->Invoke();
    EXPECT_EQ((std::vector<std::string>{"C", "C"}), g_Calls);
}

// Turns a null string into a printable text, so a missing name fails the comparison readably.
std::string Text(KestromString* text)
{
    return text != nullptr ? std::string(ScriptingStringToUTF8(text).c_str()) : std::string("(null)");
}

TEST_F(EventTest, StoredTypeNamesReadBackWithoutVersionCultureAndKey)
{
    struct Case
    {
        // The name as data stores it, and the text it must have become after deserialization.
        const char* stored;
        const char* expected;
    };
    // Cutting before the version, culture and key parts is the documented rule; that a module
    // assembly then reads as the engine assembly is this implementation's choice of texts.
    const Case cases[] = {
        {"Probe, Assembly-EventTests, Version=1.2.3.4, Culture=neutral, PublicKeyToken=0123456789abcdef",
         "Probe, Assembly-EventTests"},
        {"Probe, Assembly-EventTests, PublicKeyToken=null, Culture=neutral", "Probe, Assembly-EventTests"},
        {"OrvixEngine.Object, OrvixEngine.CoreModule, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null",
         "OrvixEngine.Object, OrvixEngine"},
        {"Probe", "Probe"},
    };
    // The second row has no version and puts the key before the culture, so the cut may not depend
    // on a fixed order of the parts. The last row has nothing to cut and must stay as it is.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        ListenerArguments* arguments = ListenerArguments::New();
        arguments->m_ObjectArgumentAssemblyTypeName = KestromStringFromUTF8(c.stored);
        // This call rewrites the stored name in place, so the same field is read back below.
        arguments->OnAfterDeserialize();
        EXPECT_EQ(c.expected, Text(arguments->m_ObjectArgumentAssemblyTypeName));
    }
}

TEST_F(EventTest, ObjectArgumentTypesFromDataResolveOnlyToEngineObjectClasses)
{
    struct Case
    {
        const char* stored;
        KestromClass* expected;
    };
    // GameObject is found with either assembly name and with none. Existing classes that are not
    // engine objects, such as System.String, fall back to the engine object class, just as names
    // that cannot be found do.
    const Case cases[] = {
        {"Probe, Assembly-EventTests", Probe::ManagedClass()},
        {"OrvixEngine.GameObject, OrvixEngine", ManagedClassOf<OrvixEngine::GameObject>()},
        {"OrvixEngine.GameObject", ManagedClassOf<OrvixEngine::GameObject>()},
        {"OrvixEngine.GameObject, OrvixEngine.CoreModule", ManagedClassOf<OrvixEngine::GameObject>()},
        {"System.Text.StringBuilder", ManagedClassOf<EngineObject>()},
        {"System.String, mscorlib", ManagedClassOf<EngineObject>()},
        {"Nowhere.Type, Missing.Assembly", ManagedClassOf<EngineObject>()},
        {"", ManagedClassOf<EngineObject>()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        ListenerArguments* arguments = ListenerArguments::New();
        arguments->m_ObjectArgumentAssemblyTypeName = KestromStringFromUTF8(c.stored);
        // Asked directly, without OnAfterDeserialize, so the name is resolved in the form in which
        // it was stored.
        EXPECT_EQ(c.expected, arguments->ResolveObjectArgumentClass());
    }

    // A stored listener naming a class library type builds no call class for it.
    OrvixEvent<>* event = OrvixEvent<>::New();
    Probe* probe = NewProbe();
    // The type name is replaced below before the first Invoke, so resolution sees the
    // StringBuilder name.
    SerializedListener* listener = AddStored(event, probe, "TakeObject", ListenerArgumentMode::ObjectArgument);
    listener->m_Arguments->m_ObjectArgumentAssemblyTypeName = KestromStringFromUTF8("System.Text.StringBuilder");
    listener->m_Arguments->m_ObjectArgument = probe;
    event->Invoke();
    // The fallback class is the engine object class, which fits the parameter of TakeObject and
    // accepts the probe, so the listener still gets its object.
    EXPECT_EQ((std::vector<std::string>{"object"}), g_Calls);
    // The recorded call alone cannot show which generic classes were created on the way, so the
    // instances of the call definition are searched for one over StringBuilder.
    for (KestromClass* instance : FixedArgumentCallDefinition()->inflatedInstances)
        EXPECT_NE(KestromStringBuilderClass(), instance->genericArguments[0]);
}

TEST_F(EventTest, ObjectArgumentsOfTheWrongClassArePassedAsNull)
{
    OrvixEvent<>* event = OrvixEvent<>::New();
    Probe* probe = NewProbe();
    SerializedListener* listener = AddStored(event, probe, "TakeProbe", ListenerArgumentMode::ObjectArgument);
    listener->m_Arguments->m_ObjectArgumentAssemblyTypeName = KestromStringFromUTF8("Probe, Assembly-EventTests");
    // A ProbeBase is the parent of the Probe that the listener takes, so it is a valid engine
    // object but of too general a class.
    auto* plain = static_cast<EngineObject*>(KestromAllocateObject(ManagedClassOf<ProbeBase>()));
    // Keeps the object alive, so that the null seen by the listener comes from its class and not
    // from a missing native side.
    plain->m_CachedPointer = reinterpret_cast<::Object*>(&g_NativeStandIn);
    listener->m_Arguments->m_ObjectArgument = plain;
    event->Invoke();
    // The call is still made; only the argument is replaced by null.
    EXPECT_EQ((std::vector<std::string>{"probe null"}), g_Calls);
}

TEST_F(EventTest, FloatEventsPassStoredOrInvokedValues)
{
    OrvixEvent<float>* event = OrvixEvent<float>::New();
    Probe* probe = NewProbe();
    // This mode passes the 0.5 stored with the listener and ignores the invoked value.
    SerializedListener* fixed = AddStored(event, probe, "TakeFloat", ListenerArgumentMode::FloatArgument);
    fixed->m_Arguments->m_FloatArgument = 0.5f;
    // The same method again, now with the event's own argument, so 0.25 arrives instead of 0.5.
    AddStored(event, probe, "TakeFloat", ListenerArgumentMode::FromEvent);
    // A listener with a stored argument need not share the event's signature: a float event calls
    // a method that takes a string.
    SerializedListener* text = AddStored(event, probe, "TakeText", ListenerArgumentMode::StringArgument);
    text->m_Arguments->m_StringArgument = KestromStringFromUTF8("hi");
    event->Invoke(0.25f);
    EXPECT_EQ((std::vector<std::string>{"float 0.500000", "float 0.250000", "text hi"}), g_Calls);
}

TEST_F(EventTest, BoolEventsReachAnIntListenerThroughTheArgumentArray)
{
    OrvixEvent<bool>* event = OrvixEvent<bool>::New();
    Probe* probe = NewProbe();
    // The event carries a bool and the listener takes an int. It must get the stored 7, not true
    // converted to 1.
    AddStored(event, probe, "TakeInt", ListenerArgumentMode::IntArgument)->m_Arguments->m_IntArgument = 7;
    event->Invoke(true);
    EXPECT_EQ((std::vector<std::string>{"int 7"}), g_Calls);
}

TEST_F(EventTest, TypedCallsCheckTheArgumentArrayBeforeCalling)
{
    Probe* probe = NewProbe();
    // Built directly rather than through an event, so the test controls the argument array that
    // the call receives.
    ListenerCall* call = ActionCall<float>::New(ActionCall<float>::ManagedClass(), probe, Probe::Info("TakeFloat"));
    // The array holds objects, so each value has to be boxed, and the box carries the type that
    // gets checked.
    KestromClass* objects = KestromArrayClass(KestromCorlib().objectClass, 1);
    auto* two = static_cast<ObjectArray*>(KestromAllocateArray(objects, 2));
    two->Elements()[0] = BoxArgument(1.0f);
    // Both elements are proper floats, which leaves the number of arguments as the only thing
    // wrong.
    two->Elements()[1] = BoxArgument(2.0f);
    RaisedException raised = CatchRaised([&] { call->Invoke(two); });
    EXPECT_EQ("ArgumentException", raised.className);

    auto* one = static_cast<ObjectArray*>(KestromAllocateArray(objects, 1));
    // Now the count is right and the box type is wrong. The message must name both the type found,
    // System.Int32, and the type wanted, System.Single.
    one->Elements()[0] = BoxArgument<int32_t>(3);
    raised = CatchRaised([&] { call->Invoke(one); });
    EXPECT_EQ("ArgumentException", raised.className);
    EXPECT_NE(std::string::npos, raised.message.find("System.Int32"));
    EXPECT_NE(std::string::npos, raised.message.find("System.Single"));

    // A null element passes the type check; unboxing it fails only when the call would run.
    one->Elements()[0] = nullptr;
    raised = CatchRaised([&] { call->Invoke(one); });
    EXPECT_EQ("NullReferenceException", raised.className);
    // With the target gone, the same null element raises nothing: the target is tested before the
    // value is unboxed. The empty class name stands for no exception.
    probe->m_CachedPointer = nullptr;
    raised = CatchRaised([&] { call->Invoke(one); });
    EXPECT_EQ("", raised.className);
    // None of the four invocations may have reached the listener.
    EXPECT_TRUE(g_Calls.empty());
}

TEST_F(EventTest, RemovingATypedListenerRemovesItsDuplicates)
{
    OrvixEvent<float>* event = OrvixEvent<float>::New();
    Probe* probe = NewProbe();
    OrvixAction<float>* take = OrvixAction<float>::New(probe, Probe::Method("TakeFloat"));
    event->AddListener(take);
    // The same delegate is added a second time on purpose; a single RemoveListener has to take
    // both entries.
    event->AddListener(take);
    // Same method on another probe: removal compares the target as well, so this is the one call
    // left.
    event->AddListener(OrvixAction<float>::New(NewProbe(), Probe::Method("TakeFloat")));
    event->RemoveListener(take);
    event->Invoke(1.0f);
    EXPECT_EQ((std::vector<std::string>{"float 1.000000"}), g_Calls);
}

// The parameter an ArgumentNullException raised by the body names ("" when none was raised).
template <class Body> std::string NullParameterOf(Body body)
{
    try
    {
        body();
    }
    catch (const KestromException& thrown)
    {
        // The name is read from the exception object at a fixed offset that holds for argument
        // exceptions. The class is not checked here, so the body must not raise another kind.
        auto* name = *reinterpret_cast<KestromString**>(reinterpret_cast<char*>(thrown.GetObject()) +
                                                        kKestromArgumentExceptionParamNameOffset);
        return std::string(ScriptingStringToUTF8(name).c_str());
    }
    return "";
}

TEST_F(EventTest, CheckingConstructorsNameTheMissingArgument)
{
    Probe* probe = NewProbe();
    // Both arguments are null, and the target is the one named, so it is checked before the
    // method.
    EXPECT_EQ("target", NullParameterOf([&] { ActionCall<>::New(nullptr, nullptr); }));
    EXPECT_EQ("method", NullParameterOf([&] { ActionCall<>::New(probe, nullptr); }));
    RaisedException raised;
    // A method whose signature is not the action's cannot be bound.
    raised = CatchRaised([&] { ActionCall<>::New(probe, Probe::Info("TakeInt")); });
    EXPECT_EQ("ArgumentException", raised.className);
}

TEST_F(EventTest, TwoArgumentEventsResolveStoredListenersOfTheirSignature)
{
    const KestromCorlibClasses& corlib = KestromCorlib();
    typedef OrvixEvent<Ref0*, Ref1*> TwoEvent;
    // Ref0* and Ref1* only mark reference arguments in C++; the managed classes, string and
    // object, are passed at run time and decide which listeners fit.
    TwoEvent* event = TwoEvent::New(TwoEvent::ClassFor({corlib.stringClass, corlib.objectClass}));
    Probe* probe = NewProbe();
    AddStored(event, probe, "TakeTwo", ListenerArgumentMode::FromEvent);
    // Takes one int, so it does not fit (string, object) and gets no call at all; the list below
    // therefore holds 1 entry instead of 2.
    AddStored(event, probe, "TakeInt", ListenerArgumentMode::FromEvent);
    ManagedList<ListenerCall>* calls = event->GetCallsToRun();
    // Asserted because the first entry is used right after.
    ASSERT_EQ(1, calls->Count());

    auto* arguments = static_cast<ObjectArray*>(KestromAllocateArray(KestromArrayClass(corlib.objectClass, 1), 2));
    arguments->Elements()[0] = reinterpret_cast<KestromObject*>(KestromStringFromUTF8("hi"));
    arguments->Elements()[1] = probe;
    (*calls)[0]->Invoke(arguments);
    EXPECT_EQ((std::vector<std::string>{"two hi +"}), g_Calls);
    // A probe is no string, so the first argument now has the wrong class. The call count staying
    // at 1 below shows that the check comes before the listener runs.
    arguments->Elements()[0] = probe;
    EXPECT_EQ("ArgumentException", CatchRaised([&] { (*calls)[0]->Invoke(arguments); }).className);
    EXPECT_EQ(1u, g_Calls.size());
}

// A call of the two- to four-argument events matches its own target and method only, and removing
// the calls for them takes it (and nothing for another target) from the runtime calls.
template <class Event>
void ExpectCallsMatchAndRemoveByTargetAndMethod(const std::vector<KestromClass*>& arguments, const char* method,
                                                const char* otherMethod)
{
    const size_t arity = arguments.size();
    Event* event = Event::New(Event::ClassFor(arguments));
    Probe* probe = NewProbe();
    Probe* other = NewProbe();
    // Not yet added to the event, so Matches is first tested on the call by itself.
    ListenerCall* call = event->CreateOwnSignatureCall(probe, Probe::Info(method));
    // One row fits on both counts; each of the others changes just one thing, so a comparison that
    // ignored the target or the method would fail in its own row.
    const struct
    {
        const char* what;
        KestromObject* target;
        const char* method;
        bool matches;
    } cases[] = {
        {"its own target and method", probe, method, true},
        {"another target", other, method, false},
        {"another method", probe, otherMethod, false},
        {"no target", nullptr, method, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.matches, call->Matches(c.target, Probe::Info(c.method))) << arity << " arguments, " << c.what;

    // Two runtime calls with the same method and different targets.
    event->AddRuntimeCall(call);
    event->AddRuntimeCall(event->CreateOwnSignatureCall(other, Probe::Info(method)));
    // The target fits but the method does not, so both calls must remain.
    event->RemoveCallsFor(probe, Probe::Info(otherMethod));
    EXPECT_EQ(2, event->GetCallsToRun()->Count()) << arity << " arguments";
    event->RemoveCallsFor(probe, Probe::Info(method));
    // Fetched again after the removal, to see the event's current calls. The one left must belong
    // to the other probe.
    ManagedList<ListenerCall>* left = event->GetCallsToRun();
    ASSERT_EQ(1, left->Count()) << arity << " arguments";
    EXPECT_TRUE((*left)[0]->Matches(other, Probe::Info(method))) << arity << " arguments";
}

TEST_F(EventTest, MultiArgumentCallsMatchTheirTargetAndMethodAndAreRemovedByThem)
{
    KestromClass* object = KestromCorlib().objectClass;
    // The first class is string because TakeTwo takes a string first. The second method name in
    // each of these calls has another parameter count, which does no harm: it is only compared,
    // not bound to a call.
    ExpectCallsMatchAndRemoveByTargetAndMethod<OrvixEvent<Ref0*, Ref1*>>({KestromCorlib().stringClass, object},
                                                                         "TakeTwo", "TakeThree");
    ExpectCallsMatchAndRemoveByTargetAndMethod<OrvixEvent<Ref0*, Ref1*, Ref2*>>({object, object, object}, "TakeThree",
                                                                                "TakeFour");
    ExpectCallsMatchAndRemoveByTargetAndMethod<OrvixEvent<Ref0*, Ref1*, Ref2*, Ref3*>>({object, object, object, object},
                                                                                       "TakeFour", "TakeTwo");
}

// The asynchronous begin boxes a value argument for the runtime's call; the end waits for it (the
// call's record is complete once it returns) and raises what the listener raised.
TEST_F(EventTest, ActionsAndEventFunctionsCallAsynchronouslyAndEndWaitsForTheCall)
{
    Probe* probe = NewProbe();
    OrvixAction<int32_t>* take = OrvixAction<int32_t>::New(probe, Probe::Method("TakeInt"));
    // The 5 is the listener's argument, the null is the absent callback, and the probe is a state
    // object that must come back unchanged in asyncState.
    KestromAsyncResult* result = take->BeginInvoke(5, nullptr, probe);
    EXPECT_EQ(result->asyncState, probe);
    // g_Calls has no lock, so it may be read only after this call has waited for the listener.
    take->EndInvoke(result);
    EXPECT_EQ((std::vector<std::string>{"int 5"}), g_Calls);

    OrvixAction<>* fail = OrvixAction<>::New(probe, Probe::Method("Fail"));
    // Starting the failing call raises nothing here; the exception is held until EndInvoke asks
    // for the result.
    KestromAsyncResult* failed = fail->BeginInvoke(nullptr, nullptr);
    EXPECT_EQ("InvalidOperationException", CatchRaised([&] { fail->EndInvoke(failed); }).className);

    g_Calls.clear();
    // The event function's first argument class is chosen at run time, here string to fit TakeTwo,
    // while the C++ side passes the text as a plain object.
    auto* two = OrvixEngine::UI::EventFunction::New(KestromCorlib().stringClass, probe, Probe::Method("TakeTwo"));
    KestromObject* text = reinterpret_cast<KestromObject*>(KestromStringFromUTF8("hi"));
    two->EndInvoke(two->BeginInvoke(text, probe, nullptr, nullptr));
    EXPECT_EQ((std::vector<std::string>{"two hi +"}), g_Calls);
}

TEST(DelegateHelperTest, CreatesCheckedDelegatesAndReportsTheirMethods)
{
    Probe* probe = NewProbe();
    // The action type without arguments, so only methods that take no parameters can be bound to
    // it.
    ManagedSystemType* action = TypeOfClass(OrvixActionClass());
    KestromObject* bound = DelegateHelper::CreateDelegate(Probe::Info("A"), action, probe);
    ASSERT_NE(nullptr, bound);
    // Compared by address, so asking for the same method's reflection object twice must give the
    // same object.
    EXPECT_EQ(Probe::Info("A"), DelegateHelper::GetMethodInformation(bound));
    EXPECT_NE(nullptr, DelegateHelper::CreateStaticDelegate(action, Probe::Info("Shared")));

    struct Case
    {
        const char* what;
        const char* method;
        // Chooses which of the two creating functions the row goes through.
        bool withTarget;
    };
    // Each row breaks one rule: an instance method needs a target, a static one must not have any,
    // and TakeInt has a parameter that the action lacks.
    const Case failing[] = {
        {"instance method without target", "A", false},
        {"static method with a target", "Shared", true},
        {"parameter count differs", "TakeInt", true},
    };
    for (const Case& c : failing)
    {
        SCOPED_TRACE(c.what);
        const RaisedException raised = CatchRaised([&] {
            if (c.withTarget)
                DelegateHelper::CreateDelegate(Probe::Info(c.method), action, probe);
            else
                DelegateHelper::CreateStaticDelegate(action, Probe::Info(c.method));
        });
        EXPECT_EQ("ArgumentException", raised.className);
    }
    const RaisedException raised = CatchRaised([&] { DelegateHelper::GetMethodInformation(nullptr); });
    EXPECT_EQ("NullReferenceException", raised.className);
    // The method and target are fine here; the requested type, Probe, is no delegate class and
    // must be refused.
    EXPECT_EQ("ArgumentException",
              CatchRaised([&] { DelegateHelper::CreateDelegate(Probe::Info("A"), TypeOfClass(Probe::ManagedClass()), probe); })
                  .className);
}
} // namespace
