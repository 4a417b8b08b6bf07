// The list of pending native items.
#include "Runtime/Objects/GameObjects/PendingNativeItems.h"

#include <new>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Mutex.h"

static Mutex s_PendingItemsMutex;
static PendingNativeItem* s_PendingItems = nullptr;

void NativeRefCounted::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    const MemoryLabel label = m_Label;
    this->~NativeRefCounted();
    FreeMemory(this, label);
}

static void Unlink(PendingNativeItem* item)
{
    if (item->prev == nullptr)
        return;
    item->prev->next = item->next;
    item->next->prev = item->prev;
    item->prev = nullptr;
    item->next = nullptr;
}

// The caller holds the mutex.
static void DropReference(PendingNativeItem* item)
{
    if (--item->refCount > 0)
        return;
    Unlink(item);
    if (item->object != nullptr)
        item->object->Release();
    item->~PendingNativeItem();
    FreeMemory(item, kMemFile);
}

void InitializePendingNativeItems()
{
    Mutex::AutoLock lock(s_PendingItemsMutex);
    if (s_PendingItems != nullptr)
        return;
    s_PendingItems = static_cast<PendingNativeItem*>(ENGINE_MALLOC(kMemFile, sizeof(PendingNativeItem)));
    new (s_PendingItems) PendingNativeItem{nullptr, nullptr, 0, 0, 0, 0, core::string(kMemFile), nullptr};
    s_PendingItems->prev = s_PendingItems;
    s_PendingItems->next = s_PendingItems;
}

void CleanupPendingNativeItems()
{
    Mutex::AutoLock lock(s_PendingItemsMutex);
    PendingNativeItem* head = s_PendingItems;
    if (head == nullptr)
        return;
    s_PendingItems = nullptr;
    // Every item leaves the list before its reference goes, so a holder that
    // releases later never touches the freed head.
    while (head->next != head)
    {
        PendingNativeItem* item = head->next;
        Unlink(item);
        DropReference(item);
    }
    head->~PendingNativeItem();
    FreeMemory(head, kMemFile);
}

static RegisterRuntimeInitializeAndCleanup s_PendingNativeItemsHooks([](void*) { InitializePendingNativeItems(); },
                                                                     [](void*) { CleanupPendingNativeItems(); }, 0);

PendingNativeItem* AddPendingNativeItem(const char* description, NativeRefCounted* object)
{
    Mutex::AutoLock lock(s_PendingItemsMutex);
    if (s_PendingItems == nullptr)
        return nullptr;
    PendingNativeItem* item = static_cast<PendingNativeItem*>(ENGINE_MALLOC(kMemFile, sizeof(PendingNativeItem)));
    new (item) PendingNativeItem{
        nullptr, nullptr, 2, 0, 0, 0, core::string(description != nullptr ? description : "", kMemFile), object};
    if (object != nullptr)
        object->Retain();
    item->prev = s_PendingItems->prev;
    item->next = s_PendingItems;
    item->prev->next = item;
    s_PendingItems->prev = item;
    return item;
}

void RetainPendingNativeItem(PendingNativeItem* item)
{
    Mutex::AutoLock lock(s_PendingItemsMutex);
    ++item->refCount;
}

void ReleasePendingNativeItem(PendingNativeItem* item)
{
    Mutex::AutoLock lock(s_PendingItemsMutex);
    DropReference(item);
}

void SetPendingNativeItemReady(PendingNativeItem* item)
{
    Mutex::AutoLock lock(s_PendingItemsMutex);
    item->ready = 1;
}

void CancelPendingNativeItem(PendingNativeItem* item)
{
    Mutex::AutoLock lock(s_PendingItemsMutex);
    item->cancelled = 1;
}

bool IsPendingNativeItemCompleted(PendingNativeItem* item)
{
    Mutex::AutoLock lock(s_PendingItemsMutex);
    return item->completed != 0;
}

int32_t CountPendingNativeItems()
{
    Mutex::AutoLock lock(s_PendingItemsMutex);
    int32_t count = 0;
    if (s_PendingItems != nullptr)
    {
        for (PendingNativeItem* item = s_PendingItems->next; item != s_PendingItems; item = item->next)
            ++count;
    }
    return count;
}

void CompletePendingNativeItems()
{
    Mutex::AutoLock lock(s_PendingItemsMutex);
    PendingNativeItem* head = s_PendingItems;
    if (head == nullptr)
        return;
    PendingNativeItem* item = head->next;
    while (item != head)
    {
        PendingNativeItem* next = item->next;
        if (!item->cancelled && item->object != nullptr && item->ready)
        {
            item->completed = 1;
            Unlink(item);
            DropReference(item);
        }
        item = next;
    }
}
