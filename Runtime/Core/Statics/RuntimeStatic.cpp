// Creation and destruction of the objects behind runtime static holders.
#include "Runtime/Core/Statics/RuntimeStatic.h"

#include <cstring>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"

static void CopyName(char (&target)[RuntimeStaticBase::kNameCapacity], const char* name)
{
    if (name == nullptr)
        name = "";
    // Leaves the last byte for the terminator, which strncpy does not write when the name is too
    // long: of a 40-character name, 31 characters and a NUL remain.
    strncpy(target, name, RuntimeStaticBase::kNameCapacity - 1);
    target[RuntimeStaticBase::kNameCapacity - 1] = '\0';
}

RuntimeStaticBase::RuntimeStaticBase(size_t objectSize, ConstructFunction construct, DestructFunction destruct,
                                     MemoryLabel label, size_t alignment)
    : m_Object(nullptr), m_Label(label), m_Alignment(alignment), m_AreaName(), m_ObjectName(), m_ObjectSize(objectSize),
      m_Construct(construct), m_Destruct(destruct)
{
}

void RuntimeStaticBase::Register(const char* areaName, const char* objectName, CreationMode mode, int32_t order)
{
    CopyName(m_AreaName, areaName);
    CopyName(m_ObjectName, objectName);
    if (mode == kCreateAtRegistration)
        Create();
    // The clean-up hook is registered in every mode, the initialize hook only for
    // kCreateAtInitialize. The registrar is handed this pointer, so the holder must still exist
    // when the hooks run.
    RegisterRuntimeInitializeAndCleanup::Register(mode == kCreateAtInitialize ? &InitializeHook : nullptr, &CleanupHook,
                                                  order, this);
}

void RuntimeStaticBase::Create()
{
    if (m_Object != nullptr)
        return;
    void* memory = AllocateMemory(m_ObjectSize, static_cast<size_t>(m_Alignment), m_Label, 0, "", __LINE__);
    // The holder stays empty after a failed allocation, so a later call tries again.
    if (memory == nullptr)
        return;
    m_Construct(memory);
    // Published only after construction: code run by the object's constructor still gets null from
    // the holder.
    m_Object = memory;
}

void RuntimeStaticBase::Destroy()
{
    if (m_Object == nullptr)
        return;
    void* object = m_Object;
    // Cleared before the destructor runs, so code called from it sees null instead of a
    // half-destroyed object, and a second Destroy does nothing.
    m_Object = nullptr;
    m_Destruct(object);
    FreeMemory(object, m_Label);
}

void* RuntimeStaticBase::GetOrCreateObjectPointer()
{
    Create();
    return m_Object;
}

void RuntimeStaticBase::InitializeHook(void* holder)
{
    static_cast<RuntimeStaticBase*>(holder)->Create();
}

void RuntimeStaticBase::CleanupHook(void* holder)
{
    static_cast<RuntimeStaticBase*>(holder)->Destroy();
}
