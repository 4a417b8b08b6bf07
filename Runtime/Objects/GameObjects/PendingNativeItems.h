#pragma once
// Reference-counted items that native code leaves pending until they are ready;
// the player loop completes the ready ones once per frame. The list and every
// reference count change under one mutex; items may be added from any thread.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Strings/CoreString.h"

// An object an item keeps alive; freed through its virtual destructor with its
// own label when the last reference goes.
class NativeRefCounted
{
public:
    explicit NativeRefCounted(MemoryLabel label) : m_RefCount(1), m_Label(label) {}
    virtual ~NativeRefCounted() {}
    NativeRefCounted(const NativeRefCounted&) = delete;
    NativeRefCounted& operator=(const NativeRefCounted&) = delete;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

private:
    std::atomic<int32_t> m_RefCount;
    MemoryLabel m_Label;
};

struct PendingNativeItem
{
    PendingNativeItem* prev;
    PendingNativeItem* next;
    int32_t refCount;
    uint8_t completed;
    uint8_t ready;
    uint8_t cancelled;
    core::string description;
    NativeRefCounted* object;
};

// The start-up and clean-up hooks (order 0); tests call them directly.
void InitializePendingNativeItems();
void CleanupPendingNativeItems();

// Links a new item that holds a reference on `object` (may be null) and returns
// it with two references: the list's and the caller's. Null before start-up.
PendingNativeItem* AddPendingNativeItem(const char* description, NativeRefCounted* object);
void RetainPendingNativeItem(PendingNativeItem* item);
void ReleasePendingNativeItem(PendingNativeItem* item);
void SetPendingNativeItemReady(PendingNativeItem* item);
void CancelPendingNativeItem(PendingNativeItem* item);
bool IsPendingNativeItemCompleted(PendingNativeItem* item);
int32_t CountPendingNativeItems();

// Completes every ready item that is not cancelled and has an attached object,
// and drops the list's reference on it (player loop, main thread).
void CompletePendingNativeItems();
