#pragma once
// The base of every background operation a script can wait for: a thread-safe
// reference count, the one completion hook a waiting coroutine sets, and the
// managed wrapper scripts hold. Derived classes say what done and progress mean.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Objects/Services/ScriptingGCHandle.h"

class Object;

class AsyncOperation
{
public:
    typedef void (*CompletionCallback)(Object* target, void* userData);
    typedef void (*CleanupCallback)(void* userData);
    // Runs the managed InvokeCompletionEvent on a wrapper. Not installed yet: the managed API has no
    // AsyncOperation class with that method for the scripting bridge to call, so an operation with a
    // managed wrapper (a web request's) completes without a managed completion event.
    typedef void (*ManagedCompletionHook)(KestromObject* wrapper);

    explicit AsyncOperation(MemoryLabel label = kMemDefault);
    virtual ~AsyncOperation();

    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    virtual bool IsDone() const = 0;
    virtual float GetProgress() const = 0;
    virtual int32_t GetPriority() const { return 0; }
    virtual void SetPriority(int32_t) {}
    virtual bool GetAllowSceneActivation() const { return true; }
    virtual void SetAllowSceneActivation(bool) {}

    // All four null clears the hook.
    void SetCompletionCallback(CompletionCallback callback, Object* target, void* userData, CleanupCallback cleanup);
    bool HasCompletionCallback() const { return m_CompletionCallback != nullptr; }
    // Once, on the main thread, by the owner when the work has finished.
    void InvokeCompletion();
    // For an operation abandoned before it finished: the waiter is not resumed,
    // only what its user data holds is released.
    void CleanupCoroutine();

    void AttachManagedWrapper(KestromObject* wrapper);
    void ReleaseManagedWrapper();
    bool HasManagedWrapper() const { return m_ManagedWrapper.HasHandle(); }

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The release that brings the count to 0 destroys the operation and frees it
    // with its label, so it must have come from CreateAsyncOperation.
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }
    MemoryLabel GetMemoryLabel() const { return m_Label; }
    // The label the memory came from (CreateAsyncOperation).
    void SetMemoryLabel(MemoryLabel label) { m_Label = label; }

    static void SetManagedCompletionHook(ManagedCompletionHook hook);

private:
    MemoryLabel m_Label;
    std::atomic<int32_t> m_RefCount;
    CompletionCallback m_CompletionCallback;
    CleanupCallback m_CleanupCallback;
    void* m_UserData;
    int32_t m_CallbackTargetID;
    ScriptingGCHandle m_ManagedWrapper;
};

void* AllocateAsyncOperationMemory(size_t size, size_t alignment, MemoryLabel label);

// Operations are released, never deleted: allocate them here, and the last
// Release frees them with the same label.
template <typename T, typename... Args> T* CreateAsyncOperation(MemoryLabel label, Args&&... args)
{
    void* memory = AllocateAsyncOperationMemory(sizeof(T), alignof(T), label);
    if (memory == nullptr)
        return nullptr;
    T* operation = new (memory) T(static_cast<Args&&>(args)...);
    operation->SetMemoryLabel(label);
    return operation;
}
