#pragma once
// WeakPtr<T>::SharedData: the counted block through which handles reach an object that may end
// before them. The object holds one reference and clears the target when it ends; the block is freed
// with its label when the last reference goes.
#include <atomic>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/WeakPtrSharedData.h"

template <class T> class WeakPtr
{
public:
    class SharedData : public WeakPtrSharedData
    {
    public:
        SharedData(T* target, MemoryLabel label) : WeakPtrSharedData(label), m_Target(target) {}

        static SharedData* Create(T* target, MemoryLabel label) { return EngineNew<SharedData>(label, target, label); }

        T* GetTarget() const { return m_Target.load(std::memory_order_acquire); }
        void ClearTarget() { m_Target.store(nullptr, std::memory_order_release); }

    protected:
        void Destroy() override { EngineDelete(this, m_Label); }

    private:
        std::atomic<T*> m_Target;
    };
};
