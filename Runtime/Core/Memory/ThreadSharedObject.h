#pragma once
// A reference count shared between threads plus the label the object was
// allocated with: dropping the last reference destroys and frees it.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryManager.h"

template <class T> class ThreadSharedObject
{
public:
    explicit ThreadSharedObject(MemoryLabel label) : m_Label(label), m_RefCount(1) {}

    ThreadSharedObject(const ThreadSharedObject&) = delete;
    ThreadSharedObject& operator=(const ThreadSharedObject&) = delete;

    void Retain() { m_RefCount.fetch_add(1); }
    void Release()
    {
        if (m_RefCount.fetch_sub(1) == 1)
        {
            const MemoryLabel label = m_Label;
            EngineDelete(static_cast<T*>(this), label);
        }
    }
    int32_t GetRefCount() const { return m_RefCount.load(); }
    MemoryLabel GetMemoryLabel() const { return m_Label; }

protected:
    ~ThreadSharedObject() {}

private:
    MemoryLabel m_Label;
    std::atomic<int32_t> m_RefCount;
};
