// The core internal calls through the managed API's classes, as scripts call them: the tables
// against the managed slots, dead wrappers, layers, tags, adding and querying components, clones,
// destruction with a delay of 0, and coroutines started from an enumerator.
// Expected messages and rules are the engine's documented ones.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Mono/Behaviours/Coroutine.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/Bindings/TestSupport/CoreApiWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/AttributeHelperEngine.h"
#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/CoreModule/UnhandledExceptionHandler.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingSelf.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "StandIns/Kestrom/KestromAppDomain.h"
#include "StandIns/Kestrom/KestromDelegates.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
using OrvixEngine::Coroutine;

// A game script: one field, a counter its routine advances.
struct Counter : OrvixEngine::MonoBehaviour
{
    // Advanced along two paths: Tick, called by name through Invoke, and Steps::MoveNext, through
    // its owner pointer. The tests that count on it set it to 0 themselves before starting
    // anything.
    int32_t m_Steps;
    static KestromClass* ManagedClass();
    void Tick() { ++m_Steps; }
};

// An enumerator that ends after the given number of steps; each step counts on its behaviour.
struct Steps : KestromObject
{
    // Steps still to run. MoveNext tests it before counting down, so 3 gives three calls that
    // return true and a fourth that returns false.
    int32_t m_Left;
    // MoveNext writes through this pointer without a null check, so it must be set before any call
    // made with m_Left above 0.
    Counter* m_Owner;
    static KestromClass* ManagedClass();

    bool MoveNext()
    {
        // With nothing left the owner is not touched, so an enumerator made with 0 ends on its
        // first call and leaves the counter as it was.
        if (m_Left <= 0)
            return false;
        --m_Left;
        ++m_Owner->m_Steps;
        return true;
    }
    // Every step yields null, so no step hands the engine an object to wait for.
    KestromObject* get_Current() { return nullptr; }
    void Reset() {}
};

// Used both for the image the test classes are defined in and for the assembly name the fixture
// starts its world with; the two have to agree.
const char kTestAssembly[] = "Assembly-CoreBindingsTests.dll";

KestromImage* TestImage()
{
    return KestromDefineImage(kTestAssembly);
}

// Script data: one field.
struct Settings : OrvixEngine::ScriptableObject
{
    int32_t m_Level;
    static KestromClass* ManagedClass();
};

// The function-local static defines the class on the first call and hands back the same pointer
// afterwards. The parent class is fetched inside the initialiser, so it is there before this one
// is built on it.
KestromClass* Settings::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Settings>(TestImage(), "", "Settings", ManagedClassOf<OrvixEngine::ScriptableObject>())
            .Field<&Settings::m_Level>("m_Level")
            .Done();
    return s_Class;
}

// The string "Tick" registered here is what InvokeCallsTheMethodOnceAfterItsDelay passes to
// Invoke; renaming one without the other breaks that lookup.
KestromClass* Counter::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Counter>(TestImage(), "", "Counter", ManagedClassOf<OrvixEngine::MonoBehaviour>())
            .Field<&Counter::m_Steps>("m_Steps")
            .Method<&Counter::Tick>("Tick")
            .Done();
    return s_Class;
}

KestromClass* Steps::ManagedClass()
{
    // The lambda keeps the interface mapping inside the static's initialiser, so it runs once,
    // together with the definition, and no caller can get a class that is only half mapped.
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<Steps> definition(TestImage(), "", "Steps", nullptr);
        definition.Field<&Steps::m_Left>("m_Left").Field<&Steps::m_Owner>("m_Owner");
        definition.Method<&Steps::MoveNext>("MoveNext").Method<&Steps::get_Current>("get_Current");
        definition.Method<&Steps::Reset>("Reset");
        KestromClass* klass = definition.Done();
        KestromClass* enumerator = KestromCorlib().ienumerator;
        // The interface is declared on the finished class first; the loops below then fill in its
        // methods one by one.
        KestromImplementInterface(klass, enumerator);
        // Pairs are made by name alone, without comparing parameters. An interface method with no
        // namesake in Steps is passed over silently, so renaming MoveNext, get_Current or Reset in
        // the registrations above would leave its interface slot unmapped with no error here.
        for (KestromMethod* wanted : enumerator->methods)
            for (KestromMethod* method : klass->methods)
                if (method->name == wanted->name)
                    KestromMapInterfaceMethod(klass, wanted, method);
        return klass;
    }();
    return s_Class;
}

// The cast is unchecked: the caller must name the object's own managed class or one of its bases.
// Tests compare the result by pointer, which relies on one native object having one wrapper.
template <class T> T* WrapperOf(::Object* object)
{
    return static_cast<T*>(GetOrCreateScriptingWrapper(object));
}

// The result is copied into a std::string before the temporary conversion goes away. A null
// managed string reads as empty text, which the unhandled-exception test relies on when it expects
// "||none".
std::string Text(KestromString* string)
{
    return ScriptingStringToUTF8(string).c_str();
}

// The world is started and stopped around each test, so objects and log lines are counted from a
// fresh start. Classes held in function statics, and s_NativeCalls below, live for the whole
// process and are not reset here.
class CoreBindingsTest : public ::testing::Test, protected CoreApiWorld
{
protected:
    void SetUp() override { StartWithEngineClasses(kTestAssembly); }
    void TearDown() override { StopWithEngineClasses(); }
};

