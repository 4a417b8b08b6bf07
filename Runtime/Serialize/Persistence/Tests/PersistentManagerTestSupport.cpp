// The persistent-manager test classes, files and fixture.
#include "Runtime/Serialize/Persistence/Tests/PersistentManagerTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/FileSystem/FileSystem.h"
#include "Runtime/Serialize/Persistence/SerializedFileWriter.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

// Builds the surroundings the persistent-manager tests load files in. SetUp registers six object
// classes, lets a derived fixture add more, numbers them all, and only then creates the persistent
// manager. WriteFile turns plain records into a serialized file in the temporary folder. When such
// a file is loaded, PMFields::Transfer reads each object's fields and may follow its reference in
// the middle of the read, and AwakeAfterLoad appends a record to one process-wide log. A test
// drains that log with TakeAwakeLog to see what awoke and in which order.
std::vector<AwakeRecord>& AwakeLog()
{
    static std::vector<AwakeRecord> s_Log;
    return s_Log;
}

// AwakeLog hands out a bare reference and takes no lock itself, so code that may run beside a load
// holds this mutex while it touches the log.
std::mutex& AwakeLogMutex()
{
    static std::mutex s_Mutex;
    return s_Mutex;
}

// The files are written without type trees, so the order of these calls is the layout. It has to
// match PMStoredFields, where the reference is spelled out as a file index and a path ID.
template <class V> void PMFields::Transfer(V& transfer)
{
    transfer.Transfer(value, "m_Value");
    transfer.Transfer(reference, "m_Reference");
    transfer.Transfer(flags, "m_Flags");
    if constexpr (V::IsReading())
    {
        // The flags are transferred last, so their stored value and the reference are both in
        // place before either bit is tested.
        if ((flags & kPMResolveReferenceOnRead) != 0)
            resolvedOnRead = reference.ResolveAfterRead(transfer.GetFlags());
        // With both bits set (flags 3) the two steps run in turn, and this result replaces the one
        // from ResolveAfterRead.
        if ((flags & kPMDereferenceOnRead) != 0)
            resolvedOnRead = PPtrResolveInstanceID(reference.GetInstanceID());
    }
}

// The header only declares the template, so the visitor versions are instantiated here, where the
// body is visible.
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(PMFields)

#define IMPLEMENT_PM_TEST_CLASS(Name)                                                                                  \
    ObjectTypeInfo Name::s_TypeRecord;                                                                                 \
    template <class V> void Name::Transfer(V& transfer)                                                                \
    {                                                                                                                  \
        fields.Transfer(transfer);                                                                                     \
    }                                                                                                                  \
    IMPLEMENT_OBJECT_SERIALIZE(Name)                                                                                   \
    void Name::AwakeAfterLoad(int32_t mode)                                                                            \
    {                                                                                                                  \
        std::lock_guard<std::mutex> lock(AwakeLogMutex());                                                             \
        AwakeLog().push_back(AwakeRecord{GetInstanceID(), mode, GetTypeRecord()->className, fields.value});            \
    }

IMPLEMENT_PM_TEST_CLASS(PMObject)
IMPLEMENT_PM_TEST_CLASS(PMMesh)
IMPLEMENT_PM_TEST_CLASS(PMTransform)
IMPLEMENT_PM_TEST_CLASS(PMRectTransform)
IMPLEMENT_PM_TEST_CLASS(PMCollider2D)
IMPLEMENT_PM_TEST_CLASS(PMBoxCollider2D)

// The stored layout of every test class, for writing files without live objects.
namespace
{
struct PMStoredFields
{
    int32_t value;
    int32_t fileID;
    int64_t pathID;
    int32_t flags;
    // Every class is written under this one name; what tells the objects apart in the file is the
    // class ID given to AddType.
    static const char* GetTypeString() { return "PMObject"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(value, "m_Value");
        transfer.Transfer(fileID, "m_FileID");
        transfer.Transfer(pathID, "m_PathID");
        transfer.Transfer(flags, "m_Flags");
    }
};

void RegisterClass(ObjectTypeInfo& record, const ObjectTypeInfo* base, const char* name, int32_t classID, int32_t size,
                   ObjectFactoryFunction factory)
{
    GetObjectTypeRegistry()->RegisterType(
        MakeClassRegistrationDesc(record, base, name, "", classID, size, factory, false));
}
} // namespace

