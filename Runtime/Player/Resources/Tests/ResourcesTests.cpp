// Built-in resources by class and name, the resource manager's path table and serialized form, and
// the dependency walk's order, cycles and depth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/Resources/BuiltinResources.h"
#include "Runtime/Player/Resources/ResourceManager.h"
#include "Runtime/Player/TestSupport/PlayerTestSupport.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"

namespace
{
// Asset classes of the layers above, by their class IDs.
template <int ClassID> class StandInAsset : public Object
{
    // The type record is a static member of the template, so each class ID used gets a record of
    // its own. That makes the four typedefs below distinct object classes although they share one
    // body.
    DECLARE_OBJECT_CLASS(StandInAsset)
public:
    StandInAsset(MemoryLabel label, ObjectCreationMode mode) : Object(label) { (void)mode; }
};
// Out-of-class definition for the static member. The compiler creates it separately for 21, 28, 43
// and 128 when those instantiations use it.
template <int ClassID> ObjectTypeInfo StandInAsset<ClassID>::s_TypeRecord;

// Registers the instantiation directly below Object. The class name comes in as a parameter
// because the C++ name is the same for the different IDs.
template <int ClassID> void RegisterStandInAsset(const char* name)
{
    GetObjectTypeRegistry()->RegisterType(
        MakeClassRegistrationDesc(StandInAsset<ClassID>::s_TypeRecord, Object::GetClassTypeRecord(), name, "", ClassID,
                                  sizeof(StandInAsset<ClassID>), &ProduceObjectOfClass<StandInAsset<ClassID>>, false));
}

// These IDs must agree with the ones registered in SetUp: Load and the lookups go through the type
// record of the typedef, and the table is searched by class ID and name.
typedef StandInAsset<21> Material;
typedef StandInAsset<28> Texture2D;
typedef StandInAsset<43> Mesh;
typedef StandInAsset<128> Font;

class BuiltinResourcesTest : public ::testing::Test
{
protected:
    // The asset classes are registered before a test can call Load, which reads their class IDs
    // from the type records and produces objects from them.
    void SetUp() override
    {
        RegisterManagerClasses([] { RegisterStandInAsset<21>("Material"); },
                               [] { RegisterStandInAsset<28>("Texture2D"); }, [] { RegisterStandInAsset<43>("Mesh"); },
                               [] { RegisterStandInAsset<128>("Font"); });
        InitPersistentManager();
    }
    void TearDown() override
    {
        // The loaded objects go first, while the persistent manager and the registry scope still
        // exist. Reversing these two lines would destroy objects after the manager that handed out
        // their IDs has gone.
        m_Resources.DestroyAllResources();
        CleanupPersistentManager();
    }

    // The object the built-in file would give for the entry, made in memory under its reserved ID.
    template <class T> Object* Load(const char* name)
    {
        // Needs RegisterResources to have run. Without a matching entry the ID is 0, which fails
        // the expectation below but does not stop the test, as EXPECT_NE carries on.
        const int32_t id = m_Resources.FindInstanceID(T::GetClassTypeRecord()->classID, name);
        EXPECT_NE(id, 0) << name;
        return Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), id, kMemBaseObject,
                               kCreateObjectDefault);
    }

    // Declared before m_Resources, so it is constructed first and destroyed last; the table lives
    // entirely inside the registry scope.
    ObjectRegistryTestScope m_Scope;
    // The table the engine creates at core start, made here without the core.
    BuiltinResources m_Resources;
};

TEST_F(BuiltinResourcesTest, OneNameServesSeveralClassesAndTheWrongClassIsAnError)
{
    BuiltinResources& resources = m_Resources;
    resources.RegisterResources();
    // Three objects of different classes under one name. If the lookup ignored the class, at least
    // two of the three comparisons below would fail.
    Object* font = Load<Font>("Arial.ttf");
    Object* material = Load<Material>("Arial.ttf");
    Object* texture = Load<Texture2D>("Arial.ttf");

    // Recording starts after the objects are made, so the entries counted below come from the
    // lookups alone.
    LogRecorder log;
    EXPECT_EQ(resources.GetResource(Font::GetClassTypeRecord(), "Arial.ttf"), font);
    EXPECT_EQ(resources.GetResource(Material::GetClassTypeRecord(), "Arial.ttf"), material);
    EXPECT_EQ(resources.GetResource(Texture2D::GetClassTypeRecord(), "Arial.ttf"), texture);
    EXPECT_TRUE(log.Entries().empty());
    // No object is loaded for a mesh of this name. The first failed lookup logs two entries, the
    // resource message and the state of the file; the second repeats the resource message alone,
    // which makes three.
    EXPECT_EQ(resources.GetResource(Mesh::GetClassTypeRecord(), "Arial.ttf"), nullptr);
    // The resource file is named with what is wrong with it (here: there is none), once.
    EXPECT_EQ(resources.GetResource(Mesh::GetClassTypeRecord(), "Arial.ttf"), nullptr);
    ASSERT_EQ(log.Entries().size(), 3u);
    EXPECT_EQ(log.Entries()[0].message, "The resource Arial.ttf could not be loaded from the resource file!");
    EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
    // A result of 0 from rfind with start position 0 means that the message begins with this text.
    // The path that follows is not compared in full; the next check picks up at the file name.
    EXPECT_EQ(log.Entries()[1].message.rfind("The resource file '", 0), 0u) << log.Entries()[1].message;
    EXPECT_NE(log.Entries()[1].message.find("orvix default resources' cannot be read: it does not exist."),
              std::string::npos)
        << log.Entries()[1].message;
    EXPECT_EQ(log.Entries()[1].type, kLogTypeError);
    EXPECT_EQ(log.Entries()[2].message, log.Entries()[0].message);
}

