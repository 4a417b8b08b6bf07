// The runtime type registry: numbering of the whole class tree, the class test,
// lookups, refusals, placeholders and the life-cycle callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Objects/Types/Tests/EngineClassTable.h"

namespace
{
// Records first: the registry resets them when it goes.
class TypeRegistryTest : public ::testing::Test
{
protected:
    TypeTableBuilder m_Types;
    ObjectTypeRegistry m_Registry;

    const ObjectTypeInfo& Type(const char* name) { return m_Types.Record(name); }

    void RegisterEngineClassesReversed()
    {
        for (size_t i = sizeof(kEngineClasses) / sizeof(kEngineClasses[0]); i-- > 0;)
            m_Types.Register(m_Registry, kEngineClasses[i]);
        m_Types.RegisterAll(m_Registry, kPseudoTypeRows);
    }
};

bool DerivesByBaseChain(const ObjectTypeInfo* type, const ObjectTypeInfo* base)
{
    for (const ObjectTypeInfo* t = type; t != nullptr; t = t->base)
    {
        if (t == base)
            return true;
    }
    return false;
}
} // namespace

TEST_F(TypeRegistryTest, EngineTreeIsNumberedInPreorderWithSortedSiblings)
{
    // Registration order must not matter: bases are registered after their subclasses here.
    RegisterEngineClassesReversed();
    m_Registry.AssignRuntimeTypeIndices();

    // The table lists the tree in preorder with siblings sorted by name, so a
    // class's row is its index.
    const size_t classCount = sizeof(kEngineClasses) / sizeof(kEngineClasses[0]);
    for (size_t i = 0; i < classCount; ++i)
        EXPECT_EQ(Type(kEngineClasses[i].name).runtimeTypeIndex, i) << kEngineClasses[i].name;
    EXPECT_EQ(Type("Object").descendantCount, 94u);
    EXPECT_LT(Type("TextMesh").runtimeTypeIndex, Type("Transform").runtimeTypeIndex);
    EXPECT_EQ(Type("Texture").descendantCount, 7u);

    // The pseudo types follow, each a root of its own, in table order.
    for (size_t i = 0; i < sizeof(kPseudoTypeRows) / sizeof(kPseudoTypeRows[0]); ++i)
    {
        const ObjectTypeInfo& pseudo = Type(kPseudoTypeRows[i].name);
        EXPECT_EQ(pseudo.runtimeTypeIndex, classCount + i);
        EXPECT_EQ(pseudo.descendantCount, 1u);
    }
    const RuntimeTypeArray& types = m_Registry.GetRuntimeTypes();
    ASSERT_EQ(types.count, 106u);
    for (uint32_t i = 0; i < types.count; ++i)
        EXPECT_EQ(types.types[i]->runtimeTypeIndex, i);
}

TEST_F(TypeRegistryTest, ClassTestAgreesWithTheBaseChainForEveryPair)
{
    RegisterEngineClassesReversed();
    m_Registry.AssignRuntimeTypeIndices();
    const RuntimeTypeArray& types = m_Registry.GetRuntimeTypes();
    for (uint32_t i = 0; i < types.count; ++i)
    {
        for (uint32_t j = 0; j < types.count; ++j)
        {
            EXPECT_EQ(types.types[i]->IsDerivedFrom(types.types[j]), DerivesByBaseChain(types.types[i], types.types[j]))
                << types.types[i]->className << " / " << types.types[j]->className;
        }
    }
}

TEST_F(TypeRegistryTest, UnnumberedRecordsDeriveFromNothingAndAreTheBaseOfNothing)
{
    RegisterEngineClassesReversed();
    m_Registry.AssignRuntimeTypeIndices();
    const ObjectTypeInfo never;
    const ObjectTypeInfo* placeholder = m_Registry.FindOrAddUnregisteredType(4242);
    for (const ObjectTypeInfo* unnumbered : {&never, placeholder})
    {
        EXPECT_FALSE(unnumbered->IsDerivedFrom(&Type("Object")));
        EXPECT_FALSE(Type("Object").IsDerivedFrom(unnumbered));
        EXPECT_FALSE(unnumbered->IsDerivedFrom(unnumbered));
    }
    EXPECT_TRUE(Type("Cubemap").IsDerivedFrom(&Type("Cubemap")));
}

