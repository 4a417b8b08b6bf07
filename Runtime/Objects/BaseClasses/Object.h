#pragma once
// The root of every engine object: its instance ID (at byte 8, where managed
// code reads it), a flags word with the memory label, hide flags, persistent bit
// and runtime type index, the watchers' event callbacks and the managed wrapper.
// Objects are made by Object::Produce and freed by DestroyAndFreeObject only.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Objects/Services/ScriptingGCHandle.h"
#include "Runtime/Objects/Types/ObjectTypeInfo.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

enum ObjectEventKind : int32_t
{
    kObjectEventBecameVisible = 0,
    kObjectEventBecameInvisible = 1,
    kObjectEventDestroy = 2,
    kObjectEventAnimatorClearBindings = 3,
};

class Object;
typedef void (*ObjectEventCallback)(void* userData, Object* object, int32_t eventKind);
struct ObjectEventCallbackNode;

class Object
{
public:
    enum : uint32_t
    {
        kMemoryLabelMask = 0x7FF,
        kHideFlagsShift = 13,
        kHideFlagsMask = 0x7F,
        kPersistentBit = 1u << 20,
        kTypeIndexShift = 21,
        kTypeIndexUnset = 0x7FF,
    };

    // What the managed internal call answers; the layout must agree.
    static int32_t GetOffsetOfInstanceIDInCPlusPlusObject() { return 8; }

    int32_t GetInstanceID() const { return m_InstanceID; }
    MemoryLabel GetMemoryLabel() const { return static_cast<MemoryLabel>(m_Flags & kMemoryLabelMask); }
    uint32_t GetHideFlags() const { return (m_Flags >> kHideFlagsShift) & kHideFlagsMask; }
    bool IsPersistent() const { return (m_Flags & kPersistentBit) != 0; }
    void SetIsPersistent(bool persistent)
    {
        m_Flags = persistent ? (m_Flags | kPersistentBit) : (m_Flags & ~uint32_t(kPersistentBit));
    }
    uint32_t GetRuntimeTypeIndex() const { return m_Flags >> kTypeIndexShift; }
    uint32_t GetFlagsWord() const { return m_Flags; }

    // The class test: one subtraction and one unsigned comparison.
    bool IsDerivedFrom(const ObjectTypeInfo* type) const
    {
        return GetRuntimeTypeIndex() - type->runtimeTypeIndex < type->descendantCount;
    }
    template <typename T> bool Is() const { return IsDerivedFrom(T::GetClassTypeRecord()); }

    static const ObjectTypeInfo* GetClassTypeRecord() { return &s_TypeRecord; }
    static ObjectTypeInfo s_TypeRecord;

    // Virtual operations, in their fixed order (the destructor takes the first two slots).
protected:
    explicit Object(MemoryLabel label);
    // Only the destroy path ends an object's life.
    virtual ~Object();

public:
    virtual void CleanupBeforeDestroy() {}
    virtual void AwakeAfterLoad(int32_t mode) { (void)mode; }
    virtual void PrepareOnLoadThread() {}
    virtual void CheckConsistency() {}
    virtual void SetDefaultValues() {}
    virtual void ResetFromContext() {}
    virtual bool IsScriptInstanceWrapper() const { return false; }
    virtual const ObjectTypeInfo* GetTypeRecord() const { return &s_TypeRecord; }
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char* name) { (void)name; }
    virtual bool SkipReferenceTracking() const { return false; }
    virtual void SetHideFlags(uint32_t hideFlags);
    virtual int64_t GetExtraMemoryBytes() const { return 0; }
    virtual void SetManagedWrapper(KestromObject* wrapper);
    virtual bool HasPerInstanceLayout() const { return false; }
    // The Object part of every serialized class holds no fields. One entry point per visitor of
    // ENGINE_FOR_EACH_TRANSFER_VISITOR (Object.cpp checks them against it); written out because the
    // reserved slots between them keep the virtual table in its order.
    virtual void TransferBinaryWrite(BinaryWriteTransfer& transfer) { (void)transfer; }
    virtual void TransferBinaryRead(BinaryReadTransfer& transfer) { (void)transfer; }
    virtual void TransferInstanceIDRemap(InstanceIDRemapTransfer& transfer) { (void)transfer; }
    virtual void TransferTypeTreeBuild(TypeTreeBuildTransfer& transfer) { (void)transfer; }
    virtual void ReservedVirtualA() {}
    virtual void TransferSafeRead(SafeReadTransfer& transfer) { (void)transfer; }
    virtual void ReservedVirtualB() {}

    // The Object part of every class's transfer function: no fields. Derived
    // classes call their base's Transfer first (DECLARE_OBJECT_SERIALIZE).
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { (void)transfer; }

    // Managed wrapper.
    const ScriptingGCHandle& GetManagedWrapperHandle() const { return m_ManagedWrapper; }
    KestromObject* GetCachedManagedWrapper() const { return m_ManagedWrapper.m_CachedTarget; }

    // Event callbacks (main thread).
    static void AddEventCallback(Object* object, ObjectEventCallback callback, void* userData);
    static void RemoveEventCallback(Object* object, ObjectEventCallback callback, void* userData);
    static bool HasEventCallback(const Object* object, ObjectEventCallback callback, void* userData);
    static void InvokeEventCallbacks(Object* object, int32_t eventKind);
    bool HasEventCallbacks() const { return m_EventCallbacks != nullptr; }

    // Instance IDs and registration (the registry lock guards the map).
    static int32_t AllocateInstanceID();
    static void AllocateAndRegisterInstanceID(Object* object);
    static void AllocateAndRegisterInstanceIDNoLock(Object* object);
    static void RegisterInstanceID(Object* object);
    static void RegisterInstanceIDNoLock(Object* object);
    static void SetTypeAndRegisterNoLock(Object* object);

    // The factory: makes an object of the produced type and registers it; null
    // when the type has no factory, the factory fails or the class does not
    // derive from the requested type.
    static Object* Produce(const ObjectTypeInfo* requestedType, const ObjectTypeInfo* producedType, int32_t instanceID,
                           MemoryLabel label, ObjectCreationMode mode);

    // Lookups. IDToPointer is the ordinary resolve of references (main thread,
    // no lock, may load from file).
    static Object* IDToPointer(int32_t instanceID);
    static Object* IDToPointerThreadSafe(int32_t instanceID, uint32_t flags);
    static void ClearLoadedInstanceIDs(int32_t* instanceIDs, size_t count);
    static void FindObjectsOfType(const ObjectTypeInfo* type, dynamic_array<Object*>& result, bool sortByInstanceID);
    static void FindAllInstanceIDsOfType(const ObjectTypeInfo* type, dynamic_array<int32_t>& result,
                                         bool sortByInstanceID);

private:
    friend void PreDeleteObject(Object* object);
    friend void DestroyAndFreeObjectNoLock(Object* object);
    friend void DeleteObjectMemory(Object* object);

    void StoreRuntimeTypeIndexFromRecord();
    void ReleaseEventCallbackList();

    int32_t m_InstanceID;
    uint32_t m_Flags;
    ObjectEventCallbackNode* m_EventCallbacks;
    ScriptingGCHandle m_ManagedWrapper;
};

// Null when the object is null or not of class T (or derived).
template <typename T> T* dynamic_object_cast(Object* object)
{
    return object != nullptr && object->Is<T>() ? static_cast<T*>(object) : nullptr;
}