// Each table entry answers a managed slot of the same name with as many parameters, and every slot
// of the table's class has its entry.
TEST(CoreBindingsTableTest, EveryTableMatchesTheManagedSlotsOfItsClass)
{
    // This test runs without the fixture and its world, so the class is asked for here, before the
    // slots are walked.
    OrvixEngine::MonoBehaviour::ManagedClass();
    for (const CoreInternalCallTable& table : GetCoreInternalCallTables())
    {
        // Keyed by the full "Class::Method" name, the form in which the slots report themselves,
        // so both sides can be compared directly.
        std::map<std::string, const CoreInternalCall*> entries;
        for (const CoreInternalCall& call : table.calls)
            entries[std::string(table.className) + "::" + call.name] = &call;
        // The "::" is part of the prefix so that a class whose name merely begins with this one,
        // as GameObjectX would with GameObject, does not match.
        const std::string prefix = std::string(table.className) + "::";
        // Names are collected and erased only after the walk. Two slots may share a name, and
        // erasing at the first would make the second look as if it had no native function.
        std::set<std::string> asked;
        // Slots of core classes that the platform bindings serve (this frame's touches, the
        // application's folder, version and language, and the opening of a URL).
        const std::set<std::string> platform = {
            "OrvixEngine.Input::get_touchCount",
            "OrvixEngine.Input::INTERNAL_CALL_GetTouch",
            "OrvixEngine.Application::get_persistentDataPath",
            "OrvixEngine.Application::get_version",
            "OrvixEngine.Application::get_systemLanguage",
            "OrvixEngine.Application::OpenURL",
        };
        for (const InternalCallSlot* slot : InternalCallSlot::All())
        {
            const std::string name = slot->Name();
            if (name.compare(0, prefix.size(), prefix) != 0 || platform.count(name) != 0)
                continue;
            auto found = entries.find(name);
            // An assertion rather than an expectation, because the next line dereferences the
            // iterator.
            ASSERT_NE(found, entries.end()) << slot->Signature() << " has no native function";
            EXPECT_EQ(found->second->parameterCount, slot->NativeParameterCount()) << slot->Signature();
            asked.insert(name);
        }
        // What is left in the map after this are entries that no slot asked for.
        for (const std::string& name : asked)
            entries.erase(name);
        // Entries no managed method of the API reaches yet: scripts call them by name.
        const std::set<std::string> unreached = {
            "OrvixEngine.GameObject::GetComponentByName",
            "OrvixEngine.Component::GetComponentsForListInternal",
            "OrvixEngine.Coroutine::ReleaseCoroutine",
        };
        // The check goes one way: a leftover entry must be on the list, but a listed name that has
        // since gained a slot is not reported.
        for (const auto& entry : entries)
            EXPECT_EQ(unreached.count(entry.first), 1u)
                << entry.first << " is registered but no managed slot asks for it";
    }
}

// The wrapper is made while the native object lives and kept past its destruction, so the same
// managed object is seen in both states.
TEST_F(CoreBindingsTest, LiveObjectReadsItsInstanceIDInPlaceAndDeadWrapperActsAsNull)
{
    ::GameObject* native = NewGameObject("Disc");
    auto* disc = WrapperOf<OrvixEngine::GameObject>(native);
    EXPECT_EQ(disc->GetInstanceID(), native->GetInstanceID());
    EXPECT_EQ(OrvixEngine::Object::s_InstanceIDOffset, 8);
    EXPECT_EQ(Text(disc->get_name()), "Disc");
    EXPECT_EQ(Text(disc->ToString()), "Disc (OrvixEngine.GameObject)");
    EXPECT_TRUE(OrvixEngine::Object::op_Implicit(disc));

    // Only the native side goes. The managed object stays valid memory, and the checks below show
    // which calls treat it as null and which raise.
    DestroyObjectImmediate(native, false);
    EXPECT_TRUE(OrvixEngine::Object::op_Equality(disc, nullptr));
    EXPECT_FALSE(OrvixEngine::Object::op_Inequality(disc, nullptr));
    EXPECT_FALSE(OrvixEngine::Object::op_Implicit(disc));
    // A dead wrapper equals null and still equals itself, so both of these hold at once.
    EXPECT_TRUE(disc->Equals(nullptr));
    EXPECT_TRUE(disc->Equals(disc));
    // Reading the id of a dead wrapper answers 0 instead of raising, unlike get_name below.
    EXPECT_EQ(disc->GetInstanceID(), 0);
    const RaisedException name = CatchRaised([&] { disc->get_name(); });
    EXPECT_EQ(name.className, "NullReferenceException");
    EXPECT_EQ(name.message, "");
    // ToString does not raise on a dead wrapper, although get_name on the same object does.
    EXPECT_EQ(Text(disc->ToString()), "null");
    // Destroying a dead wrapper or null does nothing and raises nothing.
    EXPECT_EQ(CatchRaised([&] { OrvixEngine::Object::Destroy(disc); }).message, "not raised");
    // CatchRaised reports the message "not raised" when the call returns normally; comparing with
    // it is how silence is checked here.
    EXPECT_EQ(CatchRaised([&] { OrvixEngine::Object::DestroyImmediate(nullptr); }).message, "not raised");
    EXPECT_EQ(CatchRaised([&] { OrvixEngine::Object::DontDestroyOnLoad(disc); }).message, "not raised");
    // A non-engine object never equals an engine object.
    ::GameObject* other = NewGameObject("Other");
    // The string carries the same text as the object's name, so a comparison that fell back to
    // names would be caught.
    EXPECT_FALSE(WrapperOf<OrvixEngine::Object>(other)->Equals(AsScriptingObject(RuntimeStringNew("Other"))));
}

