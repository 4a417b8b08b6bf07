// Reference counting, completion and the managed wrapper of async operations.
#include "Runtime/Objects/LoadOperations/AsyncOperation.h"

#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/References/PPtr.h"

// Shared by all operations. While it is null, InvokeCompletion still releases the wrapper but
// raises no managed event.
static AsyncOperation::ManagedCompletionHook s_ManagedCompletionHook = nullptr;

void AsyncOperation::SetManagedCompletionHook(ManagedCompletionHook hook)
{
    s_ManagedCompletionHook = hook;
}

void* AllocateAsyncOperationMemory(size_t size, size_t alignment, MemoryLabel label)
{
    // Raises small alignments to 16 and keeps larger ones: 8 becomes 16, 64 stays 64.
    return AllocateMemory(size, alignment < 16 ? 16 : alignment, label, 0, "", __LINE__);
}

// The count starts at 1, so the creator owns a reference and must Release it.
AsyncOperation::AsyncOperation(MemoryLabel label)
    : m_Label(label), m_RefCount(1), m_CompletionCallback(nullptr), m_CleanupCallback(nullptr), m_UserData(nullptr),
      m_CallbackTargetID(0)
{
}

// Runs no cleanup callback: an operation dropped with a waiter still set needs CleanupCoroutine
// first, or its user data is not released.
AsyncOperation::~AsyncOperation()
{
    ReleaseManagedWrapper();
}

void AsyncOperation::SetCompletionCallback(CompletionCallback callback, Object* target, void* userData,
                                           CleanupCallback cleanup)
{
    m_CompletionCallback = callback;
    // Kept as an ID rather than a pointer, so a target destroyed while the work runs is noticed at
    // completion.
    m_CallbackTargetID = target != nullptr ? target->GetInstanceID() : 0;
    m_UserData = userData;
    m_CleanupCallback = cleanup;
}

void AsyncOperation::InvokeCompletion()
{
    if (m_CompletionCallback != nullptr)
    {
        // Cleared first: the callback may release the last reference of its waiter,
        // and a second call must not resume it again.
        CompletionCallback callback = m_CompletionCallback;
        CleanupCallback cleanup = m_CleanupCallback;
        void* userData = m_UserData;
        const int32_t targetID = m_CallbackTargetID;
        SetCompletionCallback(nullptr, nullptr, nullptr, nullptr);
        if (Object* target = PPtrResolveInstanceID(targetID))
            callback(target, userData);
        // Runs even when the target is gone and the callback was skipped, so the user data is
        // released either way.
        if (cleanup != nullptr)
            cleanup(userData);
    }

    // Members are read again after the callbacks, so the caller must hold its own reference across
    // this call.
    if (!m_ManagedWrapper.HasHandle())
        return;
    KestromObject* wrapper = m_ManagedWrapper.Resolve();
    if (wrapper != nullptr && s_ManagedCompletionHook != nullptr)
        s_ManagedCompletionHook(wrapper);
    // After completion the operation no longer keeps its managed object alive.
    m_ManagedWrapper.ReleaseAndClear();
}

void AsyncOperation::CleanupCoroutine()
{
    // No callback means no waiter, or one already resumed; its cleanup must not run twice.
    if (m_CompletionCallback == nullptr)
        return;
    CleanupCallback cleanup = m_CleanupCallback;
    void* userData = m_UserData;
    SetCompletionCallback(nullptr, nullptr, nullptr, nullptr);
    if (cleanup != nullptr)
        cleanup(userData);
}

void AsyncOperation::AttachManagedWrapper(KestromObject* wrapper)
{
    // Lets go of an earlier wrapper first, so attaching again does not leak its handle.
    m_ManagedWrapper.ReleaseAndClear();
    m_ManagedWrapper.AcquireStrong(wrapper);
}

void AsyncOperation::ReleaseManagedWrapper()
{
    if (m_ManagedWrapper.HasHandle())
        m_ManagedWrapper.ReleaseAndClear();
}

void AsyncOperation::Release()
{
    // fetch_sub returns the old count, so 1 means this was the last reference.
    if (m_RefCount.fetch_sub(1, std::memory_order_release) != 1)
        return;
    // Makes writes by threads that released earlier visible before the destructor runs.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // Copied out because the member is gone once the destructor has run.
    const MemoryLabel label = m_Label;
    this->~AsyncOperation();
    FreeMemory(this, label);
}