void PersistentManagerTest::SetUp()
{
    // The scope comes before any registration. Below it each base class is registered ahead of the
    // classes derived from it, as with Transform before RectTransform.
    m_Scope = new ObjectRegistryTestScope();
    RegisterEditorExtensionClass();
    RegisterComponentClass();
    RegisterClass(PMObject::s_TypeRecord, Object::GetClassTypeRecord(), "PMObject", kPMObjectClassID, sizeof(PMObject),
                  &ProduceObjectOfClass<PMObject>);
    RegisterClass(PMMesh::s_TypeRecord, Object::GetClassTypeRecord(), "Mesh", kPMMeshClassID, sizeof(PMMesh),
                  &ProduceObjectOfClass<PMMesh>);
    RegisterClass(PMTransform::s_TypeRecord, Orvix::Component::GetClassTypeRecord(), "Transform", kPMTransformClassID,
                  sizeof(PMTransform), &ProduceObjectOfClass<PMTransform>);
    RegisterClass(PMRectTransform::s_TypeRecord, PMTransform::GetClassTypeRecord(), "RectTransform",
                  kPMRectTransformClassID, sizeof(PMRectTransform), &ProduceObjectOfClass<PMRectTransform>);
    RegisterClass(PMCollider2D::s_TypeRecord, Orvix::Component::GetClassTypeRecord(), "Collider2D",
                  kPMCollider2DClassID, sizeof(PMCollider2D), &ProduceObjectOfClass<PMCollider2D>);
    RegisterClass(PMBoxCollider2D::s_TypeRecord, PMCollider2D::GetClassTypeRecord(), "BoxCollider2D",
                  kPMBoxCollider2DClassID, sizeof(PMBoxCollider2D), &ProduceObjectOfClass<PMBoxCollider2D>);
    // Extra classes must be in the registry before the indices are assigned, or they would be left
    // out of the numbering.
    RegisterExtraClasses();
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    m_PreviousTransformAccess = SetTransformAccess(&m_TransformAccess);

    // mkdtemp overwrites the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/orvix-persist-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_Root = pattern;
    // Remembers whether this fixture made the file system, so that TearDown leaves one that
    // already existed alone.
    m_CreatedFileSystem = GetFileSystemPtr() == nullptr;
    if (m_CreatedFileSystem)
        CreateFileSystem();
    InitPersistentManager();
    AwakeLog().clear();
}

void PersistentManagerTest::TearDown()
{
    // The manager goes first, while the registry and the file system it was created over still
    // exist.
    CleanupPersistentManager();
    delete m_Scope;
    m_Scope = nullptr;
    SetTransformAccess(m_PreviousTransformAccess);
    if (m_CreatedFileSystem)
        DestroyFileSystem();
    const std::string command = "rm -rf '" + m_Root + "'";
    EXPECT_EQ(system(command.c_str()), 0);
}

std::vector<AwakeRecord> PersistentManagerTest::TakeAwakeLog()
{
    std::lock_guard<std::mutex> lock(AwakeLogMutex());
    std::vector<AwakeRecord> log;
    // Swapping empties the shared log in the same locked step, so a second call returns only the
    // awakenings that came after the first.
    log.swap(AwakeLog());
    return log;
}

void PersistentManagerTest::WriteBytes(const char* name, const void* bytes, size_t size)
{
    // Mode "wb" replaces an earlier file of the same name. A failed open ends this function only;
    // the calling test carries on with the failure recorded.
    FILE* file = fopen(At(name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fwrite(bytes, 1, size, file);
    fclose(file);
}

void PersistentManagerTest::WriteFile(const char* name, const std::vector<PMFileObject>& objects,
                                      const std::vector<const char*>& externals, int32_t version)
{
    SerializedFileWriter writer(version);
    writer.SetWriteTypeTrees(false);
    for (const char* external : externals)
    {
        FileIdentifier identifier;
        identifier.pathName = PathOf(external);
        writer.AddExternalReference(identifier);
    }
    std::map<int32_t, int32_t> typeIndices;
    for (const PMFileObject& object : objects)
    {
        // One type record is added per distinct class. Objects of classes 9201, 9202 and 9201 make
        // two AddType calls, and the third object reuses the first index.
        if (typeIndices.count(object.classID) == 0)
            typeIndices[object.classID] = writer.AddType(object.classID, nullptr);
        const int32_t typeIndex = typeIndices[object.classID];
        PMStoredFields stored{object.value, object.referenceFile, object.referenceLocalID, object.flags};
        ByteArray bytes = WriteToBytes(stored);
        writer.AddObjectData(object.localID, typeIndex, bytes.data(), bytes.size());
    }
    ByteArray out(kMemTempAlloc);
    ASSERT_TRUE(writer.WriteToBytes(out));
    WriteBytes(name, out.data(), out.size());
}
