// Heap growth of the traversal stack.
#include "Modules/Physics2D/Solver/Common/b2GrowableStack.h"

#include <cstring>

#include "Modules/Physics2D/Solver/Common/b2Settings.h"

// Doubles the stack's storage on the heap, and releases the current heap array at destruction,
// never the in-object one.
b2GrowableStack::~b2GrowableStack()
{
    if (m_Stack != m_Array)
        b2Free(m_Stack);
}

void b2GrowableStack::Grow()
{
    int32_t* old = m_Stack;
    m_Capacity *= 2;
    m_Stack = static_cast<int32_t*>(b2Alloc(m_Capacity * static_cast<int32_t>(sizeof(int32_t))));
    memcpy(m_Stack, old, m_Count * sizeof(int32_t));
    // False on the first growth, 256 to 512.
    if (old != m_Array)
        b2Free(old);
}
