#pragma once
// References between objects. In memory a reference is the target's instance ID,
// so it survives the target being unloaded or destroyed; dereferencing finds the
// live object or has the persistent manager load it. The type is trusted.
// Streams hold an int32 "m_FileID" and an int64 "m_PathID": a file reference in
// serialized files, the instance ID and 0 in memory copies.
#include <cstdint>
#include <type_traits>

#include "Runtime/Objects/Services/ObjectPersistence.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

class Object;
struct ObjectTypeInfo;

// The one non-template resolve behind every PPtr<T>: null for 0, the live object,
// else a load of a positive ID.
Object* PPtrResolveInstanceID(int32_t instanceID);
// A reference just read from data: with kTransferThreadedLoad (and file
// references) through the persistent manager's thread-safe load, else the
// ordinary resolve; null unless the object derives from requiredType (when given).
Object* PPtrResolveReadInstanceID(int32_t instanceID, TransferInstructionFlags flags,
                                  const ObjectTypeInfo* requiredType);

// Relative to the file being read; path ID 0 gives instance ID 0, and so does
// every pair while no persistent manager is installed.
int32_t FileReferenceToInstanceID(int32_t fileID, int64_t pathID);
// Relative to the file being written; 0 or an ID unknown to the persistent
// manager gives (0, 0).
LocalFileReference InstanceIDToFileReference(int32_t instanceID);

// "PPtr<" + the class name + ">"; the text lives as long as the process.
const char* GetPPtrTypeString(const ObjectTypeInfo* type);

// The transfer of one reference, shared by every target type.
void TransferPPtr(int32_t& instanceID, BinaryWriteTransfer& transfer);
void TransferPPtr(int32_t& instanceID, BinaryReadTransfer& transfer);
void TransferPPtr(int32_t& instanceID, InstanceIDRemapTransfer& transfer);
// The remap of a reference that must point to an object of the type.
void TransferPPtr(int32_t& instanceID, InstanceIDRemapTransfer& transfer, const ObjectTypeInfo* type);
void TransferPPtr(int32_t& instanceID, TypeTreeBuildTransfer& transfer);
void TransferPPtr(int32_t& instanceID, SafeReadTransfer& transfer);

template <typename T> class PPtr
{
public:
    PPtr() : m_InstanceID(0) {}
    explicit PPtr(int32_t instanceID) : m_InstanceID(instanceID) {}
    PPtr(const T* object) : m_InstanceID(object != nullptr ? object->GetInstanceID() : 0) {}

    int32_t GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int32_t instanceID) { m_InstanceID = instanceID; }
    bool IsNull() const { return m_InstanceID == 0; }

    operator T*() const { return static_cast<T*>(PPtrResolveInstanceID(m_InstanceID)); }
    T* operator->() const { return static_cast<T*>(PPtrResolveInstanceID(m_InstanceID)); }
    T& operator*() const { return *static_cast<T*>(PPtrResolveInstanceID(m_InstanceID)); }

    bool operator==(const PPtr& other) const { return m_InstanceID == other.m_InstanceID; }
    bool operator!=(const PPtr& other) const { return m_InstanceID != other.m_InstanceID; }

    static const char* GetTypeString() { return GetPPtrTypeString(T::GetClassTypeRecord()); }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        if constexpr (std::is_same_v<TransferFunction, InstanceIDRemapTransfer>)
            TransferPPtr(m_InstanceID, transfer, T::GetClassTypeRecord());
        else
            TransferPPtr(m_InstanceID, transfer);
    }
    // After a read: the target if it is a T (see PPtrResolveReadInstanceID), else null.
    T* ResolveAfterRead(TransferInstructionFlags flags) const
    {
        return static_cast<T*>(PPtrResolveReadInstanceID(m_InstanceID, flags, T::GetClassTypeRecord()));
    }

private:
    int32_t m_InstanceID;
};

template <typename T> struct SerializeTraits<PPtr<T>>
{
    static const char* GetTypeString(const PPtr<T>* = nullptr) { return PPtr<T>::GetTypeString(); }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = true;
    // A reference stored under another target class has the same two fields.
    static constexpr bool kAllowTypeMismatch = true;
    static constexpr uint32_t kMinStreamSize = 12;
    template <class V> static void Transfer(PPtr<T>& data, V& transfer) { data.Transfer(transfer); }
};

// Arrays of references have a form of their own; it must be the one every user sees.
#include "Runtime/Objects/Serialization/ReferenceArrayTransfer.h"
