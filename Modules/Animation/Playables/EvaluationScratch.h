#pragma once
// Where the passes of an animation tree take their temporaries (mixer sums, a layer's values below,
// a clip's sampled buffers): the scratch stack of the job that evaluates the tree, which the job
// opens with `EvaluationScratchScope`, so a frame's temporaries cost a pointer bump and go back
// together; outside such a job (a graph evaluated directly, tests) the temporary job heap.
#include "Modules/Animation/Motivra/Memory/Allocator.h"
#include "Modules/Animation/Motivra/Memory/ScratchStack.h"

// Makes the stack this thread's evaluation scratch until the scope ends, then rewinds it.
class EvaluationScratchScope
{
public:
    explicit EvaluationScratchScope(motivra::memory::ScratchStack& stack);
    ~EvaluationScratchScope();
    EvaluationScratchScope(const EvaluationScratchScope&) = delete;
    EvaluationScratchScope& operator=(const EvaluationScratchScope&) = delete;

private:
    motivra::memory::ScratchStack* m_Previous;
    motivra::memory::ScratchStackScope m_Rewind;
};

// One pass's temporaries: from the thread's scratch stack when a job opened one (given back when
// this ends), else from the heap (the creators' releasers give them back).
class EvaluationTemporaries
{
public:
    EvaluationTemporaries();
    ~EvaluationTemporaries();
    EvaluationTemporaries(const EvaluationTemporaries&) = delete;
    EvaluationTemporaries& operator=(const EvaluationTemporaries&) = delete;

    motivra::memory::Allocator& Get();
    bool FromScratch() const { return m_Stack != nullptr; }

private:
    motivra::memory::ScratchStack* m_Stack;
    motivra::memory::ScratchStack::Mark m_Mark{};
    motivra::memory::MotivraAllocator m_Heap;
};
