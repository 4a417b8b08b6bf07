#pragma once
// Typed walks over one vertex channel: an element pointer that steps by the
// stream's stride, so loops run from a channel's begin to its end like arrays.
#include <cstddef>
#include <cstdint>

template <class T> class StrideIterator
{
public:
    StrideIterator() = default;
    StrideIterator(void* pointer, uint32_t stride) : m_Pointer(static_cast<uint8_t*>(pointer)), m_Stride(stride) {}

    T& operator*() const { return *reinterpret_cast<T*>(m_Pointer); }
    T* operator->() const { return reinterpret_cast<T*>(m_Pointer); }
    T& operator[](size_t index) const { return *reinterpret_cast<T*>(m_Pointer + index * m_Stride); }
    StrideIterator& operator++()
    {
        m_Pointer += m_Stride;
        return *this;
    }
    StrideIterator operator++(int)
    {
        StrideIterator old = *this;
        m_Pointer += m_Stride;
        return old;
    }
    StrideIterator operator+(size_t count) const { return StrideIterator(m_Pointer + count * m_Stride, m_Stride); }
    bool operator==(const StrideIterator& o) const { return m_Pointer == o.m_Pointer; }
    bool operator!=(const StrideIterator& o) const { return m_Pointer != o.m_Pointer; }

    uint8_t* GetPointer() const { return m_Pointer; }
    uint32_t GetStride() const { return m_Stride; }
    bool IsNull() const { return m_Pointer == nullptr; }

private:
    uint8_t* m_Pointer = nullptr;
    uint32_t m_Stride = 0;
};
