// The binding cache on script behaviours: which managed fields of a behaviour's class bind (float,
// bool, and object references of engine classes), which do not, the behaviour found by its script,
// custom bindings of script behaviours, and the script tables freed when managed classes reload.
#include <gtest/gtest.h>

#include "Modules/Animation/Module/GenericAnimationBindingCache.h"
#include "Modules/Animation/Module/ManagedFieldLookup.h"
#include "Modules/Animation/Module/MotivraAnimation.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/Scripts/MonoScript.h"
#include "Runtime/Mono/SerializationCommands/ManagedSerializationClasses.h"
#include "Runtime/Mono/TestSupport/ScriptLifecycleWorld.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "StandIns/Kestrom/KestromCorlib.h"

namespace
{
// Binds curves to the managed fields of a script behaviour and follows values into its managed
// instance. The fixture puts changed engine-wide tables in place, starts a small script world with
// one behaviour of the class "Game.Animated", and takes the saved tables back afterwards. Most
// tests use a cache owned by the fixture; the last one uses the cache installed by the module,
// because only that one is expected to react to reloaded classes. Expected addresses are the
// instance's address plus an offset read from the metadata.
struct AnimatedScriptClasses
{
    KestromClass* engineGameObject;
    KestromClass* offset;
    KestromClass* animated;
};

// "Game.Animated", a behaviour with a float, a bool, an int, a serializable struct of two floats, a
// reference to a game object, one to another behaviour and one to the engine's base object.
const AnimatedScriptClasses& ScriptClasses()
{
    // Built on the first call and kept for the whole process, so the classes are added to the two
    // images only once.
    static const AnimatedScriptClasses* classes = []
    {
        const ScriptLifecycle::LifecycleClasses& life = ScriptLifecycle::Classes();
        const KestromCorlibClasses& corlib = KestromCorlib();
        KestromImage* engine = KestromFindImage("OrvixEngine.LifecycleTests.dll");
        KestromImage* game = KestromFindImage("Assembly-LifecycleTests.dll");
        AnimatedScriptClasses* c = new AnimatedScriptClasses();
        c->engineGameObject = KestromDefineClass(engine, "OrvixEngine", "GameObject", life.object);
        c->offset = KestromDefineClass(game, "Game", "Offset", nullptr, kKestromClassValueType, 0x1 | 0x2000);
        KestromAddField(c->offset, "x", &corlib.singleClass->type);
        KestromAddField(c->offset, "y", &corlib.singleClass->type);
        c->animated = KestromDefineClass(game, "Game", "Animated", life.monoBehaviour);
        KestromAddField(c->animated, "speed", &corlib.singleClass->type);
        KestromAddField(c->animated, "visible", &corlib.booleanClass->type);
        KestromAddField(c->animated, "count", &corlib.int32Class->type);
        KestromAddField(c->animated, "offset", &c->offset->type);
        KestromAddField(c->animated, "target", &c->engineGameObject->type);
        // The field has the type of the class that declares it, which gives a reference to a
        // script without another class.
        KestromAddField(c->animated, "buddy", &c->animated->type);
        KestromAddField(c->animated, "anything", &life.object->type);
        return c;
    }();
    return *classes;
}

// The lookup covers base classes too. Its result is used without a check, so this is for names the
// class is known to have.
int32_t FieldOffset(KestromClass* klass, const char* name)
{
    return GetScriptingFieldOffset(FindManagedFieldInHierarchy(klass, name));
}

// The game image, where serializable structs of scripts come from.
int32_t GameImageCount()
{
    return 1;
}
// Agrees with the count of one: index 0 gives the image and other indices give null.
ScriptingImagePtr GameImage(int32_t index)
{
    return index == 0 ? KestromFindImage("Assembly-LifecycleTests.dll") : nullptr;
}

// Claims the name "custom.value" and records the object it was bound on, which lets a test see
// which behaviour the cache chose, or that it chose none. The value methods are stubs, as no test
// here reads or writes through it.
class FakeScriptBinding : public PlayerAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    bool SetFloatValue(const BoundCurve&, float) const override { return false; }
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const core::string& path, bool, GenericBinding& binding) const override
    {
        if (path != "custom.value")
            return false;
        binding.attribute = 5;
        return true;
    }
    const ObjectTypeInfo* BindValue(Object* target, const GenericBinding&, int32_t& index) const override
    {
        boundOn = target;
        index = 1;
        return &PseudoTypes::Float;
    }
    mutable Object* boundOn = nullptr;
};

