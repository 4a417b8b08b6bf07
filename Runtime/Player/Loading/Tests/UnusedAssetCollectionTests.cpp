// What the unused-asset collection keeps and deletes, and its two safeguards:
// every scene component is a root however the entries are shuffled, and a pass
// during which objects appeared deletes nothing.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/LoadOperations/UnloadUnusedAssetsOperation.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Player/Loading/AssetReferenceStorage.h"
#include "Runtime/Player/Loading/PreloadManager.h"
#include "Runtime/Player/Loading/UnloadUnusedAssets.h"
#include "Runtime/Player/Loading/UnusedAssetCollection.h"
#include "Runtime/Player/TestSupport/PlayerTestSupport.h"
#include "Runtime/Serialize/Transfer/InstanceIDRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
typedef std::vector<PPtr<Object>> References;

void WalkReferences(References& references, InstanceIDRemapTransfer& transfer)
{
    for (PPtr<Object>& reference : references)
        transfer.Transfer(reference, "reference");
}

// Non-component object whose outgoing references a test fills in by hand. It survives a pass only
// if something reaches it: a scene component, another kept asset, a hide flag, an asset reference
// or the managed side.
class TestAsset : public EditorExtension
{
    DECLARE_OBJECT_CLASS(TestAsset)
public:
    TestAsset(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    void TransferInstanceIDRemap(InstanceIDRemapTransfer& transfer) override
    {
        // Called before the references are walked, so a test can act in the middle of a collection
        // pass. An empty function is skipped.
        if (m_OnWalk)
            m_OnWalk();
        WalkReferences(m_References, transfer);
    }
    References m_References;
    std::function<void()> m_OnWalk;
};
ObjectTypeInfo TestAsset::s_TypeRecord;

// Like the scene's preload list: its references keep nothing alive.
class TestPreloadList : public TestAsset
{
    DECLARE_OBJECT_CLASS(TestPreloadList)
public:
    TestPreloadList(MemoryLabel label, ObjectCreationMode mode) : TestAsset(label, mode) {}
    bool SkipReferenceTracking() const override { return true; }
};
ObjectTypeInfo TestPreloadList::s_TypeRecord;

class TestHolder : public Orvix::Component
{
    // Reports references the same way as TestAsset but derives from Component, so it can be
    // attached to a game object and act as a root.
    DECLARE_OBJECT_CLASS(TestHolder)
public:
    TestHolder(MemoryLabel label, ObjectCreationMode mode) : Orvix::Component(label, mode) {}
    void TransferInstanceIDRemap(InstanceIDRemapTransfer& transfer) override { WalkReferences(m_References, transfer); }
    References m_References;
};
ObjectTypeInfo TestHolder::s_TypeRecord;

// Stands for script behaviours: the collection finds them by this class name.
class TestBehaviour : public TestHolder
{
    DECLARE_OBJECT_CLASS(TestBehaviour)
public:
    TestBehaviour(MemoryLabel label, ObjectCreationMode mode) : TestHolder(label, mode) {}
};
ObjectTypeInfo TestBehaviour::s_TypeRecord;

// The managed runtime's part as the tests script it: what the statics and
// each behaviour's managed instance keep alive, and what it was asked.
struct FakeManagedRuntime
{
    // Instance IDs the fake marks as reachable. The test sets them again in each round, before
    // collecting, because new objects are produced every time.
    static inline int32_t s_StaticReference = 0;
    static inline int32_t s_BehaviourReference = 0;
    // Calls in the order they arrive, so a test can compare the whole sequence and not just
    // whether a call happened.
    static inline std::vector<std::string> s_Calls;
    static void Begin(UnusedAssetCollector&) { s_Calls.push_back("begin"); }
    // The behaviour passed in is ignored: whichever one is asked about, the same single ID is
    // marked.
    static void AddBehaviourRoots(Object&, UnusedAssetCollector& collector)
    {
        s_Calls.push_back("behaviour");
        MarkObjectReachable(s_BehaviourReference, collector);
    }
    static void ScanStatics(UnusedAssetCollector& collector)
    {
        s_Calls.push_back("statics");
        MarkObjectReachable(s_StaticReference, collector);
    }
    static void End() { s_Calls.push_back("end"); }
    static void DisableAndDestroy(Object&) { s_Calls.push_back("destroy messages"); }
};

// The class name is passed separately from the C++ type, which lets TestBehaviour be registered as
// "MonoBehaviour".
template <typename T> void RegisterTestType(const char* name, const ObjectTypeInfo* base, int32_t classID)
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(T::s_TypeRecord, base, name, "", classID, sizeof(T),
                                                                    &ProduceObjectOfClass<T>, false));
}

