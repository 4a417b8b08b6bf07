#pragma once
// The engine's growable array: a labelled buffer with a size and a capacity. It
// can wrap memory it does not own (top bit of the capacity); such memory is
// never freed or reallocated, and is copied into an owned buffer on growth.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

#include "Runtime/Core/Memory/MemoryLabel.h"

// Buffer bookkeeping shared by every element type; lives in dynamic_array.cpp so
// that each instance only adds its element handling.
class dynamic_array_base
{
public:
    static constexpr size_t kNotOwnedBit = size_t(1) << (sizeof(size_t) * 8 - 1);

    size_t size() const { return m_size; }
    size_t capacity() const { return m_capacity & ~kNotOwnedBit; }
    bool empty() const { return m_size == 0; }
    bool owns_data() const { return (m_capacity & kNotOwnedBit) == 0; }
    MemoryLabel get_memory_label() const { return m_label; }

protected:
    explicit constexpr dynamic_array_base(MemoryLabel label) : m_data(nullptr), m_label(label), m_size(0), m_capacity(0)
    {
    }

    // Capacity for growing to n: exactly n when asked or when doubling is not
    // enough, else twice the current capacity.
    size_t GrowthCapacity(size_t n, bool exact) const
    {
        const size_t current = capacity();
        if (exact || n >= current * 2 || current * 2 < current)
            return n;
        return current * 2;
    }

    // The helpers take values, not the array, so that an array local to a
    // function never has its address taken and its fields can stay in registers.

    // Growth of elements that may be moved bytewise: resizes an owned buffer,
    // copies a foreign one. Returns the buffer of newBytes, or null (nothing
    // changed) when it cannot be had.
    static void* GrowBytewise(void* data, size_t keepBytes, bool owned, size_t newBytes, size_t alignment,
                              MemoryLabel label);
    // Whether n elements of the size stay below the not-owned bit (reported when not).
    static bool CheckElementCount(size_t n, size_t elementSize);
    // A fresh owned buffer for n elements, or null (reported).
    static void* AllocateElements(size_t n, size_t elementSize, size_t alignment, MemoryLabel label);
    // Frees the buffer when it is set and owned.
    static void FreeBuffer(void* data, size_t capacityBits, MemoryLabel label);

    void ReleaseBuffer()
    {
        FreeBuffer(m_data, m_capacity, m_label);
        m_data = nullptr;
        m_size = 0;
        m_capacity = 0;
    }

    void SwapBase(dynamic_array_base& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_label, other.m_label);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

    // Takes the other's buffer; the label is the caller's business.
    void TakeBase(dynamic_array_base& other) noexcept
    {
        m_data = other.m_data;
        m_size = other.m_size;
        m_capacity = other.m_capacity;
        other.m_data = nullptr;
        other.m_size = 0;
        other.m_capacity = 0;
    }

    void* m_data;
    MemoryLabel m_label;
    size_t m_size;
    size_t m_capacity;
};