// Prepares the global state that script binding reads. What it replaces there is saved before the
// change, and gtest calls TearDown even after a fatal failure in SetUp.
class ScriptFieldBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Defines the classes before the script named "Animated" is made from one of them.
        ScriptClasses();
        m_Log.reset(new LogCapture());
        // The world serializes ints and strings only.
        m_SavedSerialization = GetManagedSerializationClasses();
        GetManagedSerializationClasses().entries[kEntrySingle] = KestromCorlib().singleClass;
        GetManagedSerializationClasses().entries[kEntryBoolean] = KestromCorlib().booleanClass;
        m_World.Start();
        m_SavedSeam = GetScriptingManagerSeam();
        // Starts from a copy of the current functions, so only the two image functions differ
        // while the test runs.
        ScriptingManagerSeam seam = m_SavedSeam;
        seam.getImageCount = &GameImageCount;
        seam.getImage = &GameImage;
        SetScriptingManagerSeam(&seam);
        CoreScriptingClasses& core = GetCoreScriptingClasses();
        core.object = ScriptLifecycle::Classes().object;
        core.monoBehaviour = ScriptLifecycle::Classes().monoBehaviour;
        core.scriptableObject = ScriptLifecycle::Classes().scriptableObject;
        script = m_World.NewScript("Animated");
        behaviour = m_World.NewBehaviour(nullptr);
        behaviour->SetScript(script->GetInstanceID(), nullptr);
        // Fatal, because the tests work out field addresses from the instance; gtest then skips
        // the test body.
        ASSERT_NE(behaviour->GetInstance(), nullptr);
        transform = static_cast<Transform*>(behaviour->GetGameObject().GetTransformComponent());
    }
    void TearDown() override
    {
        // Also runs after tests that installed no module object or have already destroyed it, so
        // destroying must be harmless when there is none. It comes first, while the world and its
        // classes still exist.
        DestroyMotivraAnimation();
        SetScriptingManagerSeam(&m_SavedSeam);
        m_World.Stop();
        GetManagedSerializationClasses() = m_SavedSerialization;
        m_Log.reset();
    }

    // Makes a binding with an empty path, which means the behaviour's own game object. A script ID
    // of -1 stands for the fixture's script; other values go through unchanged, 0 included, so a
    // test can name a script that does not exist.
    GenericBinding Binding(const char* attribute, bool reference, int32_t scriptID = -1)
    {
        GenericBinding binding;
        cache.CreateGenericBinding("", MonoBehaviour::GetClassTypeRecord(),
                                   scriptID == -1 ? script->GetInstanceID() : scriptID, attribute, reference, binding);
        return binding;
    }

    ManagedSerializationClasses m_SavedSerialization;
    ScriptingManagerSeam m_SavedSeam;
    ScriptLifecycle::ScriptLifecycleWorld m_World;
    std::unique_ptr<LogCapture> m_Log;
    // Separate from the cache that the module installs, so its count of script tables starts at
    // zero in each test.
    GenericAnimationBindingCache cache;
    MonoScript* script = nullptr;
    MonoBehaviour* behaviour = nullptr;
    Transform* transform = nullptr;
};
} // namespace