TEST_F(BuiltinResourcesTest, BeforeTheTableIsFilledOnlySoftPsdIsLookedUpAndReported)
{
    LogRecorder log;
    // With an empty table an ordinary name gives null without a log entry, while Soft.psd, asked
    // for next, gives null and one error. The log is checked between the two calls to tell them
    // apart.
    EXPECT_EQ(m_Resources.GetResource(Texture2D::GetClassTypeRecord(), "Arial.ttf"), nullptr);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(m_Resources.GetResource(Texture2D::GetClassTypeRecord(), "Soft.psd"), nullptr);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "The resource Soft.psd could not be loaded from the resource file!");
}

TEST_F(BuiltinResourcesTest, EntriesSortByNameThenClassAndReserveIDsInTheBuiltinFile)
{
    BuiltinResources& resources = m_Resources;
    resources.RegisterResources();
    const dynamic_array<BuiltinResourceEntry>& entries = resources.GetEntries();
    ASSERT_EQ(entries.size(), 74u);
    // The order must be strict: equal names need a rising class ID, so a pair of name and class
    // cannot occur twice. The three Arial.ttf entries, for instance, stand as 21, 28, 128.
    for (size_t i = 1; i < entries.size(); ++i)
    {
        const int order = strcmp(entries[i - 1].name, entries[i].name);
        EXPECT_TRUE(order < 0 || (order == 0 && entries[i - 1].classID < entries[i].classID)) << entries[i].name;
    }
    EXPECT_STREQ(resources.GetFilePath().c_str(), "Library/orvix default resources");
    // Same file and local ID: the same instance ID the persistent manager hands out.
    EXPECT_EQ(resources.FindInstanceID(213, "OrvixSplash-cube.png"),
              GetPersistentManager().GetInstanceIDFromPathAndFileID(core::string(kBuiltinResourcesPath), 10404));
    // Zero is the answer for a pair that has no entry, here even after the table has been filled.
    EXPECT_EQ(resources.FindInstanceID(213, "Soft.psd"), 0);

    // Destroying frees what was loaded and empties the table.
    Object* mesh = Load<Mesh>("Cube.fbx");
    // The ID is copied out before the destruction, because the mesh pointer dangles afterwards and
    // the registry can be asked by ID alone.
    const int32_t meshID = mesh->GetInstanceID();
    resources.DestroyAllResources();
    EXPECT_EQ(Object::IDToPointer(meshID), nullptr);
    EXPECT_TRUE(resources.GetEntries().empty());
}

class ResourceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterManagerClasses(&RegisterResourceManagerClass); }

    // Managers made here belong to the fixture. TearDown frees them, so a test must not destroy
    // one itself.
    ResourceManager* Make()
    {
        ResourceManager* manager = ProduceManager<ResourceManager>();
        m_Made.push_back(manager);
        return manager;
    }
    void TearDown() override
    {
        for (Object* object : m_Made)
            DestroyAndFreeObject(object);
    }

    ObjectRegistryTestScope m_Scope;
    std::vector<Object*> m_Made;
};

// Collects a half-open range in iteration order. It reads the stored IDs without resolving them,
// so the entries may refer to objects that do not exist, as they do in this test.
std::vector<int32_t> RangeIDs(ResourceManager::Range range)
{
    std::vector<int32_t> ids;
    for (auto it = range.first; it != range.second; ++it)
        ids.push_back(it->second.GetInstanceID());
    return ids;
}

