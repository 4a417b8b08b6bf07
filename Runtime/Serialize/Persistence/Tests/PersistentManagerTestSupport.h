#pragma once
// What the persistent-manager tests share: object classes whose awakening is
// recorded (named like the engine classes the awake lists sort by), a file of
// such objects written with the serialized-file writer into a temporary folder,
// and a fixture with a fresh registry, file system and persistent manager.
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/BaseClasses/ObjectDefines.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/GameObjects/TransformAccess.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

// Behaviour flags stored with each test object.
enum : int32_t
{
    // Resolve the reference while being read off the main thread (preallocates it).
    kPMResolveReferenceOnRead = 1,
    // Dereference the reference while being read (a load inside a read).
    kPMDereferenceOnRead = 2,
};

// The serialized fields every test class has.
struct PMFields
{
    int32_t value = 0;
    PPtr<Object> reference;
    int32_t flags = 0;
    Object* resolvedOnRead = nullptr;
    template <class V> void Transfer(V& transfer);
};

struct AwakeRecord
{
    int32_t instanceID;
    int32_t mode;
    std::string className;
    int32_t value;
};

// Awakenings of every test object, in order.
std::vector<AwakeRecord>& AwakeLog();
std::mutex& AwakeLogMutex();

#define DECLARE_PM_TEST_CLASS(Name, Base)                                                                              \
    class Name : public Base                                                                                           \
    {                                                                                                                  \
        DECLARE_OBJECT_CLASS(Name)                                                                                     \
        DECLARE_OBJECT_SERIALIZE()                                                                                     \
    public:                                                                                                            \
        Name(MemoryLabel label, ObjectCreationMode mode) : Base(label, mode) {}                                        \
        void AwakeAfterLoad(int32_t mode) override;                                                                    \
        void PrepareOnLoadThread() override { ++prepared; }                                                            \
        PMFields fields;                                                                                               \
        int prepared = 0;                                                                                              \
    };

// Object's constructor takes only the label.
class PMObjectBase : public Object
{
public:
    PMObjectBase(MemoryLabel label, ObjectCreationMode) : Object(label) {}
};

DECLARE_PM_TEST_CLASS(PMObject, PMObjectBase)
DECLARE_PM_TEST_CLASS(PMMesh, PMObjectBase)
DECLARE_PM_TEST_CLASS(PMTransform, Orvix::Component)
DECLARE_PM_TEST_CLASS(PMRectTransform, PMTransform)
DECLARE_PM_TEST_CLASS(PMCollider2D, Orvix::Component)
DECLARE_PM_TEST_CLASS(PMBoxCollider2D, PMCollider2D)

enum : int32_t
{
    kPMObjectClassID = 9201,
    kPMMeshClassID = 9202,
    kPMTransformClassID = 9203,
    kPMRectTransformClassID = 9204,
    kPMCollider2DClassID = 9205,
    kPMBoxCollider2DClassID = 9206,
};

// One object of a test file.
struct PMFileObject
{
    int64_t localID;
    int32_t classID;
    int32_t value;
    int32_t referenceFile = 0;
    int64_t referenceLocalID = 0;
    int32_t flags = 0;
};

class PersistentManagerTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs before the classes are numbered.
    virtual void RegisterExtraClasses() {}

    std::string At(const char* name) const { return m_Root + "/" + name; }
    core::string PathOf(const char* name) const { return core::string(At(name).c_str()); }
    // Writes a version-17 file without type trees; externals name other files of the folder.
    void WriteFile(const char* name, const std::vector<PMFileObject>& objects,
                   const std::vector<const char*>& externals = {}, int32_t version = 17);
    void WriteBytes(const char* name, const void* bytes, size_t size);
    int32_t IDOf(const char* name, int64_t localID)
    {
        return Manager().GetInstanceIDFromPathAndFileID(PathOf(name), localID);
    }
    PathNamePersistentManager& Manager() { return static_cast<PathNamePersistentManager&>(GetPersistentManager()); }
    static std::vector<AwakeRecord> TakeAwakeLog();

private:
    class FakeTransformAccess : public TransformAccess
    {
    public:
        const ObjectTypeInfo* GetTransformType() const override { return PMTransform::GetClassTypeRecord(); }
        const ObjectTypeInfo* GetRectTransformType() const override { return PMRectTransform::GetClassTypeRecord(); }
        Orvix::Component* GetParent(const Orvix::Component&) const override { return nullptr; }
        int32_t GetChildCount(const Orvix::Component&) const override { return 0; }
        Orvix::Component* GetChild(const Orvix::Component&, int32_t) const override { return nullptr; }
        void TakeOverHierarchyPlace(Orvix::Component&, Orvix::Component&, bool) override {}
        void DetachFromHierarchy(Orvix::Component&) override {}
        int32_t GetSceneHandle(const Orvix::Component&) const override { return 0; }
        Orvix::Component* FindActiveTransformWithPath(const char*) const override { return nullptr; }
    };

    ObjectRegistryTestScope* m_Scope = nullptr;
    FakeTransformAccess m_TransformAccess;
    TransformAccess* m_PreviousTransformAccess = nullptr;
    bool m_CreatedFileSystem = false;
    std::string m_Root;
};