// The receiver rules of the newer bindings and of wrappers of plain native records.
TEST_F(CoreBindingsTest, NewerBindingsAndRecordWrappersRaiseTheirOwnReceiverFailures)
{
    ::GameObject* native = NewGameObject("Gone");
    auto* gone = WrapperOf<OrvixEngine::GameObject>(native);
    // On a live wrapper the helper returns a reference to the native object itself, hence the
    // comparison of addresses.
    EXPECT_EQ(&GetNativeSelfOrRaiseArgumentNull<::GameObject>(gone), native);
    DestroyObjectImmediate(native, false);
    std::string parameter;
    try
    {
        // Nothing after this call marks a missing exception. If it returned normally, parameter
        // would stay empty and the comparison after the catch block would fail.
        GetNativeSelfOrRaiseArgumentNull<::GameObject>(gone);
    }
    catch (const KestromException& thrown)
    {
        EXPECT_EQ(thrown.GetObject()->klass, KestromCorlib().argumentNullExceptionClass);
        // The parameter name has no accessor here, so it is read at its fixed offset inside the
        // managed exception and copied out as text while the exception is at hand.
        parameter = Text(*reinterpret_cast<KestromString**>(reinterpret_cast<char*>(thrown.GetObject()) +
                                                            kKestromArgumentExceptionParamNameOffset));
    }
    EXPECT_EQ(parameter, "_orvix_self");
    // Allocated directly instead of through StartCoroutine, so no native record was ever attached
    // to it.
    auto* empty = static_cast<Coroutine*>(KestromAllocateObject(Coroutine::ManagedClass()));
    // A wrapper without a record and a null receiver must fail alike. The casts give both elements
    // one type, which the braced list needs. int32_t only stands for some record type, since both
    // calls are expected to raise before a record is read.
    for (KestromObject* receiver : {static_cast<KestromObject*>(empty), static_cast<KestromObject*>(nullptr)})
    {
        const RaisedException record = CatchRaised([&] { GetNativeRecordOrRaise<int32_t>(receiver); });
        EXPECT_EQ(record.className, "NullReferenceException");
        EXPECT_EQ(record.message, "GetRef");
    }
}

TEST_F(CoreBindingsTest, LayerOutsideTheRangeIsRefusedAndLogged)
{
    auto* ground = WrapperOf<OrvixEngine::GameObject>(NewGameObject("Ground"));
    // 31 is the last valid layer and 32 below the first invalid one, so the two calls test both
    // sides of the upper bound.
    ground->set_layer(31);
    EXPECT_EQ(ground->get_layer(), 31);
    ground->set_layer(32);
    // The refused call leaves the earlier layer in place and reports through the log; nothing is
    // raised to the script.
    EXPECT_EQ(ground->get_layer(), 31);
    EXPECT_EQ(CountLogged("A game object can only be in one layer. The layer needs to be in the range [0...31]"), 1);
}

TEST_F(CoreBindingsTest, UndefinedTagRaisesTheEngineException)
{
    auto* ground = WrapperOf<OrvixEngine::GameObject>(NewGameObject("Ground"));
    // The object was never given a tag that is defined, so even reading the tag raises.
    const RaisedException raised = CatchRaised([&] { ground->get_tag(); });
    EXPECT_EQ(raised.className, "OrvixException");
    EXPECT_EQ(raised.message, "GameObject has undefined tag!");
}

TEST_F(CoreBindingsTest, ComponentsAreAddedAndFoundByType)
{
    ::GameObject* native = NewGameObject("Spawner");
    auto* spawner = WrapperOf<OrvixEngine::GameObject>(native);
    // A type that is not present gives null without an exception; compare the null type at the end
    // of this test, which raises.
    EXPECT_EQ(spawner->GetComponent<Counter>(), nullptr);
    // The base class itself cannot be added: the caller gets null and the log one line, but no
    // exception.
    EXPECT_EQ(spawner->AddComponent<OrvixEngine::MonoBehaviour>(), nullptr);
    EXPECT_EQ(CountLogged("AddComponent with MonoBehaviour is not allowed. Create a class that derives from "
                          "MonoBehaviour and add it instead."),
              1);
    Counter* counter = spawner->AddComponent<Counter>();
    ASSERT_NE(counter, nullptr);
    // Pointer equality shows that the query returns the wrapper AddComponent made and not a second
    // one for the same script.
    EXPECT_EQ(spawner->GetComponent<Counter>(), counter);
    EXPECT_EQ(counter->get_gameObject(), spawner);
    EXPECT_EQ(counter->GetComponent<Counter>(), counter);
    // Both sides are brought to the common base type so that the wrappers can be compared by
    // pointer.
    EXPECT_EQ(static_cast<OrvixEngine::Object*>(counter->get_transform()),
              WrapperOf<OrvixEngine::Object>(native->GetTransformComponent()));
    // A component has no name of its own: the text takes the game object's name and adds the
    // script's class in brackets.
    EXPECT_EQ(Text(counter->ToString()), "Spawner (Counter)");
    const RaisedException raised = CatchRaised([&] { spawner->GetComponent(nullptr); });
    EXPECT_EQ(raised.className, "ArgumentException");
    EXPECT_EQ(raised.message, "Type cannot be null.");
}

