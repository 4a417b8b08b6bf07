// Class and method lookups by name, the common classes and the native lists.
#include <gtest/gtest.h>

#include <cstdio>

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingClassLookup.h"
#include "Runtime/Mono/Scripts/ScriptMethodLookupCache.h"
#include "Runtime/Mono/Tests/ScriptingTestImages.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
// Checks the lookups of classes and methods by name, from single searches to the method cache and
// the native class lists that keep the results in slots. A plain search returns null for a missing
// name, and the Require functions also log it. The fixture's tests run with the test images made
// and the seam installed. The cache test defines an image of its own, and the list test switches
// the seam itself, because it compares a list built before the assemblies are there with the same
// list afterwards.
class ScriptingLookupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetScriptingTestImages();
        InstallScriptingTestSeam();
    }
    void TearDown() override { RemoveScriptingTestSeam(); }
};
} // namespace

TEST_F(ScriptingLookupTest, NestedNamesWalkTheNestedClasses)
{
    ScriptingClassPtr outer = GetScriptingTestImages().outer;
    // The expected class is reached from its nested class Core through the declaring type, so it
    // doesn't come from the "Outer/Inner" lookup that is tested below.
    ScriptingClassPtr inner = GetScriptingClassDeclaringType(
        FindScriptingClassByName("OrvixEngine.CoreModule.dll", "Game", "Outer/Inner/Core"));
    struct Case
    {
        const char* name;
        ScriptingClassPtr expected;
    };
    const Case cases[] = {
        {"Outer", outer},           {"Outer/Inner", inner},   {"Outer/", outer}, // an empty last part is not searched
        {"Outer/Missing", nullptr}, {"Outer/inner", nullptr},                    // names compare exactly
        {"Missing/Inner", nullptr},
    };
    // With a null inner, the "Outer/Inner" case would pass on a failed lookup, so the test stops
    // here first.
    ASSERT_NE(inner, nullptr);
    for (const Case& c : cases)
        EXPECT_EQ(FindScriptingClassByName("OrvixEngine.CoreModule.dll", "Game", c.name), c.expected) << c.name;
    EXPECT_EQ(GetScriptingClassDeclaringType(inner), outer);
}

TEST_F(ScriptingLookupTest, MethodFlagsFilterOverloadsAndTheBaseWalk)
{
    const ScriptingTestImages& t = GetScriptingTestImages();
    struct Case
    {
        const char* name;
        // A value of -1 accepts any number of parameters; 0 or more must match exactly.
        int32_t parameters;
        int32_t flags;
        bool instance;
        int32_t expectedParameters; // -1: no method expected
    };
    const Case cases[] = {
        {"Run", -1, 0, true, 1},                            // first in declaration order
        {"Run", -1, kScriptingMethodInstanceOnly, true, 1}, // rejects the static overload
        {"Run", -1, kScriptingMethodStaticOnly, false, 0},  // the static one
        {"Run", -1, kScriptingMethodNoArguments, true, 0},  // skips the overload with a parameter
        {"Run", 0, kScriptingMethodStaticOnly, false, 0},
        {"Run", 2, 0, true, -1},
        {"Make", -1, 0, false, -1},                            // an open generic method is never returned
        {"Tick", -1, 0, true, 1},                              // found in the base class
        {"Tick", -1, kScriptingMethodThisClassOnly, true, -1}, // not with flag 8
        {"Derived", -1, kScriptingMethodThisClassOnly, true, 0},
    };
    for (const Case& c : cases)
    {
        ScriptingMethodPtr method = FindScriptingMethodWithFlags(t.derivedScript, c.name, c.parameters, c.flags);
        if (c.expectedParameters < 0)
        {
            EXPECT_EQ(method, nullptr) << c.name << " flags " << c.flags;
            // The checks below need a method, so a case that expects none ends here.
            continue;
        }
        ASSERT_NE(method, nullptr) << c.name << " flags " << c.flags;
        EXPECT_EQ(ScriptingMethodIsInstance(method), c.instance) << c.name << " flags " << c.flags;
        EXPECT_EQ(GetScriptingMethodParameterCount(method), c.expectedParameters) << c.name << " flags " << c.flags;
    }
    EXPECT_EQ(FindScriptingMethodAnyArgs(nullptr, "Run"), nullptr);
    // The walk stops before the class given as its end. Tick is declared in script, so ending at
    // script misses it, while ending at behaviour, further up, still searches script.
    EXPECT_EQ(FindScriptingMethodUpTo("Tick", t.derivedScript, t.script), nullptr);
    EXPECT_EQ(FindScriptingMethodUpTo("Tick", t.derivedScript, t.behaviour), t.tick);
    // Starting at the open generic list, the walk passes over generic definitions and ends at
    // System.Object, the first base that isn't one.
    EXPECT_EQ(SkipGenericDefinitionBases(KestromCorlib().genericList, nullptr), KestromCorlib().objectClass);
}

