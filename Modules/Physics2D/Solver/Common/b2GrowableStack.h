#pragma once
// Traversal stack of node ids: 256 entries in place, doubling onto the heap
// beyond that and releasing the heap array when the traversal ends.
#include <cstdint>

class b2GrowableStack
{
public:
    b2GrowableStack() : m_Stack(m_Array), m_Count(0), m_Capacity(kInlineCapacity) {}
    ~b2GrowableStack();
    b2GrowableStack(const b2GrowableStack&) = delete;
    b2GrowableStack& operator=(const b2GrowableStack&) = delete;

    void Push(int32_t element)
    {
        if (m_Count == m_Capacity)
            Grow();
        m_Stack[m_Count++] = element;
    }

    // Only called when the stack is not empty.
    int32_t Pop() { return m_Stack[--m_Count]; }

    int32_t GetCount() const { return m_Count; }
    int32_t GetCapacity() const { return m_Capacity; }

private:
    static constexpr int32_t kInlineCapacity = 256;

    void Grow();

    int32_t* m_Stack;
    int32_t m_Array[kInlineCapacity];
    int32_t m_Count;
    int32_t m_Capacity;
};