template <typename T, size_t Align = alignof(T)> class dynamic_array : public dynamic_array_base
{
    static constexpr bool kBytewise = std::is_trivially_copyable_v<T>;

public:
    typedef T value_type;
    typedef T* iterator;
    typedef const T* const_iterator;
    typedef size_t size_type;

    dynamic_array() : dynamic_array_base(kMemDynamicArray) {}
    explicit dynamic_array(MemoryLabel label) : dynamic_array_base(label) {}
    dynamic_array(size_t count, MemoryLabel label) : dynamic_array_base(label) { resize(count, true); }
    dynamic_array(size_t count, const T& value, MemoryLabel label) : dynamic_array_base(label)
    {
        resize_initialized(count, value, true);
    }
    dynamic_array(std::initializer_list<T> values, MemoryLabel label = kMemDynamicArray) : dynamic_array_base(label)
    {
        assign(values.begin(), values.end());
    }
    dynamic_array(const T* first, const T* last, MemoryLabel label) : dynamic_array_base(label) { assign(first, last); }
    dynamic_array(const dynamic_array& other) : dynamic_array_base(other.m_label)
    {
        assign(other.begin(), other.end());
    }
    dynamic_array(const dynamic_array& other, MemoryLabel label) : dynamic_array_base(label)
    {
        assign(other.begin(), other.end());
    }
    dynamic_array(dynamic_array&& other) noexcept : dynamic_array_base(other.m_label) { TakeBase(other); }
    ~dynamic_array() { clear_dealloc(); }

    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }

    // The buffer moves with its label.
    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this != &other)
        {
            clear_dealloc();
            m_label = other.m_label;
            TakeBase(other);
        }
        return *this;
    }

    T* data() { return static_cast<T*>(m_data); }
    const T* data() const { return static_cast<const T*>(m_data); }
    T* begin() { return data(); }
    T* end() { return data() + m_size; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + m_size; }
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[m_size - 1]; }
    const T& back() const { return data()[m_size - 1]; }

    void reserve(size_t n) { Reserve(n); }

    void push_back(const T& value)
    {
        // Signed: a foreign buffer's capacity reads negative and takes the slow path.
        const size_t size = m_size;
        if (static_cast<ptrdiff_t>(size) < static_cast<ptrdiff_t>(m_capacity)) [[likely]]
        {
            ::new (static_cast<void*>(data() + size)) T(value);
            m_size = size + 1;
            return;
        }
        PushBackGrow(value);
    }

    void push_back(T&& value) { emplace_back(std::move(value)); }

    // Null when the array cannot grow.
    template <typename... Args> T* emplace_back(Args&&... args)
    {
        // As push_back: a foreign buffer takes the slow path, which may still use its room.
        const size_t size = m_size;
        if (static_cast<ptrdiff_t>(size) < static_cast<ptrdiff_t>(m_capacity)) [[likely]]
        {
            T* slot = data() + size;
            ::new (static_cast<void*>(slot)) T(std::forward<Args>(args)...);
            m_size = size + 1;
            return slot;
        }
        return EmplaceBackGrow(std::forward<Args>(args)...);
    }

    void pop_back()
    {
        if (m_size == 0)
            return;
        --m_size;
        Destroy(data() + m_size, data() + m_size + 1);
    }

    // New elements are left uninitialised when T needs no construction.
    void resize(size_t n, bool exact = false)
    {
        if (n > capacity() && !Reserve(GrowthCapacity(n, exact)))
            return;
        if (n > m_size)
            ConstructDefault(data() + m_size, data() + n);
        else
            Destroy(data() + n, data() + m_size);
        m_size = n;
    }

    // Grows to n leaving the new elements unconstructed, for a caller that constructs every one of them
    // in place (placement new) before the array is read, copied, grown or destroyed: work spread over
    // threads then builds each element once, where resize would construct it first. Shrinking destroys
    // as resize does. False, and nothing changed, when the room cannot be had.
    bool resize_for_overwrite(size_t n)
    {
        if (n > capacity() && !Reserve(GrowthCapacity(n, false)))
            return false;
        if (n < m_size)
            Destroy(data() + n, data() + m_size);
        m_size = n;
        return true;
    }

    void resize_initialized(size_t n, const T& value, bool exact = false)
    {
        if (n > capacity())
        {
            T copy(value);
            if (!Reserve(GrowthCapacity(n, exact)))
                return;
            Fill(data() + m_size, data() + n, copy);
        }
        else if (n > m_size)
            Fill(data() + m_size, data() + n, value);
        else
            Destroy(data() + n, data() + m_size);
        m_size = n;
    }

    void assign(const T* first, const T* last)
    {
        const size_t count = static_cast<size_t>(last - first);
        if (first >= begin() && first < end())
        {
            dynamic_array copy(first, last, kMemTempAlloc);
            assign(copy.begin(), copy.end());
            return;
        }
        clear();
        if (count > capacity() && !Reserve(count))
            return;
        CopyConstruct(first, count, data());
        m_size = count;
    }

    // Wraps memory the array does not own: it is neither freed nor reallocated,
    // and the first growth copies it into an owned buffer.
    void assign_external(T* first, T* last)
    {
        static_assert(kBytewise, "only arrays of trivially copyable elements can wrap foreign memory");
        clear_dealloc();
        m_data = first;
        m_size = static_cast<size_t>(last - first);
        m_capacity = m_size | kNotOwnedBit;
    }

    T* insert(T* position, const T& value) { return insert(position, &value, &value + 1); }

    // End when the array cannot grow.
    T* insert(T* position, const T* first, const T* last)
    {
        const size_t index = static_cast<size_t>(position - begin());
        const size_t count = static_cast<size_t>(last - first);
        if (count == 0)
            return begin() + index;
        if (first >= begin() && first < end())
        {
            dynamic_array copy(first, last, kMemTempAlloc);
            return insert(begin() + index, copy.begin(), copy.end());
        }
        if (m_size + count > capacity() && !Reserve(GrowthCapacity(m_size + count, false)))
            return end();
        T* d = data();
        if constexpr (kBytewise)
        {
            memmove(d + index + count, d + index, (m_size - index) * sizeof(T));
            memcpy(d + index, first, count * sizeof(T));
        }
        else
        {
            for (size_t i = m_size; i-- > index;)
            {
                if (i + count >= m_size)
                    ::new (static_cast<void*>(d + i + count)) T(std::move(d[i]));
                else
                    d[i + count] = std::move(d[i]);
            }
            for (size_t i = 0; i < count; ++i)
            {
                if (index + i < m_size)
                    d[index + i] = first[i];
                else
                    ::new (static_cast<void*>(d + index + i)) T(first[i]);
            }
        }
        m_size += count;
        return d + index;
    }

    T* erase(T* position) { return erase(position, position + 1); }

    T* erase(T* first, T* last)
    {
        const size_t count = static_cast<size_t>(last - first);
        // An empty range of an array that never allocated is a pair of null pointers: memmove must not see them.
        if (count == 0)
            return first;
        if constexpr (kBytewise)
            memmove(first, last, static_cast<size_t>(end() - last) * sizeof(T));
        else
        {
            for (T* p = last; p != end(); ++p)
                *(p - count) = std::move(*p);
            Destroy(end() - count, end());
        }
        m_size -= count;
        return first;
    }

    // Keeps the buffer.
    void clear()
    {
        Destroy(begin(), end());
        m_size = 0;
    }

    void clear_dealloc()
    {
        if (m_data != nullptr && owns_data())
            Destroy(begin(), end());
        ReleaseBuffer();
    }

    void swap(dynamic_array& other) noexcept { SwapBase(other); }