TEST_F(ScriptingLookupTest, RequiredLookupsLogWhatIsMissing)
{
    ScopedLogCapture log;
    EXPECT_EQ(RequireScriptingClass("OrvixEngine.CoreModule.dll", "Game", "Nope"), nullptr);
    EXPECT_EQ(RequireScriptingMethod("OrvixEngine.CoreModule.dll", "Game", "Script", "Nope"), nullptr);
    EXPECT_EQ(RequireCorlibClass("System", "Nope"), nullptr);
    EXPECT_EQ(RequireCorlibMethod("System", "Object", "Nope"), nullptr);
    // The plain search fails for the same name without logging, so four entries are expected after
    // five failed lookups.
    EXPECT_EQ(FindScriptingClassByName("OrvixEngine.CoreModule.dll", "Game", "Nope"), nullptr);
    ASSERT_EQ(log.entries.size(), 4u);
    EXPECT_EQ(log.entries[0].message, "Unable to find type [OrvixEngine.CoreModule.dll]Game.Nope");
    EXPECT_EQ(log.entries[1].message, "Unable to find method Nope in [OrvixEngine.CoreModule.dll]Game.Script");
    EXPECT_EQ(log.entries[2].message, "Unable to find corlib type System.Nope");
    EXPECT_EQ(log.entries[3].message, "Unable to find method Nope in corlib System.Object");
    EXPECT_EQ(log.entries[0].mode, kLogModeErrorDefault);
}

TEST_F(ScriptingLookupTest, CorlibGenericsAndTheEnumErrorText)
{
    const KestromCorlibClasses& corlib = KestromCorlib();
    // Both classes are closed generics made from corlib definitions, so the checks have to
    // recognise the definition behind each one and tell the two apart.
    ScriptingClassPtr list = KestromInflateClass(corlib.genericList, {corlib.int32Class});
    ScriptingClassPtr dictionary =
        KestromInflateClass(corlib.genericDictionary, {corlib.stringClass, corlib.int32Class});
    EXPECT_TRUE(IsCorlibGenericList(list));
    EXPECT_FALSE(IsCorlibGenericList(dictionary));
    EXPECT_TRUE(IsCorlibGenericDictionary(dictionary));
    ScriptingFieldPtr items = GetCorlibGenericListField(list);
    ASSERT_NE(items, nullptr);
    EXPECT_STREQ(GetScriptingFieldName(items), "_items");
    EXPECT_EQ(GetCorlibGenericListField(dictionary), nullptr);

    // Any field serves here, as the function only formats names: the field's type appears with its
    // namespace, the declaring class without it.
    ScriptingFieldPtr legs = GetScriptingFieldByName(KestromCorlib().exceptionClass, "_message");
    EXPECT_EQ(FormatUnsupportedEnumTypeError(legs),
              "Unsupported enum type 'System.String' used for field '_message' in class 'Exception'");
}