TEST_F(CoreBindingsTest, ConstructorsMakeTheGameObjectWithItsTransformAndComponents)
{
    using OrvixEngine::GameObject;
    // A null name is accepted and replaced by the default one.
    GameObject* unnamed = GameObject::New(nullptr);
    EXPECT_EQ(Text(unnamed->get_name()), "New Game Object");
    EXPECT_NE(unnamed->get_transform(), nullptr);
    // A managed array of System.Type with one element, built by hand in the form the constructor
    // takes its component list.
    auto* types = static_cast<ManagedArray<ManagedSystemType*>*>(
        KestromAllocateArray(KestromArrayClass(KestromCorlib().typeClass, 1), 1));
    types->Elements()[0] = OrvixEngine::TypeOf<Counter>();
    GameObject* counted = GameObject::New(RuntimeStringNew("Counted"), types);
    EXPECT_NE(counted->GetComponent<Counter>(), nullptr);
    // Leaving the list out is fine, as the first case shows with its null name alone, but passing
    // a null list raises. The exception comes after the object has been made and named, so Find
    // can still reach it.
    const RaisedException none = CatchRaised([&] { GameObject::New(RuntimeStringNew("Bare"), nullptr); });
    EXPECT_EQ(none.className, "NullReferenceException");
    // The game object exists all the same.
    EXPECT_NE(GameObject::Find(RuntimeStringNew("Bare")), nullptr);
}

TEST_F(CoreBindingsTest, InvokeCallsTheMethodOnceAfterItsDelay)
{
    ::GameObject* native = NewGameObject("Runner");
    // AddScript returns the native behaviour; the test needs the managed side to read the field
    // and to call Invoke on it.
    auto* counter = WrapperOf<Counter>(AddScript(*native, Counter::ManagedClass()));
    counter->m_Steps = 0;
    // The delay is chosen to end after the first frame below and by the second, so the count reads
    // 0 and then 1.
    counter->Invoke(RuntimeStringNew("Tick"), 0.03f);
    Frame(1);
    EXPECT_EQ(counter->m_Steps, 0);
    Frame(2);
    EXPECT_EQ(counter->m_Steps, 1);
    Frame(3);
    // A further frame leaves the count at 1: the call is dropped once made and does not repeat.
    EXPECT_EQ(counter->m_Steps, 1);
}

TEST_F(CoreBindingsTest, ClonesAreNamedAfterTheirTemplate)
{
    auto* disc = WrapperOf<OrvixEngine::GameObject>(NewGameObject("Disc"));
    // The suffix is added to whatever name the template has, without looking for an earlier one,
    // so a clone of a clone carries it twice.
    OrvixEngine::Object* clone = OrvixEngine::Object::Instantiate(disc);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(Text(clone->get_name()), "Disc(Clone)");
    OrvixEngine::Object* cloneOfClone = OrvixEngine::Object::Instantiate(clone);
    EXPECT_EQ(Text(cloneOfClone->get_name()), "Disc(Clone)(Clone)");
    EXPECT_NE(OrvixEngine::As<OrvixEngine::GameObject>(cloneOfClone), nullptr);
    // A literal null and a dead wrapper fail differently here, ArgumentException against
    // NullReferenceException, although op_Equality treats both as null.
    const RaisedException null = CatchRaised([] { OrvixEngine::Object::Instantiate(nullptr); });
    EXPECT_EQ(null.className, "ArgumentException");
    // The test kept no native pointer, so it is taken from the wrapper while that still holds one.
    DestroyObjectImmediate(GetCachedPtrFromScriptingObject(disc), false);
    const RaisedException dead = CatchRaised([&] { OrvixEngine::Object::Instantiate(disc); });
    EXPECT_EQ(dead.className, "NullReferenceException");
}

TEST_F(CoreBindingsTest, DestroyWithoutDelayDisablesChildrensBehavioursButNotGrandchildrens)
{
    ::GameObject* root = NewGameObject("Root");
    ::GameObject* child = NewGameObject("Child", root);
    ::GameObject* grandchild = NewGameObject("Grandchild", child);
    MonoBehaviour* own = AddScript(*root, Counter::ManagedClass());
    MonoBehaviour* childs = AddScript(*child, Counter::ManagedClass());
    MonoBehaviour* grandchilds = AddScript(*grandchild, Counter::ManagedClass());
    // Destroying has two stages: behaviours on the object and its direct children are disabled
    // within this call, while the objects themselves live until the next frame.
    OrvixEngine::Object::Destroy(WrapperOf<OrvixEngine::Object>(root));
    EXPECT_FALSE(own->GetEnabled());
    EXPECT_FALSE(childs->GetEnabled());
    // Disabling stops one level down. The grandchild's script stays enabled although its object
    // belongs to the same doomed hierarchy.
    EXPECT_TRUE(grandchilds->GetEnabled());
    // Fetched before the frame runs, because afterwards root points at a destroyed object and must
    // not be passed to WrapperOf.
    auto* wrapper = WrapperOf<OrvixEngine::Object>(root);
    EXPECT_TRUE(OrvixEngine::Object::op_Implicit(wrapper));
    Frame(1);
    EXPECT_FALSE(OrvixEngine::Object::op_Implicit(wrapper));
}

