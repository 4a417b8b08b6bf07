// Game objects, components and behaviours through the whole-object services:
// a scene-style round trip over file references, the threaded-load resolve,
// live-object copies and the collection of what a game object depends on.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Services/ObjectPersistence.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Persistence/ObjectTransferServices.h"
#include "Runtime/Serialize/Persistence/TypeTreeGeneration.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
// Writes small game object scenes to byte vectors and reads them into other objects, with a fake
// persistence standing between local file IDs and instance IDs. The fixture registers the engine
// classes and two test classes, then installs the fake globally, so the transfer code asks it
// whenever a reference is written to or read from file form. Each test fills the fake's two maps
// before the transfer that needs them. The later tests copy between live objects and collect
// references without any stream.
class SerializedComponent : public Orvix::Component
{
    DECLARE_OBJECT_CLASS(SerializedComponent)
public:
    SerializedComponent(MemoryLabel label, ObjectCreationMode mode) : Orvix::Component(label, mode) {}
};
ObjectTypeInfo SerializedComponent::s_TypeRecord;

class SerializedBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(SerializedBehaviour)
public:
    SerializedBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    int32_t registrations = 0;

protected:
    void RegisterWithManager() override { ++registrations; }
    void UnregisterFromManager() override { --registrations; }
};
ObjectTypeInfo SerializedBehaviour::s_TypeRecord;

// Objects of one file: local IDs map to the instance IDs of the side being
// written or read. Counts the thread-safe loads it is asked for.
class FakeFilePersistence : public ObjectPersistence
{
public:
    void MakeObjectUnpersistent(int32_t, int32_t) override {}
    // Nothing is loaded here: the object must already be live. This route leaves the counter
    // alone, which is how the tests tell it from the thread-safe one.
    Object* ReadObject(int32_t instanceID) override { return Object::IDToPointer(instanceID); }
    Object* ReadObjectThreadSafe(int32_t instanceID) override
    {
        ++threadSafeReads;
        return Object::IDToPointer(instanceID);
    }
    Object* FindLoadedUnintegratedObject(int32_t) override { return nullptr; }
    bool IsObjectInFile(int32_t) override { return false; }
    // Only file 0, the file itself, is known. Any other file or an unlisted local ID gives
    // instance ID 0, so a test makes a reference unresolvable simply by leaving it out of readIDs.
    int32_t LocalFileReferenceToInstanceID(int32_t fileID, int64_t pathID) override
    {
        auto found = readIDs.find(pathID);
        return fileID == 0 && found != readIDs.end() ? found->second : 0;
    }
    // An object not listed is written as file 0, local ID 0, which is why the tests number their
    // objects from 1.
    LocalFileReference InstanceIDToLocalFileReference(int32_t instanceID) override
    {
        auto found = writtenLocalIDs.find(instanceID);
        return found != writtenLocalIDs.end() ? LocalFileReference{0, found->second} : LocalFileReference{0, 0};
    }

    // Writing and reading have separate maps so that one local ID can stand for the source object
    // on one side and for its newly made counterpart on the other.
    std::map<int32_t, int64_t> writtenLocalIDs;
    std::map<int64_t, int32_t> readIDs;
    int threadSafeReads = 0;
};

class GameObjectSerializationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Scope = new ObjectRegistryTestScope();
        // The test classes registered below name the Component and Behaviour records as their
        // bases, so the engine classes come first.
        RegisterEditorExtensionClass();
        RegisterComponentClass();
        RegisterGameObjectClass();
        RegisterBehaviourClass();
        ObjectTypeRegistry* registry = GetObjectTypeRegistry();
        registry->RegisterType(MakeClassRegistrationDesc(
            SerializedComponent::s_TypeRecord, Orvix::Component::GetClassTypeRecord(), "SerializedComponent", "", 90200,
            sizeof(SerializedComponent), &ProduceObjectOfClass<SerializedComponent>, false));
        registry->RegisterType(MakeClassRegistrationDesc(
            SerializedBehaviour::s_TypeRecord, Behaviour::GetClassTypeRecord(), "SerializedBehaviour", "", 90201,
            sizeof(SerializedBehaviour), &ProduceObjectOfClass<SerializedBehaviour>, false));
        // Follows the last registration, so that the test classes get an index too; component
        // lists keep that index beside each pointer.
        registry->AssignRuntimeTypeIndices();
        registry->CallInitializeCallbacks();
        m_PreviousPersistence = SetObjectPersistence(&m_Persistence);
    }
    void TearDown() override
    {
        // The fake is a member of this fixture, so the global pointer must let go of it before the
        // fixture is destroyed.
        SetObjectPersistence(m_PreviousPersistence);
        // The callbacks belong to the registered types and have to run while the registry scope
        // still exists.
        GetObjectTypeRegistry()->CallCleanupCallbacks();
        delete m_Scope;
    }

    template <class T> static T* New()
    {
        return static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    }

    // An inactive game object with a component and a disabled behaviour.
    struct Scene
    {
        GameObject* gameObject;
        SerializedComponent* component;
        SerializedBehaviour* behaviour;
    };
    static Scene NewScene(const char* name)
    {
        Scene scene{New<GameObject>(), New<SerializedComponent>(), New<SerializedBehaviour>()};
        scene.gameObject->SetDefaultValues();
        scene.gameObject->SetName(name);
        // The order of these two calls fixes the list: index 0 is the component and index 1 the
        // behaviour, as the tests expect.
        scene.gameObject->AddComponentInternal(scene.component);
        scene.gameObject->AddComponentInternal(scene.behaviour);
        return scene;
    }
    // The round trip derives local IDs from this order: game object 1, component 2, behaviour 3.
    static std::vector<Object*> ObjectsOf(const Scene& scene)
    {
        return {scene.gameObject, scene.component, scene.behaviour};
    }

    ObjectRegistryTestScope* m_Scope = nullptr;
    FakeFilePersistence m_Persistence;
    ObjectPersistence* m_PreviousPersistence = nullptr;
};
} // namespace

// Written objects reach a fresh set of objects through their local IDs: the
// loaded list names the loaded components, the components their loaded game
// object, and the loaded game object needs no repair.
TEST_F(GameObjectSerializationTest, SceneRoundTripThroughFileReferences)
{
    Scene source = NewScene("Player");
    // Layer, tag, active state and enabled state are set here so that each has a known value to
    // look for after loading.
    source.gameObject->SetLayer(8);
    source.gameObject->SetTag(20);
    source.gameObject->SetSelfActiveForLoading(true);
    source.behaviour->SetEnabled(false);
    std::vector<Object*> written = ObjectsOf(source);
    for (size_t i = 0; i < written.size(); ++i)
        m_Persistence.writtenLocalIDs[written[i]->GetInstanceID()] = int64_t(i + 1);

    const TransferInstructionFlags flags = kTransferFileReferences;
    std::vector<ByteArray> streams;
    for (Object* object : written)
    {
        // Stream i belongs to written[i], and the reading loops below pair them by the same index.
        streams.emplace_back(kMemTempAlloc);
        ASSERT_TRUE(WriteObjectToVector(*object, streams.back(), flags));
    }
    // The game object's list holds (file 0, local ID) pairs.
    int32_t count;
    int32_t fileID;
    int64_t pathID;
    // The stream opens with the 4-byte count, then entries of 12 bytes: a 4-byte file index and an
    // 8-byte local ID. The first entry takes bytes 4 to 15, so the second has its file index at 16
    // and its local ID at 20. That ID is 3, the behaviour.
    memcpy(&count, streams[0].data(), 4);
    memcpy(&fileID, streams[0].data() + 16, 4);
    memcpy(&pathID, streams[0].data() + 20, 8);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(fileID, 0);
    EXPECT_EQ(pathID, 3);

    enum Reader
    {
        kBinary,
        kThroughTypeTree
    };
    for (Reader reader : {kBinary, kThroughTypeTree})
    {
        SCOPED_TRACE(reader);
        Scene loaded{New<GameObject>(), New<SerializedComponent>(), New<SerializedBehaviour>()};
        std::vector<Object*> objects = ObjectsOf(loaded);
        // The whole map is filled before the first read, because the game object is read first and
        // already refers to the two objects after it. The second round overwrites the entries, so
        // local IDs 1 to 3 then lead to that round's objects.
        for (size_t i = 0; i < objects.size(); ++i)
            m_Persistence.readIDs[int64_t(i + 1)] = objects[i]->GetInstanceID();
        for (size_t i = 0; i < objects.size(); ++i)
        {
            if (reader == kBinary)
            {
                ASSERT_TRUE(ReadObjectFromVector(*objects[i], streams[i], flags));
            }
            else
            {
                TypeTree tree(kMemTempAlloc);
                // Generated from the written object with the same flags as the stream. Other flags
                // could describe references in another form, and the reader would then misplace
                // the fields.
                GenerateTypeTree(*written[i], tree, flags);
                // Declared before the transfer, which keeps a pointer to it, and so destroyed
                // after it.
                MemoryCacheReader bytes(streams[i]);
                SafeReadTransfer transfer(tree.Root(), flags, objects[i]->GetMemoryLabel());
                transfer.InitReader(&bytes, 0, streams[i].size());
                objects[i]->TransferSafeRead(transfer);
                transfer.GetCachedReader().End();
            }
        }
        ASSERT_EQ(loaded.gameObject->GetComponentCount(), 2);
        EXPECT_EQ(loaded.gameObject->GetComponentAt(0), loaded.component);
        EXPECT_EQ(loaded.gameObject->GetComponentAt(1), loaded.behaviour);
        // A stored entry has room only for the file index and local ID, so the type index must
        // have been worked out again from the loaded behaviour.
        EXPECT_EQ(loaded.gameObject->GetComponentTypeIndexAt(1), int32_t(loaded.behaviour->GetRuntimeTypeIndex()));
        EXPECT_EQ(loaded.component->GetGameObjectPtr(), loaded.gameObject);
        EXPECT_EQ(loaded.behaviour->GetGameObjectPtr(), loaded.gameObject);
        EXPECT_FALSE(loaded.behaviour->GetEnabled());
        EXPECT_EQ(loaded.gameObject->GetLayer(), 8u);
        EXPECT_EQ(loaded.gameObject->GetTag(), 20u);
        EXPECT_STREQ(loaded.gameObject->GetName(), "Player");
        EXPECT_TRUE(loaded.gameObject->IsSelfActive());

        // Capturing starts after the reads, so a message here can come only from the check,
        // meaning that it found something to repair.
        LogCapture log;
        loaded.gameObject->CheckConsistency();
        EXPECT_TRUE(log.Messages().empty());
        // The flags ask for file references but not for a threaded load, so neither reader may
        // take the thread-safe route.
        EXPECT_EQ(m_Persistence.threadSafeReads, 0);
    }
}

