#pragma once
// The shared control block of weak pointers: a label and a thread-safe
// reference count. Each weak-pointer kind derives its own block and destroys
// itself in Destroy when the last reference goes.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"

class WeakPtrSharedData
{
public:
    explicit WeakPtrSharedData(MemoryLabel label) : m_Label(label), m_RefCount(1) {}
    virtual ~WeakPtrSharedData() {}

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Destroys the block when this was the last reference.
    void Release()
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            Destroy();
    }

    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }
    MemoryLabel GetMemoryLabel() const { return m_Label; }

protected:
    virtual void Destroy() = 0;

    MemoryLabel m_Label;

private:
    std::atomic<int32_t> m_RefCount;
};