TEST_F(CoreBindingsTest, CoroutineRunsItsFirstStepAtOnceAndOneEndingThereIsNotKept)
{
    ::GameObject* native = NewGameObject("Runner");
    auto* counter = WrapperOf<Counter>(AddScript(*native, Counter::ManagedClass()));
    counter->m_Steps = 0;
    // The allocation runs no constructor of Steps, so both fields are filled in by hand before the
    // enumerator is used.
    auto* once = static_cast<Steps*>(KestromAllocateObject(Steps::ManagedClass()));
    once->m_Left = 0;
    once->m_Owner = counter;
    // StartCoroutine calls MoveNext at once. With m_Left at 0 that call returns false, so the
    // routine is over before there is anything to return.
    Coroutine* ended = counter->StartCoroutine(once);
    EXPECT_EQ(ended, nullptr);
    // The null from a routine that ended at once is not accepted by StopCoroutine, so a script
    // that keeps the result has to test it first.
    const RaisedException stop = CatchRaised([&] { counter->StopCoroutine(ended); });
    EXPECT_EQ(stop.className, "NullReferenceException");
    EXPECT_EQ(stop.message, "(null)");

    auto* three = static_cast<Steps*>(KestromAllocateObject(Steps::ManagedClass()));
    three->m_Left = 3;
    three->m_Owner = counter;
    // The first MoveNext runs inside this call: m_Left goes from 3 to 2 and m_Steps from 0 to 1,
    // without any frame having passed.
    Coroutine* running = counter->StartCoroutine(three);
    EXPECT_NE(running, nullptr);
    EXPECT_EQ(counter->m_Steps, 1);
    counter->StopCoroutine(running);

    // Stopped, the record stays while the managed object holds it; its finaliser lets it go.
    const int32_t live = GetLiveCoroutineCount();
    // The finaliser is called directly, so the count does not depend on when a collection happens
    // to run.
    Coroutine::ManagedClass()->finalizer(running);
    EXPECT_EQ(GetLiveCoroutineCount(), live - 1);
    EXPECT_EQ(running->m_Ptr, nullptr);
    // The first run cleared m_Ptr, so the second finds no record to release and the count stays at
    // live - 1. Without that clearing, the record would be let go twice.
    Coroutine::ManagedClass()->finalizer(running);
    EXPECT_EQ(GetLiveCoroutineCount(), live - 1);

    native->Deactivate(0);
    // This enumerator still has two steps left, so the null comes from the inactive game object
    // and not from a routine that ended in its first step.
    EXPECT_EQ(counter->StartCoroutine(three), nullptr);
    EXPECT_EQ(CountLogged("Coroutine couldn't be started because the the game object 'Runner' is inactive!"), 1);
}
// The generic queries: one search by T's type, results as T, arrays of T.
TEST_F(CoreBindingsTest, GenericQueriesFindByTypeAndCastTheirResults)
{
    ::GameObject* root = NewGameObject("Root");
    ::GameObject* child = NewGameObject("Child", root);
    auto* rootObject = WrapperOf<OrvixEngine::GameObject>(root);
    // Asked before the script is added, and of the parent, so the later hits can only come from
    // the child.
    EXPECT_EQ(rootObject->GetComponent<Counter>(), nullptr);
    auto* counter = WrapperOf<Counter>(AddScript(*child, Counter::ManagedClass()));
    EXPECT_EQ(WrapperOf<OrvixEngine::GameObject>(child)->GetComponent<Counter>(), counter);
    EXPECT_EQ(counter->GetComponent<Counter>(), counter);
    EXPECT_EQ(rootObject->GetComponentInChildren<Counter>(), counter);
    // The search towards the parents begins at the script's own game object; Root holds no
    // Counter, yet one is found.
    EXPECT_EQ(counter->GetComponentInParent<Counter>(), counter);
    // The script sits on the child, so the plain query on the root gives an empty array, not null,
    // while the query into children below finds it.
    EXPECT_EQ(rootObject->GetComponentsArray<Counter>()->Length(), 0u);
    ManagedArray<Counter*>* below = rootObject->GetComponentsInChildrenArray<Counter>();
    ASSERT_EQ(below->Length(), 1u);
    EXPECT_EQ(below->Elements()[0], counter);
    // The untyped array holds components: Transform first.
    ManagedArray<OrvixEngine::Component*>* all =
        WrapperOf<OrvixEngine::GameObject>(child)->GetComponents(OrvixEngine::TypeOf<OrvixEngine::Component>());
    // The child holds exactly its Transform and the added Counter.
    ASSERT_EQ(all->Length(), 2u);
    EXPECT_NE(OrvixEngine::As<OrvixEngine::Transform>(all->Elements()[0]), nullptr);

    // The searches over all live objects come before the clone is made, so no copied script can be
    // counted among them.
    EXPECT_EQ(OrvixEngine::Object::FindFirstObjectOfType<Counter>(), counter);
    EXPECT_EQ(OrvixEngine::Object::FindObjectsOfType<Counter>()->Length(), 1u);
    OrvixEngine::GameObject* copy = OrvixEngine::Object::CloneObject(rootObject);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, rootObject);
    EXPECT_EQ(Text(copy->get_name()), "Root(Clone)");

    // A result of another class is an invalid cast.
    const RaisedException cast = CatchRaised([&] { ManagedCastTo<Counter>(rootObject); });
    EXPECT_EQ(cast.className, "InvalidCastException");
    EXPECT_EQ(cast.message, "Unable to cast object of type 'OrvixEngine.GameObject' to type 'Counter'.");
}