// References from file data resolve through the thread-safe load only when the
// reader is asked to; in-memory references never do.
TEST_F(GameObjectSerializationTest, ThreadedLoadFlagResolvesThroughThePersistentManager)
{
    Scene source = NewScene("go");
    m_Persistence.writtenLocalIDs[source.component->GetInstanceID()] = 2;
    m_Persistence.writtenLocalIDs[source.behaviour->GetInstanceID()] = 3;
    // Both maps lead to the same live objects, so the target ends up listing the source's own
    // components. That is enough here, since only the route of the lookup matters.
    m_Persistence.readIDs[2] = source.component->GetInstanceID();
    m_Persistence.readIDs[3] = source.behaviour->GetInstanceID();

    struct Case
    {
        TransferInstructionFlags flags;
        int expectedThreadSafeReads;
    };
    // Two thread-safe reads are one for each listed component. With the threaded flag alone the
    // stream holds in-memory references, so there is no file data to resolve.
    const Case cases[] = {
        {kTransferFileReferences | kTransferThreadedLoad, 2},
        {kTransferFileReferences, 0},
        {kTransferThreadedLoad, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        ByteArray bytes(kMemTempAlloc);
        ASSERT_TRUE(WriteObjectToVector(*source.gameObject, bytes, c.flags));
        // Reset after the write, so the count covers the read alone.
        m_Persistence.threadSafeReads = 0;
        GameObject* target = New<GameObject>();
        ASSERT_TRUE(ReadObjectFromVector(*target, bytes, c.flags));
        EXPECT_EQ(m_Persistence.threadSafeReads, c.expectedThreadSafeReads);
        ASSERT_EQ(target->GetComponentCount(), 2);
        // The result is the same in all three cases; the flags change only how the object is
        // found.
        EXPECT_EQ(target->GetComponentAt(1), source.behaviour);
    }
}

// Entries that cannot be used at load time are kept by the read and removed,
// with a logged repair, by the consistency check after load.
TEST_F(GameObjectSerializationTest, MissingComponentIsRemovedByTheRepairAfterLoad)
{
    Scene source = NewScene("go");
    m_Persistence.writtenLocalIDs[source.component->GetInstanceID()] = 2;
    m_Persistence.writtenLocalIDs[source.behaviour->GetInstanceID()] = 3;
    // Local ID 2 is left out on purpose: the component was written properly but resolves to
    // nothing when read.
    m_Persistence.readIDs[3] = source.behaviour->GetInstanceID();
    ByteArray bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToVector(*source.gameObject, bytes, kTransferFileReferences));

    GameObject* loaded = New<GameObject>();
    ASSERT_TRUE(ReadObjectFromVector(*loaded, bytes, kTransferFileReferences));
    // The read keeps the unresolved entry as a null pointer with type index 0, so the behaviour
    // stays at index 1 until the check.
    ASSERT_EQ(loaded->GetComponentCount(), 2);
    EXPECT_EQ(loaded->GetComponentAt(0), nullptr);
    EXPECT_EQ(loaded->GetComponentTypeIndexAt(0), 0);

    // The behaviour still names its own game object: it is not taken over either.
    LogCapture log;
    loaded->CheckConsistency();
    // Both entries go, for different reasons: the first has no object, and the second has one
    // whose game object is the source, not this one.
    EXPECT_EQ(loaded->GetComponentCount(), 0);
    EXPECT_TRUE(log.Contains("Component could not be loaded when loading game object. Cleaning up!"));
    EXPECT_TRUE(log.Contains("Failed to load component (SerializedBehaviour)! Removing it!"));
    // Dropping the entry must not touch the behaviour's own link, or the source would lose a
    // component it still owns.
    EXPECT_EQ(source.behaviour->GetGameObjectPtr(), source.gameObject);
}