// Returns a raw pointer that dangles once a collection deletes the object. Tests therefore read
// the instance ID before collecting and ask about the ID afterwards.
template <typename T> T* New()
{
    return static_cast<T*>(
        Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
}

// Kept at file level because the console hook is a plain function without a context argument.
// Lines add up over several collections in one test, and SetUp clears them.
std::vector<std::string> s_Console;
bool RecordConsole(int, const char* format, va_list args)
{
    char text[512];
    // Formats into a fixed buffer: text beyond 511 characters is cut off and the result is still
    // terminated.
    vsnprintf(text, sizeof(text), format, args);
    s_Console.push_back(text);
    return false;
}

class UnusedAssetCollectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Base classes are registered before the classes that name them as base, and the runtime
        // type indices are assigned once after the last registration, before any test produces an
        // object.
        RegisterEditorExtensionClass();
        RegisterComponentClass();
        RegisterGameObjectClass();
        RegisterTestType<TestAsset>("TestAsset", EditorExtension::GetClassTypeRecord(), 91001);
        RegisterTestType<TestPreloadList>("TestPreloadList", TestAsset::GetClassTypeRecord(), 91002);
        RegisterTestType<TestHolder>("TestHolder", Orvix::Component::GetClassTypeRecord(), 91003);
        RegisterTestType<TestBehaviour>("MonoBehaviour", TestHolder::GetClassTypeRecord(), 114);
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        s_Console.clear();
    }

    // A scene game object whose component refers to the objects given.
    static TestHolder* SceneHolder(std::initializer_list<Object*> referenced)
    {
        GameObject* gameObject = New<GameObject>();
        TestHolder* holder = New<TestHolder>();
        // Attaching the holder is what makes it part of the scene. A component without a game
        // object is not kept, as the detached behaviour in the managed test shows.
        gameObject->AddComponentToList(holder);
        for (Object* object : referenced)
            holder->m_References.push_back(PPtr<Object>(object));
        return holder;
    }
    static TestAsset* Asset() { return New<TestAsset>(); }
    // Looks the ID up in the map and never touches the object, so it can be asked after a
    // deletion.
    static bool Alive(int32_t instanceID) { return GetInstanceIDMap()->Find(instanceID) != nullptr; }

    // Runs one pass with managed references included. m_Errors is replaced by each call and so
    // describes the latest pass alone, while s_Console keeps growing.
    void Collect()
    {
        LogCapture log;
        SetConsoleHook(&RecordConsole);
        GarbageCollectSharedAssets(true);
        m_Errors = log.Messages();
    }

    // Constructed with the fixture, so it exists before SetUp registers classes and is destroyed
    // after the test body and TearDown.
    ObjectRegistryTestScope m_Scope;
    std::vector<std::string> m_Errors;
};
} // namespace