TEST_F(CoreBindingsTest, NoLiveObjectOfTheTypeFindsNothing)
{
    // With nothing to find, the single search returns null but the array search returns an array
    // of length 0, which scripts can loop over without a test.
    EXPECT_EQ(OrvixEngine::Object::FindFirstObjectOfType<Counter>(), nullptr);
    ManagedArray<Counter*>* none = OrvixEngine::Object::FindObjectsOfType<Counter>();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->Length(), 0u);
    // A null array passes through the cast as null. The extra parentheses keep the macro from
    // splitting its arguments at the comma between the template parameters.
    EXPECT_EQ((ManagedCastArray<Counter, OrvixEngine::Object>(nullptr)), nullptr);
}
TEST_F(CoreBindingsTest, GameObjectsAreFoundByPathAndTagsMustBeDefined)
{
    ::GameObject* root = NewGameObject("Root");
    ::GameObject* child = NewGameObject("Child", root);
    using OrvixEngine::GameObject;
    EXPECT_EQ(GameObject::Find(RuntimeStringNew("Root")), WrapperOf<GameObject>(root));
    // A slash walks down from parent to child, so the path names the child through its root.
    EXPECT_EQ(GameObject::Find(RuntimeStringNew("Root/Child")), WrapperOf<GameObject>(child));
    // A leading slash ties the first name to a root object. Child has a parent, so it is not found
    // this way.
    EXPECT_EQ(GameObject::Find(RuntimeStringNew("/Child")), nullptr);
    // An empty name simply finds nothing, whereas a missing tag name below raises.
    EXPECT_EQ(GameObject::Find(RuntimeStringNew("")), nullptr);
    const RaisedException empty = CatchRaised([] { GameObject::FindGameObjectsWithTag(nullptr); });
    EXPECT_EQ(empty.className, "ArgumentException");
    EXPECT_EQ(empty.message, "Tag: tag name is null or empty.");
    // A tag that is given but not defined raises the engine's own exception class, so it can be
    // told from a null tag, which is an ArgumentException.
    const RaisedException unknown = CatchRaised([] { GameObject::FindGameObjectsWithTag(RuntimeStringNew("Enemy")); });
    EXPECT_EQ(unknown.className, "OrvixException");
    EXPECT_EQ(unknown.message, "Tag: Enemy is not defined.");
}

TEST_F(CoreBindingsTest, ScriptableObjectsAreMadeFromTheirType)
{
    Settings* settings = OrvixEngine::ScriptableObject::CreateInstance<Settings>();
    ASSERT_NE(settings, nullptr);
    // The conversion to true and the id that is not 0 show that a native object stands behind the
    // new instance, since a wrapper without one gives false and 0.
    EXPECT_TRUE(OrvixEngine::Object::op_Implicit(settings));
    EXPECT_NE(settings->GetInstanceID(), 0);
    // A null type returns null and raises nothing, unlike GetComponent with a null type. The cast
    // gives the null the type of the parameter meant.
    EXPECT_EQ(OrvixEngine::ScriptableObject::CreateInstance(static_cast<ManagedSystemType*>(nullptr)), nullptr);
}

// Script classes carrying the engine's attributes.
struct Marked : OrvixEngine::MonoBehaviour
{
    // The middle requirement is left null on purpose: it lets the attribute test see whether empty
    // places are kept or dropped. TypeOf<Counter>() in the initialiser brings Counter's class into
    // being before this one is finished.
    static KestromClass* ManagedClass()
    {
        using namespace OrvixEngine;
        static KestromClass* s_Class =
            ManagedClassDefinition<Marked>(TestImage(), "", "Marked", ManagedClassOf<MonoBehaviour>())
                .Attribute(
                    RequiredComponentsAttribute::New(TypeOf<OrvixEngine::Transform>(), nullptr, TypeOf<Counter>()))
                .Attribute(DisallowMultipleInclusionAttribute::New())
                .Attribute(DefaultExecutionOrder::New(-5))
                .Done();
        return s_Class;
    }
};
struct Plain : OrvixEngine::MonoBehaviour
{
    // Carries no attributes, so it shows what the helper answers when it finds none, and it puts
    // one script class between DeeplyMarked and MonoBehaviour.
    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class =
            ManagedClassDefinition<Plain>(TestImage(), "", "Plain", ManagedClassOf<OrvixEngine::MonoBehaviour>())
                .Done();
        return s_Class;
    }
};
struct DeeplyMarked : Plain
{
    // The same requirements as Marked, but with Plain as parent, so any difference in the helper's
    // answer comes from the depth of the class alone.
    static KestromClass* ManagedClass()
    {
        using namespace OrvixEngine;
        static KestromClass* s_Class =
            ManagedClassDefinition<DeeplyMarked>(TestImage(), "", "DeeplyMarked", ManagedClassOf<Plain>())
                .Attribute(
                    RequiredComponentsAttribute::New(TypeOf<OrvixEngine::Transform>(), nullptr, TypeOf<Counter>()))
                .Done();
        return s_Class;
    }
};
struct MarkedAgain : Marked
{
    // Repeats the attribute against multiple inclusion but sets no execution order, so an order
    // reported for this class must have come from Marked.
    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class =
            ManagedClassDefinition<MarkedAgain>(TestImage(), "", "MarkedAgain", ManagedClassOf<Marked>())
                .Attribute(OrvixEngine::DisallowMultipleInclusionAttribute::New())
                .Done();
        return s_Class;
    }
};

