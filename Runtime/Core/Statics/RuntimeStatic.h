#pragma once
// Holders of global engine objects. Static initialisers run before the memory
// manager has its allocators, so a holder only records how its object is made
// and lets the runtime-initialize registrar create it at start-up (or its first
// user on first access) and destroy it at shutdown.
#include <cstddef>
#include <cstdint>
#include <new>

#include "Runtime/Core/Memory/MemoryLabel.h"

class RuntimeStaticBase
{
public:
    enum
    {
        kNameCapacity = 32
    };

    enum CreationMode
    {
        kCreateAtRegistration = 0,
        kCreateAtInitialize = 1,
        // Objects that most runs never need: made by the first GetOrCreate, on the main thread.
        kCreateOnFirstAccess = 2,
    };

    typedef void (*ConstructFunction)(void* memory);
    typedef void (*DestructFunction)(void* object);

    void* GetObjectPointer() const { return m_Object; }
    MemoryLabel GetMemoryLabel() const { return m_Label; }
    uint64_t GetAlignment() const { return m_Alignment; }
    const char* GetAreaName() const { return m_AreaName; }
    const char* GetObjectName() const { return m_ObjectName; }

    // Creates the object unless it exists; null only when its allocation failed.
    void* GetOrCreateObjectPointer();

    // The registrar's hooks; user data is the holder.
    static void InitializeHook(void* holder);
    static void CleanupHook(void* holder);

protected:
    RuntimeStaticBase(size_t objectSize, ConstructFunction construct, DestructFunction destruct, MemoryLabel label,
                      size_t alignment);

    // Names are copied (null counts as empty, at most 31 characters kept).
    void Register(const char* areaName, const char* objectName, CreationMode mode, int32_t order);

private:
    // Creates the object unless it exists.
    void Create();
    void Destroy();

    void* m_Object;
    MemoryLabel m_Label;
    uint64_t m_Alignment;
    char m_AreaName[kNameCapacity];
    char m_ObjectName[kNameCapacity];
    size_t m_ObjectSize;
    ConstructFunction m_Construct;
    DestructFunction m_Destruct;
};

template <typename T> class RuntimeStatic : public RuntimeStaticBase
{
public:
    RuntimeStatic(const char* areaName, const char* objectName, CreationMode mode, int32_t order = 0,
                  MemoryLabel label = kMemManager, size_t alignment = 16)
        : RuntimeStaticBase(sizeof(T), &Construct, &Destruct, label, alignment < alignof(T) ? alignof(T) : alignment)
    {
        Register(areaName, objectName, mode, order);
    }

    // Null before creation and after clean-up.
    T* Get() const { return static_cast<T*>(GetObjectPointer()); }
    T* operator->() const { return Get(); }
    // For holders made with kCreateOnFirstAccess (the others have their object from start-up).
    T* GetOrCreate() { return static_cast<T*>(GetOrCreateObjectPointer()); }

private:
    static void Construct(void* memory) { new (memory) T(); }
    static void Destruct(void* object) { static_cast<T*>(object)->~T(); }
};