TEST_F(TypeRegistryTest, LookupsByIDAndName)
{
    RegisterEngineClassesReversed();
    m_Registry.AssignRuntimeTypeIndices();
    EXPECT_EQ(m_Registry.FindTypeByClassID(1), &Type("GameObject"));
    EXPECT_EQ(m_Registry.FindTypeByClassID(1480428607), &Type("LowerResBlitTexture"));
    EXPECT_EQ(m_Registry.FindTypeByClassID(-1), nullptr);
    EXPECT_EQ(m_Registry.FindTypeByClassID(-2), nullptr);
    EXPECT_EQ(m_Registry.FindTypeByClassID(12345), nullptr);

    EXPECT_EQ(m_Registry.FindTypeByName("GameObject", false), &Type("GameObject"));
    EXPECT_EQ(m_Registry.FindTypeByName("gameobject", false), nullptr);
    EXPECT_EQ(m_Registry.FindTypeByName("gameobject", true), &Type("GameObject"));
    EXPECT_EQ(m_Registry.FindTypeByName("NoSuchClass", true), nullptr);
    EXPECT_EQ(m_Registry.FindTypeByName(nullptr, false), nullptr);
    // A copy of the name finds the record too: the table compares text, not pointers.
    const std::string copy = "Transform";
    EXPECT_EQ(m_Registry.FindTypeByName(copy.c_str(), false), &Type("Transform"));
}

TEST_F(TypeRegistryTest, FindAllDerivedTypesListsTheSubtreeInIndexOrder)
{
    RegisterEngineClassesReversed();
    m_Registry.AssignRuntimeTypeIndices();

    dynamic_array<const ObjectTypeInfo*> all(kMemTempAlloc);
    m_Registry.FindAllDerivedTypes(&Type("Collider2D"), all, false);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0], &Type("Collider2D"));
    EXPECT_EQ(all[1], &Type("BoxCollider2D"));
    EXPECT_EQ(all[3], &Type("PolygonCollider2D"));

    dynamic_array<const ObjectTypeInfo*> concrete(kMemTempAlloc);
    m_Registry.FindAllDerivedTypes(&Type("Joint2D"), concrete, true);
    ASSERT_EQ(concrete.size(), 2u);
    EXPECT_EQ(concrete[0], &Type("HingeJoint2D"));
    EXPECT_EQ(concrete[1], &Type("SpringJoint2D"));
}

TEST_F(TypeRegistryTest, ConflictingClassIDIsReportedAndTheLaterClassWinsByID)
{
    m_Types.RegisterAll(m_Registry, {{"Object", 0, nullptr, true}});
    LogRecorder log;
    EXPECT_TRUE(m_Types.Register(m_Registry, {"First", 77, "Object", false}));
    EXPECT_TRUE(m_Types.Register(m_Registry, {"Second", 77, "Object", false}));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message,
              "ClassID 77 (Second) conflicts with that of another class (First). Please resolve the conflict.");
    EXPECT_EQ(log.Entries()[0].mode, 0x8011);

    m_Registry.AssignRuntimeTypeIndices();
    EXPECT_EQ(m_Registry.FindTypeByClassID(77), &Type("Second"));
    EXPECT_EQ(m_Registry.FindTypeByName("First", false), &Type("First"));
    EXPECT_TRUE(Type("First").IsDerivedFrom(&Type("Object")));
    EXPECT_TRUE(Type("Second").IsDerivedFrom(&Type("Object")));
}