// A field binds when its type can be animated and the curve is of the matching sort. The kinds
// seen here are 5 for a float, 6 for a bool, 9 for an object reference and 0 for nothing bound.
TEST_F(ScriptFieldBindingTest, ManagedFieldsBindByKindAndCurveType)
{
    KestromClass* animated = ScriptClasses().animated;
    // The struct is embedded in the behaviour, so the 16 bytes counted in its field's own offset
    // are taken off. With the struct at 32 and y at 20 the float would be at 36.
    const int32_t offsetY = FieldOffset(animated, "offset") + FieldOffset(ScriptClasses().offset, "y") - 16;
    const struct
    {
        const char* attribute;
        bool reference;
        int32_t kind;
        int32_t offset;
    } cases[] = {
        {"speed", false, 5, FieldOffset(animated, "speed")},
        {"visible", false, 6, FieldOffset(animated, "visible")},
        {"offset.y", false, 5, offsetY},
        {"target", true, 9, FieldOffset(animated, "target")},
        // The curve's type and the field's must agree.
        {"target", false, 0, 0},
        {"speed", true, 0, 0},
        // Not an animatable type.
        {"count", false, 0, 0},
        // References to scripts and to the base object are not animated.
        {"buddy", true, 0, 0},
        {"anything", true, 0, 0},
        // The behaviour's own native fields are not the script's.
        {"m_Enabled", false, 0, 0},
        {"missing", false, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        BoundValue bound;
        const ObjectTypeInfo* type = cache.BindGeneric(Binding(c.attribute, c.reference), *transform, bound);
        EXPECT_EQ(bound.kind, c.kind);
        EXPECT_EQ(type != nullptr, c.kind != 0);
        // Rows that do not bind have no address or object to compare.
        if (c.kind == 0)
            continue;
        // The address points into the managed instance, while the target object is the native
        // behaviour that owns it.
        EXPECT_EQ(bound.targetAddress, reinterpret_cast<char*>(behaviour->GetInstance()) + c.offset);
        EXPECT_EQ(bound.targetObject, behaviour);
        if (c.kind == 9)
            EXPECT_EQ(type, GameObject::GetClassTypeRecord());
        else
            EXPECT_EQ(type, c.kind == 5 ? &PseudoTypes::Float : &PseudoTypes::Bool);
    }
    // Both searches build the class's table once.
    EXPECT_EQ(cache.GetScriptPropertyCacheCount(), 1u);
}

// Writes through the bound values and reads the managed fields back by name, so a wrong address
// would show up as an unchanged field.
TEST_F(ScriptFieldBindingTest, ValuesReachTheManagedInstance)
{
    KestromObject* instance = behaviour->GetInstance();
    BoundValue speed, visible, target;
    ASSERT_NE(cache.BindGeneric(Binding("speed", false), *transform, speed), nullptr);
    ASSERT_NE(cache.BindGeneric(Binding("visible", false), *transform, visible), nullptr);
    ASSERT_NE(cache.BindGeneric(Binding("target", true), *transform, target), nullptr);

    EXPECT_TRUE(SetBoundFloat(speed, 3.5f));
    EXPECT_EQ(ScriptLifecycle::ManagedFieldOf<float>(instance, "speed"), 3.5f);
    EXPECT_EQ(GetBoundFloat(speed), 3.5f);
    // Any value further than 0.001 from zero counts as true, so half way is already true.
    EXPECT_TRUE(SetBoundFloat(visible, 0.5f));
    EXPECT_TRUE(ScriptLifecycle::ManagedFieldOf<bool>(instance, "visible"));
    EXPECT_TRUE(SetBoundFloat(visible, -0.001f)) << "within 0.001 of 0 is false";
    EXPECT_FALSE(ScriptLifecycle::ManagedFieldOf<bool>(instance, "visible"));

    // The reference field receives the object's wrapper; the same object again changes nothing.
    GameObject* other = &behaviour->GetGameObject();
    // Fetched before the write, so that the field can be compared with it by pointer: the write
    // must store this same wrapper and not make a second one.
    KestromObject* wrapper = CreateScriptingWrapperForObject(ScriptClasses().engineGameObject, other);
    ASSERT_NE(wrapper, nullptr);
    // Objects are passed as instance IDs. The write turns the ID into the wrapper, and the read
    // turns the wrapper back into the ID.
    EXPECT_TRUE(SetBoundObject(target, other->GetInstanceID()));
    EXPECT_EQ(ScriptLifecycle::ManagedFieldOf<KestromObject*>(instance, "target"), wrapper);
    EXPECT_FALSE(SetBoundObject(target, other->GetInstanceID()));
    EXPECT_EQ(GetBoundObject(target), other->GetInstanceID());
    // ID 0 clears the field to a null reference, which reads back as 0.
    EXPECT_TRUE(SetBoundObject(target, 0));
    EXPECT_EQ(ScriptLifecycle::ManagedFieldOf<KestromObject*>(instance, "target"), nullptr);
    EXPECT_EQ(GetBoundObject(target), 0);
}

// Binding has to pick the behaviour by the script that the binding names. With the right script
// both the custom binding and the field binding succeed; with another ID neither does.
TEST_F(ScriptFieldBindingTest, TheBehaviourIsTheOneWhoseScriptTheBindingNames)
{
    FakeScriptBinding custom;
    cache.RegisterBinding(MonoBehaviour::GetClassTypeRecord(), 24, &custom);
    const GenericBinding customBinding = Binding("custom.value", false);
    // The number given at registration becomes the custom type, because the custom binding
    // accepted the name.
    EXPECT_EQ(customBinding.customType, 24);
    BoundValue bound;
    EXPECT_NE(cache.BindGeneric(customBinding, *transform, bound), nullptr);
    EXPECT_EQ(custom.boundOn, behaviour);
    EXPECT_EQ(bound.kind, 24);
    // The bound value still holds the custom result, so the kind of 5 shows that it was
    // overwritten.
    EXPECT_NE(cache.BindCustomOrScript(Binding("speed", false), *transform, bound), nullptr) << "the script path";
    EXPECT_EQ(bound.kind, 5);

    // A script reference to something that is not a script, or to another script, finds no behaviour.
    MonoScript* otherScript = m_World.NewScript("Animated");
    const int32_t notScripts[] = {0, behaviour->GetGameObject().GetInstanceID(), otherScript->GetInstanceID()};
    for (int32_t id : notScripts)
    {
        SCOPED_TRACE(id);
        // Cleared for each ID, as the successful bind above left the behaviour in it. If it is
        // still null at the end, the custom binding was never asked to bind.
        custom.boundOn = nullptr;
        EXPECT_EQ(cache.BindGeneric(Binding("speed", false, id), *transform, bound), nullptr);
        GenericBinding other = Binding("custom.value", false, id);
        EXPECT_EQ(cache.BindGeneric(other, *transform, bound), nullptr);
        EXPECT_EQ(custom.boundOn, nullptr);
    }
}

// The table of a class describes managed fields, and those go stale when managed classes are
// reloaded. The installed cache must drop its tables on that callback and build them anew on
// demand.
TEST_F(ScriptFieldBindingTest, ReloadedManagedClassesFreeTheInstalledCachesScriptTables)
{
    // Creating the module object installs the cache and ties it to the reload callback; the
    // fixture's own cache takes no part here.
    CreateMotivraAnimation();
    GenericAnimationBindingCache* installed = GetGenericAnimationBindingCache();
    ASSERT_NE(installed, nullptr);
    GenericBinding binding;
    installed->CreateGenericBinding("", MonoBehaviour::GetClassTypeRecord(), script->GetInstanceID(), "speed", false,
                                    binding);
    BoundValue bound;
    ASSERT_NE(installed->BindGeneric(binding, *transform, bound), nullptr);
    EXPECT_EQ(installed->GetScriptPropertyCacheCount(), 1u);
    GetGlobalCallbackRegistry().managedClassesReloaded.Invoke();
    EXPECT_EQ(installed->GetScriptPropertyCacheCount(), 0u);
    // Bound again from a fresh table.
    EXPECT_NE(installed->BindGeneric(binding, *transform, bound), nullptr);
    DestroyMotivraAnimation();
    // After the module object is gone the callback must no longer reach its cache; a handler left
    // registered would use freed memory here.
    GetGlobalCallbackRegistry().managedClassesReloaded.Invoke();
}