TEST_F(CoreBindingsTest, AttributeHelperReadsTheScriptsAttributesOnTheWayToMonoBehaviour)
{
    using namespace OrvixEngine;
    ManagedArray<ManagedSystemType*>* direct = AttributeHelperEngine::GetRequiredComponents(TypeOf<Marked>());
    ASSERT_NE(direct, nullptr);
    // For a class directly below MonoBehaviour the three places of the attribute come back as they
    // stand, the null included: Transform, null, Counter.
    ASSERT_EQ(direct->Length(), 3u);
    EXPECT_EQ(direct->Elements()[0], TypeOf<OrvixEngine::Transform>());
    EXPECT_EQ(direct->Elements()[1], nullptr);
    EXPECT_EQ(direct->Elements()[2], TypeOf<Counter>());
    ManagedArray<ManagedSystemType*>* deeper = AttributeHelperEngine::GetRequiredComponents(TypeOf<DeeplyMarked>());
    ASSERT_NE(deeper, nullptr);
    // With another script class in between, the null place is dropped and the same attribute gives
    // two entries: Transform, Counter. Code that reads the result has to cope with both forms.
    ASSERT_EQ(deeper->Length(), 2u);
    EXPECT_EQ(deeper->Elements()[1], TypeOf<Counter>());
    // No requirement at all is answered with null and not with an empty array.
    EXPECT_EQ(AttributeHelperEngine::GetRequiredComponents(TypeOf<Plain>()), nullptr);

    // The marked class nearest to MonoBehaviour wins.
    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(TypeOf<MarkedAgain>()),
              TypeOf<Marked>());
    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(TypeOf<Plain>()), nullptr);
    // The execution order is inherited; the others are read per class only.
    EXPECT_EQ(AttributeHelperEngine::GetDefaultExecutionOrderFor(TypeOf<MarkedAgain>()), -5);
    // Without the attribute on the class or its parents the order is 0.
    EXPECT_EQ(AttributeHelperEngine::GetDefaultExecutionOrderFor(TypeOf<Plain>()), 0);
    EXPECT_FALSE(AttributeHelperEngine::CheckIsEditorScript(TypeOf<Marked>()));
}

TEST_F(CoreBindingsTest, AddingAScriptBringsWhatItRequiresAndRefusesASecondWhereMultipleAreDisallowed)
{
    auto* holder = WrapperOf<OrvixEngine::GameObject>(NewGameObject("Holder"));
    // Adding Marked has to add Counter as well, since its attribute names it. The Transform it
    // also names is already on every new game object.
    Marked* marked = holder->AddComponent<Marked>();
    ASSERT_NE(marked, nullptr);
    EXPECT_NE(holder->GetComponent<Counter>(), nullptr);
    // The second one is refused with null, and the count below confirms that no instance was left
    // behind.
    EXPECT_EQ(holder->AddComponent<Marked>(), nullptr);
    EXPECT_EQ(holder->GetComponentsArray<Marked>()->Length(), 1u);
}

// Filled by RecordNativeUnhandled and shared by the tests below. The fixture does not reset it, so
// a test clears it before raising anything it wants to count.
std::vector<std::string> s_NativeCalls;

// Stands in for the managed stack-trace utility the exception log asks for an exception's text.
struct ExceptionText
{
    // Both results go back through the pointers. The message is read at its fixed offset in the
    // managed exception, and the trace is always null.
    static void Extract(KestromObject* exception, KestromString** message, KestromString** trace)
    {
        *message =
            *reinterpret_cast<KestromString**>(reinterpret_cast<char*>(exception) + kKestromExceptionMessageOffset);
        *trace = nullptr;
    }
    // The tests take methods[0] as the extraction method, so Extract has to remain the first
    // method registered here.
    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class = ManagedClassDefinition<ExceptionText>(TestImage(), "", "ExceptionText", nullptr)
                                           .Method<&ExceptionText::Extract>("Extract")
                                           .Done();
        return s_Class;
    }
};
// Registered as an untyped pointer, so the compiler cannot check this signature against the call.
// It records "type|message|" followed by "trace" or "none"; null strings leave their place empty.
void RecordNativeUnhandled(KestromString* type, KestromString* message, KestromString* stackTrace)
{
    s_NativeCalls.push_back(Text(type) + "|" + Text(message) + "|" + (stackTrace != nullptr ? "trace" : "none"));
}