TEST_F(TypeRegistryTest, RegisteringTheSameClassTwiceIsRefused)
{
    m_Types.RegisterAll(m_Registry, {{"Object", 0, nullptr, true}, {"Thing", 5, "Object", false}});
    LogRecorder log;
    EXPECT_FALSE(m_Types.Register(m_Registry, {"Thing", 5, "Object", false}));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message,
              "ClassID 5 (Thing) conflicts with that of another class (Thing). Please resolve the conflict.");
    EXPECT_EQ(m_Registry.GetRegisteredTypeCount(), 2u);

    m_Registry.AssignRuntimeTypeIndices();
    EXPECT_EQ(m_Registry.GetRuntimeTypes().count, 2u);
}

TEST_F(TypeRegistryTest, ClassWithUnregisteredBaseIsRefusedWithItsSubclasses)
{
    static ObjectTypeInfo s_NeverRegistered;
    m_Types.RegisterAll(m_Registry, {{"Object", 0, nullptr, true}, {"Kept", 10, "Object", false}});
    TypeRegistrationDesc orphan;
    orphan.typeTemplate.base = &s_NeverRegistered;
    orphan.typeTemplate.className = "Orphan";
    orphan.typeTemplate.classID = 11;
    orphan.typeRecord = &m_Types.Record("Orphan");
    orphan.initCallback = [] {};
    ASSERT_TRUE(m_Registry.RegisterType(orphan));
    m_Types.Register(m_Registry, {"OrphanChild", 12, "Orphan", false});

    LogRecorder log;
    m_Registry.AssignRuntimeTypeIndices();
    std::vector<std::string> messages;
    for (const auto& entry : log.Entries())
        messages.push_back(entry.message);
    std::sort(messages.begin(), messages.end());
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Class Orphan (ClassID 11) is refused: its base class is not registered.");
    EXPECT_EQ(messages[1], "Class OrphanChild (ClassID 12) is refused: its base class is not registered.");

    EXPECT_EQ(m_Registry.FindTypeByClassID(11), nullptr);
    EXPECT_EQ(m_Registry.FindTypeByName("OrphanChild", false), nullptr);
    EXPECT_FALSE(Type("Orphan").IsRegisteredAndNumbered());
    EXPECT_EQ(m_Registry.GetRuntimeTypes().count, 2u);
    EXPECT_EQ(Type("Kept").runtimeTypeIndex, 1u);
    EXPECT_FALSE(s_NeverRegistered.IsRegisteredAndNumbered());
}

TEST_F(TypeRegistryTest, RegistrationsBeyondTheTypeTableAreRefused)
{
    m_Types.RegisterAll(m_Registry, {{"Object", 0, nullptr, true}});
    std::vector<std::string> names;
    for (int i = 1; i <= kMaxRuntimeTypes; ++i)
        names.push_back("Type" + std::to_string(i));
    for (int i = 1; i < kMaxRuntimeTypes; ++i)
        ASSERT_TRUE(m_Types.Register(m_Registry, {names[i - 1].c_str(), 1000 + i, "Object", false}));

    LogRecorder log;
    EXPECT_FALSE(m_Types.Register(m_Registry, {names.back().c_str(), 5000, "Object", false}));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message,
              "Class Type1024 (ClassID 5000) cannot be registered: the type registry holds at most 1024 types.");
    EXPECT_EQ(m_Registry.FindTypeByClassID(5000), nullptr);

    // A stripped class takes no index and still fits.
    TypeRegistrationDesc stripped;
    stripped.typeTemplate.className = "Stripped";
    stripped.typeTemplate.classID = 6000;
    stripped.typeTemplate.isStripped = 1;
    stripped.typeRecord = &m_Types.Record("Stripped");
    EXPECT_TRUE(m_Registry.RegisterType(stripped));

    m_Registry.AssignRuntimeTypeIndices();
    EXPECT_EQ(m_Registry.GetRuntimeTypes().count, uint32_t(kMaxRuntimeTypes));
    EXPECT_EQ(Type("Object").descendantCount, uint32_t(kMaxRuntimeTypes));
    EXPECT_EQ(m_Registry.FindTypeByClassID(6000), &Type("Stripped"));
    EXPECT_EQ(m_Registry.FindTypeByName("Stripped", false), nullptr);
    EXPECT_FALSE(Type("Stripped").IsRegisteredAndNumbered());
}