private:
    size_t PushCapacity() const { return capacity() == 0 ? 1 : GrowthCapacity(m_size + 1, false); }

    // The arguments may refer into this array: the value is made before the growth.
    template <typename... Args> T* EmplaceBackGrow(Args&&... args)
    {
        T value(std::forward<Args>(args)...);
        if (!Reserve(PushCapacity()))
            return nullptr;
        ::new (static_cast<void*>(data() + m_size)) T(std::move(value));
        return data() + m_size++;
    }

    // The value may live in this array: a copy is kept across the growth.
    void PushBackGrow(const T& value)
    {
        T copy(value);
        if (Reserve(PushCapacity()))
        {
            ::new (static_cast<void*>(data() + m_size)) T(std::move(copy));
            ++m_size;
        }
    }

    static void ConstructDefault(T* first, T* last)
    {
        if constexpr (!std::is_trivially_default_constructible_v<T>)
        {
            for (; first != last; ++first)
                ::new (static_cast<void*>(first)) T;
        }
    }

    static void Destroy(T* first, T* last)
    {
        if constexpr (!std::is_trivially_destructible_v<T>)
        {
            for (; first != last; ++first)
                first->~T();
        }
    }

    static void Fill(T* first, T* last, const T& value)
    {
        for (; first != last; ++first)
            ::new (static_cast<void*>(first)) T(value);
    }

    static void CopyConstruct(const T* source, size_t count, T* destination)
    {
        if constexpr (kBytewise)
        {
            if (count != 0)
                memcpy(static_cast<void*>(destination), source, count * sizeof(T));
        }
        else
        {
            for (size_t i = 0; i < count; ++i)
                ::new (static_cast<void*>(destination + i)) T(source[i]);
        }
    }

    bool Reserve(size_t n)
    {
        if (n <= capacity())
            return true;
        if constexpr (kBytewise)
        {
            if (n > (kNotOwnedBit - 1) / sizeof(T) && !CheckElementCount(n, sizeof(T)))
                return false;
            void* fresh = GrowBytewise(m_data, m_size * sizeof(T), owns_data(), n * sizeof(T), Align, m_label);
            if (fresh == nullptr)
                return false;
            m_data = fresh;
            m_capacity = n;
            return true;
        }
        else
        {
            T* fresh = static_cast<T*>(AllocateElements(n, sizeof(T), Align, m_label));
            if (fresh == nullptr)
                return false;
            for (size_t i = 0; i < m_size; ++i)
                ::new (static_cast<void*>(fresh + i)) T(std::move(data()[i]));
            Destroy(begin(), end());
            const size_t size = m_size;
            ReleaseBuffer();
            m_data = fresh;
            m_size = size;
            m_capacity = n;
            return true;
        }
    }
};