TEST_F(UnusedAssetCollectionTest, KeepsWhatIsReachableAndDeletesTheRest)
{
    TestAsset* material = Asset();
    TestAsset* texture = Asset();
    // Makes a chain of two steps, holder to material to texture, so the texture survives only if
    // marking continues through assets it has reached.
    material->m_References.push_back(PPtr<Object>(texture));
    SceneHolder({material});

    TestAsset* preloadedOnly = Asset();
    TestPreloadList* preload = New<TestPreloadList>();
    preload->m_References.push_back(PPtr<Object>(preloadedOnly));
    // The list itself must survive the pass. Otherwise the loss of its asset could be explained by
    // the list being unreachable, not by its references being skipped.
    preload->SetHideFlags(32);
    TestAsset* stayLoaded = Asset();
    stayLoaded->SetHideFlags(32);
    TestAsset* held = Asset();
    // Held across the collection and released only afterwards, since this reference is all that
    // keeps the asset.
    AssetReference reference = GetAssetReferenceStorage().Retain(held->GetInstanceID());
    TestAsset* unreferenced = Asset();

    // The IDs are copied out before collecting, because two of these pointers are no longer valid
    // afterwards.
    const struct
    {
        const char* name;
        int32_t instanceID;
        bool kept;
    } cases[] = {
        {"used by a scene component", material->GetInstanceID(), true},
        {"used by a used asset", texture->GetInstanceID(), true},
        {"listed only by the preload list", preloadedOnly->GetInstanceID(), false},
        {"hide flag 32", stayLoaded->GetInstanceID(), true},
        {"held by an asset reference", held->GetInstanceID(), true},
        {"referenced by nothing", unreferenced->GetInstanceID(), false},
    };
    // Taken after the last object is produced. Two of them go, the preload-only asset and the
    // unreferenced one, so the summary must report this size minus 2.
    const size_t before = GetInstanceIDMap()->Size();
    Collect();
    reference.Release();
    ReleaseAssetReferenceStorage();
    for (const auto& c : cases)
        EXPECT_EQ(c.kept, Alive(c.instanceID)) << c.name;
    ASSERT_EQ(2u, s_Console.size());
    EXPECT_EQ("\nUnloading 2 unused Assets to reduce memory usage. Loaded Objects now: " + std::to_string(before - 2) +
                  ".\n",
              s_Console[0]);
    // A find result of 0 means the line starts with this text; the numbers after it are not
    // checked.
    EXPECT_EQ(0u, s_Console[1].find("Total: "));
}

TEST_F(UnusedAssetCollectionTest, ManagedReferencesDecideForStaticsAndScriptBehaviours)
{
    const ManagedReferenceCollection runtime = {&FakeManagedRuntime::Begin, &FakeManagedRuntime::AddBehaviourRoots,
                                                &FakeManagedRuntime::ScanStatics, &FakeManagedRuntime::End,
                                                &FakeManagedRuntime::DisableAndDestroy};
    SetManagedReferenceCollection(&runtime);
    // The two rounds expect opposite results: without managed references only the serialized
    // field's asset survives, with them only the assets marked by the statics and the behaviour
    // do.
    for (bool includeManaged : {false, true})
    {
        SCOPED_TRACE(includeManaged ? "managed references included" : "native references only");
        FakeManagedRuntime::s_Calls.clear();
        TestAsset* staticOnly = Asset();
        TestAsset* managedField = Asset();
        TestAsset* serializedField = Asset();
        GameObject* gameObject = New<GameObject>();
        TestBehaviour* behaviour = New<TestBehaviour>();
        gameObject->AddComponentToList(behaviour);
        behaviour->m_References.push_back(PPtr<Object>(serializedField));
        const int32_t serializedFieldID = serializedField->GetInstanceID();
        // A behaviour on no game object is no root, so it is deleted in both rounds.
        const int32_t detached = New<TestBehaviour>()->GetInstanceID();
        FakeManagedRuntime::s_StaticReference = staticOnly->GetInstanceID();
        FakeManagedRuntime::s_BehaviourReference = managedField->GetInstanceID();

        SetConsoleHook(&RecordConsole);
        // Called directly instead of through Collect, which always includes managed references.
        GarbageCollectSharedAssets(includeManaged);
        EXPECT_EQ(includeManaged, Alive(FakeManagedRuntime::s_StaticReference));
        EXPECT_EQ(includeManaged, Alive(FakeManagedRuntime::s_BehaviourReference));
        // With the managed side deciding, a behaviour's native references are not walked.
        EXPECT_EQ(!includeManaged, Alive(serializedFieldID));
        EXPECT_FALSE(Alive(detached));
        // Two behaviours exist, yet "behaviour" appears once because only the attached one is
        // asked for roots. The single "destroy messages" belongs to the detached one, and it comes
        // after "end", when marking is over.
        const std::vector<std::string> expected =
            includeManaged ? std::vector<std::string>{"begin", "statics", "behaviour", "end", "destroy messages"}
                           : std::vector<std::string>{};
        EXPECT_EQ(expected, FakeManagedRuntime::s_Calls);
        // With the game object and behaviour gone, nothing refers to the surviving assets. The
        // native pass that follows removes them, so the next round starts without leftovers.
        DestroyAndFreeObject(gameObject);
        DestroyAndFreeObject(behaviour);
        GarbageCollectSharedAssets(false);
    }
    // Cleared before the local table goes out of scope, so no later collection can call through
    // it.
    SetManagedReferenceCollection(nullptr);
}

