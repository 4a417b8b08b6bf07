#pragma once
// Tests only (the player makes no processor): a processor installed for the entry points to find,
// ready to generate, with its worker on a thread of its own or run by the test on its own thread.
// It also fills the seams only tests fill: loading's processor hooks and the texture hooks that
// tell procedural textures and reload procedural materials.
#include "Runtime/Graphics/Procedural/SubstanceSystem.h"

class ProceduralTestProcessor
{
public:
    // withWorkerThread false: the test runs each handed-over batch itself (RunHandedOverBatch).
    explicit ProceduralTestProcessor(bool withWorkerThread);
    ~ProceduralTestProcessor();
    ProceduralTestProcessor(const ProceduralTestProcessor&) = delete;
    ProceduralTestProcessor& operator=(const ProceduralTestProcessor&) = delete;

    SubstanceSystem& System() { return *m_System; }
    // Without a worker thread: Update, then the batch it handed over (if any), until idle or the
    // step limit; true when idle.
    bool RunUntilIdle(int maximumSteps = 1000);
    // Runs the batch the last Update handed over; false when none was.
    bool RunHandedOverBatch();

private:
    static void* WorkerMain(void* processor);

    SubstanceSystem* m_System;
    void* m_Thread = nullptr;
};