TEST_F(TypeRegistryTest, RegistrationAfterNumberingIsRefused)
{
    m_Types.RegisterAll(m_Registry, {{"Object", 0, nullptr, true}});
    m_Registry.AssignRuntimeTypeIndices();
    LogRecorder log;
    EXPECT_FALSE(m_Types.Register(m_Registry, {"Late", 50, "Object", false}));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Class Late (ClassID 50) was registered after the runtime type indices were "
                                        "assigned. Register every class during start-up.");
    EXPECT_EQ(m_Registry.FindTypeByClassID(50), nullptr);
}

TEST_F(TypeRegistryTest, PlaceholdersAreSharedPerClassIDAndNeverFoundByID)
{
    const ObjectTypeInfo* first = m_Registry.FindOrAddUnregisteredType(999);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->className, "[UNREGISTERED]");
    EXPECT_EQ(first->classID, 999);
    EXPECT_EQ(first->factory, nullptr);
    EXPECT_EQ(first->size, -1);
    EXPECT_EQ(m_Registry.FindOrAddUnregisteredType(999), first);
    EXPECT_EQ(m_Registry.FindTypeByClassID(999), nullptr);

    // Many threads asking for the same new IDs at once all get one record per ID.
    const int kThreads = 8;
    const int kIDs = 64;
    std::vector<std::vector<const ObjectTypeInfo*>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [this, t, &seen]
            {
                for (int id = 0; id < kIDs; ++id)
                    seen[t].push_back(m_Registry.FindOrAddUnregisteredType(2000 + id));
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 1; t < kThreads; ++t)
        EXPECT_EQ(seen[t], seen[0]);
}

namespace
{
std::vector<std::string> s_CallbackLog;
}

TEST_F(TypeRegistryTest, LifeCycleCallbacksRunByClassID)
{
    s_CallbackLog.clear();
    m_Types.Register(m_Registry, {"Object", 0, nullptr, true});
    m_Types.Register(
        m_Registry, {"High", 300, "Object", false}, [] { s_CallbackLog.push_back("init 300"); }, nullptr,
        [] { s_CallbackLog.push_back("cleanup 300"); });
    m_Types.Register(
        m_Registry, {"Low", 7, "Object", false}, [] { s_CallbackLog.push_back("init 7"); },
        [] { s_CallbackLog.push_back("post 7"); }, [] { s_CallbackLog.push_back("cleanup 7"); });
    m_Types.Register(m_Registry, {"PostOnly", 40, "Object", false}, nullptr,
                     [] { s_CallbackLog.push_back("post 40"); });
    m_Registry.AssignRuntimeTypeIndices();

    m_Registry.CallInitializeCallbacks();
    m_Registry.CallPostInitializeCallbacks();
    m_Registry.CallCleanupCallbacks();
    const std::vector<std::string> expected = {"init 7", "init 300", "post 7", "post 40", "cleanup 300", "cleanup 7"};
    EXPECT_EQ(s_CallbackLog, expected);
}

TEST(TypeRegistryLifetime, DestroyingTheRegistryReturnsItsRecordsToTheUnregisteredState)
{
    TypeTableBuilder types;
    {
        ObjectTypeRegistry registry;
        types.RegisterAll(registry, {{"Object", 0, nullptr, true}, {"Thing", 5, "Object", false}});
        registry.AssignRuntimeTypeIndices();
        EXPECT_EQ(types.Record("Thing").runtimeTypeIndex, 1u);
    }
    const ObjectTypeInfo& thing = types.Record("Thing");
    EXPECT_STREQ(thing.className, "[UNREGISTERED]");
    EXPECT_EQ(thing.classID, -1);
    EXPECT_EQ(thing.runtimeTypeIndex, kRuntimeTypeIndexUnassigned);
    EXPECT_EQ(thing.base, nullptr);
}