TEST_F(CoreBindingsTest, UnhandledExceptionLogsTheWholeChainOutermostFirstThenCallsTheEngineOnce)
{
    // Both the recorder and the extraction method below must be in place before the handler runs,
    // since it uses one to report and the other to get the text it logs.
    RegisterInternalCall("OrvixEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler",
                         reinterpret_cast<const void*>(&RecordNativeUnhandled));
    s_NativeCalls.clear();
    GetCoreScriptingClasses().stackTraceUtilityExtractStringFromExceptionInternal =
        ExceptionText::ManagedClass()->methods[0];
    const KestromCorlibClasses& corlib = KestromCorlib();
    // The chain is linked through the raw inner-exception field: outer holds inner, and inner
    // holds innermost. The handler is given only outer and must find the rest itself.
    KestromObject* innermost = KestromNewException(corlib.argumentExceptionClass, "innermost");
    KestromObject* inner = KestromNewException(corlib.nullReferenceExceptionClass, "inner");
    KestromObject* outer = KestromNewException(corlib.invalidOperationExceptionClass, "outer");
    *reinterpret_cast<KestromObject**>(reinterpret_cast<char*>(inner) + kKestromExceptionInnerOffset) = innermost;
    *reinterpret_cast<KestromObject**>(reinterpret_cast<char*>(outer) + kKestromExceptionInnerOffset) = inner;
    auto* args = static_cast<OrvixEngine::UnhandledExceptionEventArgs*>(
        KestromAllocateObject(OrvixEngine::UnhandledExceptionEventArgs::ManagedClass()));
    args->m_Exception = outer;
    OrvixEngine::UnhandledExceptionHandler::OnDomainUnhandledException(nullptr, args);
    // One log entry for each exception in the chain, against a single native call for the
    // outermost one.
    ASSERT_EQ(Logged().size(), 3u);
    EXPECT_NE(Logged()[0].find("outer"), std::string::npos);
    EXPECT_NE(Logged()[1].find("inner"), std::string::npos);
    EXPECT_NE(Logged()[2].find("innermost"), std::string::npos);
    ASSERT_EQ(s_NativeCalls.size(), 1u);
    // The compared part is 39 characters: 32 for the type name, 5 for "outer" and two separators.
    // What follows depends on the stack trace and is left out.
    EXPECT_EQ(s_NativeCalls[0].substr(0, 39), "System.InvalidOperationException|outer|");

    // Not an exception: the engine gets three nulls.
    s_NativeCalls.clear();
    // The event can carry any object; a managed string stands for something thrown that is no
    // exception.
    args->m_Exception = AsScriptingObject(RuntimeStringNew("thrown text"));
    OrvixEngine::UnhandledExceptionHandler::OnDomainUnhandledException(nullptr, args);
    ASSERT_EQ(s_NativeCalls.size(), 1u);
    EXPECT_EQ(s_NativeCalls[0], "||none");
    // Missing event arguments are not tolerated, in contrast to the null sender, which the calls
    // above pass without harm.
    EXPECT_EQ(CatchRaised([] { OrvixEngine::UnhandledExceptionHandler::OnDomainUnhandledException(nullptr, nullptr); })
                  .className,
              "NullReferenceException");
}

// Registered with the current domain, the handler (made once, however often the engine registers)
// hears what the domain raises: the exception is logged and handed to the engine.
TEST_F(CoreBindingsTest, RegisteredCatcherHearsTheDomainsUnhandledExceptions)
{
    using OrvixEngine::UnhandledExceptionHandler;
    RegisterInternalCall("OrvixEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler",
                         reinterpret_cast<const void*>(&RecordNativeUnhandled));
    GetCoreScriptingClasses().stackTraceUtilityExtractStringFromExceptionInternal =
        ExceptionText::ManagedClass()->methods[0];
    KestromObject* domain = KestromAppDomainCurrent();
    KestromObject* before = KestromAppDomainUnhandledException(domain);
    // The domain may already have listeners, so the later checks are relative to this count and
    // not to 0.
    const int32_t heard = KestromDelegateCount(before);
    UnhandledExceptionHandler::RegisterUECatcher();
    UnhandledExceptionHandler::RegisterUECatcher();
    KestromObject* handlers = KestromAppDomainUnhandledException(domain);
    // Registering twice adds two entries; the handler object is shared, but the domain does not
    // drop the duplicate.
    ASSERT_EQ(KestromDelegateCount(handlers), heard + 2);
    // The two registrations added the one cached handler.
    auto* list = static_cast<KestromDelegate*>(handlers);
    ASSERT_NE(list->invocationList, nullptr);
    auto** singles = reinterpret_cast<KestromObject**>(list->invocationList->elements);
    // New listeners are appended, so with heard at 0 the two entries are 0 and 1, and both must be
    // the same object.
    EXPECT_EQ(singles[heard], singles[heard + 1]);
    EXPECT_EQ(singles[heard]->klass, KestromCorlib().unhandledExceptionEventHandlerClass);
    KestromObject* catcher = singles[heard];
    // Removes one of the two equal entries, so that the event raised below reaches the catcher
    // once.
    KestromAppDomainRemoveUnhandledException(domain, catcher);
    EXPECT_EQ(KestromDelegateCount(KestromAppDomainUnhandledException(domain)), heard + 1);
    s_NativeCalls.clear();
    // The log is measured from here, so entries written earlier in the test do not count.
    const size_t logged = Logged().size();
    KestromAppDomainRaiseUnhandledException(
        domain, KestromNewException(KestromCorlib().invalidOperationExceptionClass, "nobody caught"), true);
    // Whatever listened before hears it too; the catcher logs once and calls the engine once.
    if (before == nullptr)
    {
        // Exact counts hold only when nobody listened before, because an earlier listener may log
        // or call the engine too.
        EXPECT_EQ(Logged().size(), logged + 1);
        ASSERT_EQ(s_NativeCalls.size(), 1u);
    }
    ASSERT_FALSE(s_NativeCalls.empty());
    // The compared part is 47 characters: 32 for the type name, 13 for "nobody caught" and two
    // separators. The last call is read because earlier listeners come before the catcher.
    EXPECT_EQ(s_NativeCalls.back().substr(0, 47), "System.InvalidOperationException|nobody caught|");
    // Takes out the remaining entry, leaving the domain with as many listeners as it had at the
    // start; otherwise the catcher would hear exceptions raised in later tests.
    KestromAppDomainRemoveUnhandledException(domain, catcher);
    EXPECT_EQ(KestromDelegateCount(KestromAppDomainUnhandledException(domain)), heard);
}
} // namespace