TEST_F(UnusedAssetCollectionTest, EveryComponentOfTheSceneIsARoot)
{
    // Game objects are dropped from the entries by swapping in the last one;
    // the entry moved in must still be looked at.
    std::vector<int32_t> ids;
    // Produces 64 groups of asset, game object and holder, which interleaves game objects with
    // components. One skipped holder would show up as a missing asset or holder ID.
    for (int i = 0; i < 64; ++i)
    {
        TestAsset* asset = Asset();
        TestHolder* holder = SceneHolder({asset});
        ids.push_back(asset->GetInstanceID());
        ids.push_back(holder->GetInstanceID());
    }
    Collect();
    for (int32_t id : ids)
        EXPECT_TRUE(Alive(id)) << id;
    EXPECT_EQ(0u, s_Console[0].find("\nUnloading 0 unused Assets"));
}

TEST_F(UnusedAssetCollectionTest, PassDuringWhichObjectsAppearedDeletesNothing)
{
    TestAsset* walked = Asset();
    SceneHolder({walked});
    const int32_t unreferenced = Asset()->GetInstanceID();
    // The asset is reachable through its holder, so the pass is sure to walk it and a new object
    // appears while marking is under way.
    walked->m_OnWalk = [] { Asset(); };
    Collect();
    EXPECT_EQ(std::vector<std::string>{"UnloadUnusedAssets incorrect caused some assets to load. This can easily "
                                       "cause deadlocks or crashes."},
              m_Errors);
    // The asset is unreachable and would normally go; it stays because the whole pass was
    // abandoned.
    EXPECT_TRUE(Alive(unreferenced));

    // Without the hook the same scene gives a normal pass, which shows that an abandoned pass does
    // not block later ones.
    walked->m_OnWalk = nullptr;
    Collect();
    EXPECT_TRUE(m_Errors.empty());
    EXPECT_FALSE(Alive(unreferenced));
}

TEST_F(UnusedAssetCollectionTest, EmptyPlayerUnloadsNothing)
{
    Collect();
    EXPECT_EQ("\nUnloading 0 unused Assets to reduce memory usage. Loaded Objects now: " +
                  std::to_string(GetInstanceIDMap()->Size()) + ".\n",
              s_Console[0]);
}

TEST_F(UnusedAssetCollectionTest, AssetReferencesKeepTheirObjectUntilTheLastIsReleased)
{
    const int32_t id = Asset()->GetInstanceID();
    AssetReferenceStorage& storage = GetAssetReferenceStorage();
    AssetReference first = storage.Retain(id);
    AssetReference second = storage.Retain(id);
    // Retaining ID 0 yields a null reference. The entry count of 0 expected at the end also shows
    // that it leaves no entry behind.
    EXPECT_EQ(0, storage.Retain(0).instanceID);
    EXPECT_EQ(2, storage.GetCount(id));

    first.Release();
    // Releasing the same reference again must not use up the count held by the second one: 2 drops
    // to 1 and stays there. Releasing an ID that was never retained changes nothing either.
    first.Release();
    storage.Release(id + 1000);
    Collect();
    EXPECT_TRUE(Alive(id));
    EXPECT_EQ(1, storage.GetCount(id));

    second.Release();
    // The last release removes the entry itself rather than leaving it with a count of 0.
    EXPECT_EQ(0u, storage.GetEntryCount());
    Collect();
    EXPECT_FALSE(Alive(id));
    ReleaseAssetReferenceStorage();
}

TEST_F(UnusedAssetCollectionTest, QueuedCollectionRunsThroughThePreloadManager)
{
    const int32_t id = Asset()->GetInstanceID();
    // The previous hook is put back once the queued operation has run.
    ConsoleHookFunc previousHook = GetConsoleHook();
    SetConsoleHook(&RecordConsole);
    UnloadUnusedAssetsOperation* operation = QueueUnloadUnusedAssets(true);
    // Queuing alone does not run the collection; the wait below carries it out.
    EXPECT_FALSE(operation->IsDone());
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    SetConsoleHook(previousHook);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(1.0f, operation->GetProgress());
    EXPECT_FALSE(Alive(id));
    // The test gives up its own hold on the operation only after reading its state, and before the
    // preload manager is released.
    operation->Release();
    ReleasePreloadManager();
}