// A copy between live objects moves the serialized state and leaves the links alone.
TEST_F(GameObjectSerializationTest, CopySerializedDataKeepsTheLinks)
{
    Scene from = NewScene("from");
    from.gameObject->SetLayer(3);
    from.behaviour->SetEnabled(false);
    Scene to = NewScene("to");
    // The source is inactive, so making the target active first means that the false expected
    // below can come only from the copy.
    to.gameObject->SetSelfActiveForLoading(true);

    CopySerializedData(*from.gameObject, *to.gameObject);
    EXPECT_STREQ(to.gameObject->GetName(), "from");
    EXPECT_EQ(to.gameObject->GetLayer(), 3u);
    EXPECT_FALSE(to.gameObject->IsSelfActive());
    ASSERT_EQ(to.gameObject->GetComponentCount(), 2);
    // Name, layer and active state came over, but the list still holds the target's own component.
    // Had the source's list been copied, two game objects would claim the same components.
    EXPECT_EQ(to.gameObject->GetComponentAt(0), to.component);

    // Enabled first for the same reason: the source behaviour is disabled, and the copy has to be
    // what turns this one off.
    to.behaviour->SetEnabled(true);
    CopySerializedData(*from.behaviour, *to.behaviour);
    EXPECT_FALSE(to.behaviour->GetEnabled());
    EXPECT_EQ(to.behaviour->GetGameObjectPtr(), to.gameObject);
}

// The links are strong references: a game object brings its components and
// each component its game object.
TEST_F(GameObjectSerializationTest, CollectingFromAGameObjectReachesItsComponents)
{
    Scene scene = NewScene("go");
    // A second scene with no link to the first. The sets are compared for equality, so reaching
    // any of its objects would fail the test.
    Scene other = NewScene("other");
    IDCollectorFunctor::InstanceIDSet expected;
    for (Object* object : ObjectsOf(scene))
        expected.insert(object->GetInstanceID());
    IDCollectorFunctor::InstanceIDSet fromGameObject;
    CollectReferencedObjects(*scene.gameObject, fromGameObject);
    // The set includes the starting object itself. Game object and components refer to each other,
    // so the collection also has to stop at IDs it already holds.
    EXPECT_EQ(fromGameObject, expected);
    IDCollectorFunctor::InstanceIDSet fromBehaviour;
    // The behaviour has no direct link to its sibling component; that one is reached through the
    // game object, in two steps.
    CollectReferencedObjects(*scene.behaviour, fromBehaviour);
    EXPECT_EQ(fromBehaviour, expected);
    (void)other;
}