// An entry is found by its class and the hash of the name, and the name itself is compared as
// well. Without that comparison, two names with one hash would get each other's method. A failed
// search is stored too, so a missing callback is searched for once and not at every call.
TEST(ScriptMethodLookupCache, FindsOncePerClassAndNameAndNeverAnotherNamesMethod)
{
    KestromImage* image = KestromDefineImage("Assembly-LookupCacheTests.dll");
    KestromType* v = &KestromCorlib().voidClass->type;
    KestromClass* base = KestromDefineClass(image, "Game", "CacheBase", nullptr);
    KestromClass* derived = KestromDefineClass(image, "Game", "CacheDerived", base);
    KestromMethod* inBase = KestromAddMethod(base, "OnHit", v, {}, 0, nullptr);
    // Two names with the same XXH32 (seed 0x8f37154b), found by a search over
    // "On<n>" names.
    ASSERT_EQ(ScriptMethodLookupCache::HashName("On93854"), ScriptMethodLookupCache::HashName("On273771"));
    KestromMethod* first = KestromAddMethod(derived, "On93854", v, {}, 0, nullptr);
    KestromMethod* second = KestromAddMethod(derived, "On273771", v, {}, 0, nullptr);

    ScriptMethodLookupCache cache;
    struct Case
    {
        KestromClass* klass;
        const char* name;
        KestromMethod* expected;
        // The total runs on through the table, so the order of the cases matters and a new row
        // shifts the numbers after it.
        size_t searches; // total after this lookup
    };
    const Case cases[] = {
        {derived, "OnMissing", nullptr, 1},
        {derived, "OnMissing", nullptr, 1}, // the cached null
        {derived, "OnHit", inBase, 2},      // through the base
        {derived, "OnHit", inBase, 2},
        {base, "OnHit", inBase, 3}, // keyed by class too
        {derived, "On93854", first, 4},
        {derived, "On273771", second, 5}, // same key, other name: searched
        {derived, "On93854", first, 5},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(cache.Find(c.klass, c.name), c.expected) << c.name;
        EXPECT_EQ(cache.GetSearchCount(), c.searches) << c.name;
    }
    // Five searches leave four entries: OnMissing and OnHit for the derived class, OnHit for the
    // base and On93854. The colliding On273771 was returned but not stored, which is why the last
    // lookup of On93854 needed no search.
    EXPECT_EQ(cache.GetUsedCount(), 4u);

    // Growth: 32 buckets hold 16 entries; the 17th rebuilds into the smallest
    // power of two whose half exceeds the live entries plus one.
    ScriptMethodLookupCache sized;
    char name[16];
    for (int i = 0; i < 17; ++i)
    {
        snprintf(name, sizeof(name), "Absent%d", i);
        EXPECT_EQ(sized.Find(derived, name), nullptr);
        // At i = 16 there are 16 live entries, so half the size must exceed 17: 32 gives 16 and is
        // too small, 64 gives 32.
        EXPECT_EQ(sized.GetBucketCount(), i < 16 ? 32u : 64u) << i;
    }
    // A second pass over the same names must add no search, which shows that the rebuild carried
    // over all 17 entries, cached nulls included.
    for (int i = 0; i < 17; ++i)
    {
        snprintf(name, sizeof(name), "Absent%d", i);
        sized.Find(derived, name);
    }
    EXPECT_EQ(sized.GetSearchCount(), 17u);

    // Outside the runtime's lifetime the search runs uncached.
    EXPECT_EQ(GetScriptMethodLookupCache(), nullptr);
    EXPECT_EQ(FindMethodCached(derived, "OnHit"), inBase);
    CreateScriptMethodLookupCache();
    EXPECT_EQ(FindMethodCached(derived, "OnHit"), inBase);
    // The count is 1 because only the lookup made after the cache was created is stored.
    EXPECT_EQ(GetScriptMethodLookupCache()->GetUsedCount(), 1u);
    // The test expects no cache before it creates one, so it must not leave one behind.
    DestroyScriptMethodLookupCache();
}

