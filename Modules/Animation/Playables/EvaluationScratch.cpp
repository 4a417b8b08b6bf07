// The thread's evaluation scratch: a pointer that the evaluating job sets for its duration.
#include "Modules/Animation/Playables/EvaluationScratch.h"

namespace
{
// One pointer per thread, so jobs on different threads never see each other's stack.
thread_local motivra::memory::ScratchStack* t_Scratch = nullptr;
}

EvaluationScratchScope::EvaluationScratchScope(motivra::memory::ScratchStack& stack)
    : m_Previous(t_Scratch), m_Rewind(stack)
{
    t_Scratch = &stack;
}

EvaluationScratchScope::~EvaluationScratchScope()
{
    // The body runs before m_Rewind is destroyed, so the outer scratch is current again before
    // this stack is rewound.
    t_Scratch = m_Previous;
}

EvaluationTemporaries::EvaluationTemporaries() : m_Stack(t_Scratch), m_Heap(kMemTempJobAlloc)
{
    // Nested passes must end in reverse order, since each rewinds to its own mark.
    if (m_Stack != nullptr)
        m_Mark = m_Stack->GetMark();
}

EvaluationTemporaries::~EvaluationTemporaries()
{
    if (m_Stack != nullptr)
        m_Stack->Rewind(m_Mark);
}

motivra::memory::Allocator& EvaluationTemporaries::Get()
{
    if (m_Stack != nullptr)
        return *m_Stack;
    return m_Heap;
}