TEST_F(ResourceManagerTest, PathsLowerCaseAndEqualKeysKeepTheirReadOrderThroughTheSerializedForm)
{
    ResourceManager* written = Make();
    // The same path appears twice with 10 before 8, so sorting by ID would show up as 8, 10. The
    // capitalised key tells a lower-cased query apart from a lower-cased table.
    const std::pair<const char*, int32_t> entries[] = {
        {"prefabs/enemy", 10}, {"Prefabs/Enemy", 12}, {"prefabs/enemy", 8}, {"prefabs/enemy/boss", 14}, {"a", 16}};
    for (const auto& entry : entries)
        written->m_Container.insert(written->m_Container.end(),
                                    std::make_pair(core::string(entry.first), PPtr<Object>(entry.second)));
    // Written as 30, then 20, with dependencies 32 and 22. The checks at the end expect 20 first,
    // so the order by object ID has to be established on the way through the serialized form.
    for (int32_t id : {30, 20})
    {
        ResourceManagerDependency dependency;
        dependency.m_Object = PPtr<Object>(id);
        dependency.m_Dependencies.push_back(PPtr<Object>(id + 2));
        written->m_DependentAssets.push_back(dependency);
    }

    ByteArray bytes = WriteObjectBytes(*written);
    ResourceManager* read = Make();
    // An entry that is not in the bytes. Its absence later shows that reading replaces the
    // container instead of adding to it.
    read->m_Container.insert(std::make_pair(core::string("stale"), PPtr<Object>(2)));
    ReadObjectBytes(*read, bytes);

    EXPECT_EQ(read->m_Container.size(), 5u);
    // The query is lower-cased and the stored keys are not: both spellings find 10 and 8, while
    // object 12 under "Prefabs/Enemy" is reached through GetAll alone.
    EXPECT_EQ(RangeIDs(read->GetPathRange(core::string("Prefabs/Enemy"))), (std::vector<int32_t>{10, 8}));
    EXPECT_EQ(RangeIDs(read->GetPathRange(core::string("prefabs/enemy"))), (std::vector<int32_t>{10, 8}));
    EXPECT_TRUE(RangeIDs(read->GetPathRange(core::string("stale"))).empty());
    // A prefix sorts first; capitals (0x50) before lower case.
    EXPECT_EQ(RangeIDs(read->GetAll()), (std::vector<int32_t>{12, 16, 10, 8, 14}));
    ASSERT_EQ(read->m_DependentAssets.size(), 2u);
    EXPECT_EQ(read->m_DependentAssets[0].m_Object.GetInstanceID(), 20);
    EXPECT_EQ(read->m_DependentAssets[1].m_Dependencies[0].GetInstanceID(), 32);
}

// Keeps the nodes in the order given. The graph below lists them by rising object ID, the same
// order the manager's records have after reading.
ResourceDependencyRecords MakeRecords(const std::vector<std::pair<int32_t, std::vector<int32_t>>>& graph)
{
    ResourceDependencyRecords records(kMemResource);
    for (const auto& node : graph)
    {
        ResourceManagerDependency record;
        record.m_Object = PPtr<Object>(node.first);
        for (int32_t dependency : node.second)
            record.m_Dependencies.push_back(PPtr<Object>(dependency));
        records.push_back(record);
    }
    return records;
}

// The context pointer must be a std::vector<int32_t>, as the cast cannot check it.
void RecordVisit(int32_t id, void* visits)
{
    static_cast<std::vector<int32_t>*>(visits)->push_back(id);
}

// A visit is reported for each dependency met, but a record is expanded once. From 2: 4, 8, then 2
// again without descending, 10 without a record, then 6 and its dependency 4, already expanded.
// That is six visits for the six edges of the graph.
TEST(ResourceDependencyWalk, VisitsInRecursivePreOrderAndEndsOnCycles)
{
    // A=2 -> B=4, C=6; B -> D=8; C -> B; D -> A and a dependency without a record (10).
    const ResourceDependencyRecords records = MakeRecords({{2, {4, 6}}, {4, {8}}, {6, {4}}, {8, {2, 10}}});
    struct Case
    {
        int32_t start;
        std::vector<int32_t> visits;
    };
    const Case cases[] = {
        {2, {4, 8, 2, 10, 6, 4}},
        {6, {4, 8, 2, 4, 6, 10}},
        {10, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<int32_t> visits;
        WalkResourceDependencies(records, c.start, &RecordVisit, &visits);
        EXPECT_EQ(visits, c.visits) << c.start;
    }
}

// Record i links 2(i+1) to 2(i+2): 2 to 4, 4 to 6, and so on up to 200000 to 200002, which has no
// record and ends the walk. One call frame per level would need 100000 nested frames here.
TEST(ResourceDependencyWalk, AHundredThousandDeepChainEnds)
{
    const int32_t depth = 100000;
    ResourceDependencyRecords records(kMemResource);
    records.resize(depth);
    for (int32_t i = 0; i < depth; ++i)
    {
        records[i].m_Object = PPtr<Object>(2 * (i + 1));
        records[i].m_Dependencies.push_back(PPtr<Object>(2 * (i + 2)));
    }
    std::vector<int32_t> visits;
    WalkResourceDependencies(records, 2, &RecordVisit, &visits);
    // An assertion that stops the test, since front and back are undefined on an empty vector.
    ASSERT_EQ(visits.size(), static_cast<size_t>(depth));
    EXPECT_EQ(visits.front(), 4);
    EXPECT_EQ(visits.back(), 2 * (depth + 1));
}
} // namespace