TEST(ScriptingNativeLists, GetterBeforeTheAssembliesLogsEachRequiredSlotAndInitRefillsTheSameBlock)
{
    GetScriptingTestImages();
    RemoveScriptingTestSeam();
    // An earlier test may have built this list or registered its callbacks. Both are cleared so
    // that the getter below really does the first build.
    FreePhysicsScriptingClasses();
    ClearScriptingClassesCallbacks();
    PhysicsScriptingClasses* early = nullptr;
    {
        ScopedLogCapture log;
        // The first call allocates the block, registers its builder and fills what it can. Without
        // the assemblies the slots stay null, but the reference is valid.
        early = &GetPhysicsScriptingClasses();
        EXPECT_EQ(log.entries.size(), 9u); // 11 slots, 2 optional
        EXPECT_EQ(log.CountContaining("Unable to find type [OrvixEngine.PhysicsModule.dll]OrvixEngine.BoxCollider"),
                  1u);
        EXPECT_EQ(log.CountContaining("Unable to find method Raycast in [OrvixEngine.PhysicsModule.dll]"), 1u);
    }
    EXPECT_EQ(early->boxCollider, nullptr);
    EXPECT_TRUE(IsScriptingClassesBuilderRegistered(&BuildPhysicsScriptingClasses));

    // A second call builds nothing and registers nothing again.
    {
        ScopedLogCapture log;
        EXPECT_EQ(&GetPhysicsScriptingClasses(), early);
        EXPECT_TRUE(log.entries.empty());
    }
    // Registering the same pair by hand must not add a second entry. Otherwise the builder would
    // run twice in the init below and log the missing RaycastAll twice, where one message is
    // expected.
    RegisterScriptingClassesCallbacks(&BuildPhysicsScriptingClasses, &FreePhysicsScriptingClasses);

    InstallScriptingTestSeam();
    // The record starts zeroed, so the checks for non-null members below show that the init wrote
    // them.
    CommonScriptingClasses record = {};
    {
        ScopedLogCapture log;
        InitCommonScriptingClasses(record);
        // The managed physics image defines the list's classes; the test image's own Physics
        // class, which stands in for it here, lacks RaycastAll.
        EXPECT_EQ(log.CountContaining("PhysicsModule"), 1u);
        EXPECT_EQ(log.CountContaining("Unable to find method RaycastAll in [OrvixEngine.PhysicsModule.dll]"), 1u);
    }
    PhysicsScriptingClasses& refilled = GetPhysicsScriptingClasses();
    // The block keeps its address when it is refilled, so a reference taken before the assemblies
    // were loaded sees the new classes.
    EXPECT_EQ(&refilled, early);
    EXPECT_NE(refilled.boxCollider, nullptr);
    EXPECT_NE(refilled.physicsRaycast, nullptr);
    EXPECT_EQ(refilled.physicsRaycastAll, nullptr); // the class is there, the method is not
    EXPECT_NE(refilled.contactPoint, nullptr);

    EXPECT_EQ(record.engineCoreModuleImage, GetScriptingTestImages().core);
    EXPECT_EQ(record.systemObject, KestromCorlib().objectClass);
    // The array class is compared by pointer, which relies on the runtime returning the same class
    // for the same element type and rank.
    EXPECT_EQ(record.floatSingleArray, RuntimeArrayClassGet(KestromCorlib().singleClass, 1));
    EXPECT_NE(record.iEnumeratorMoveNext, nullptr);
    EXPECT_NE(record.iDisposableDispose, nullptr);
    EXPECT_NE(record.fixedBufferAttribute, nullptr);
    EXPECT_NE(record.dateTime, nullptr);

    RemoveScriptingTestSeam();
    FreePhysicsScriptingClasses();
    FreeCoreScriptingClasses();
    // A builder left registered would run again at the next init of the common classes, in
    // whichever test that happens.
    ClearScriptingClassesCallbacks();
}
