// The test-only processor and its worker.
#include "Runtime/Graphics/Procedural/TestSupport/ProceduralTestFactory.h"

#include "Runtime/Core/Threads/Thread.h"

ProceduralTestProcessor::ProceduralTestProcessor(bool withWorkerThread) : m_System(new SubstanceSystem())
{
    m_System->SetReady(1);
    SetSubstanceProcessor(m_System);
    if (withWorkerThread)
    {
        Thread* thread = new Thread();
        thread->SetName("SubstanceWorker");
        thread->Run(&WorkerMain, m_System);
        m_Thread = thread;
    }
}

ProceduralTestProcessor::~ProceduralTestProcessor()
{
    if (m_Thread != nullptr)
    {
        m_System->StopWorker();
        Thread* thread = static_cast<Thread*>(m_Thread);
        thread->WaitForExit();
        delete thread;
    }
    SetSubstanceProcessor(nullptr);
    delete m_System;
}

void* ProceduralTestProcessor::WorkerMain(void* processor)
{
    SubstanceSystem* system = static_cast<SubstanceSystem*>(processor);
    while (system->RunWorkerBatch())
    {
    }
    return nullptr;
}

bool ProceduralTestProcessor::RunHandedOverBatch()
{
    return m_System->TryRunHandedOverBatch();
}

bool ProceduralTestProcessor::RunUntilIdle(int maximumSteps)
{
    for (int step = 0; step < maximumSteps && m_System->IsBusy(); ++step)
    {
        m_System->Update(false);
        if (m_Thread == nullptr)
            RunHandedOverBatch();
        else
            Thread::Sleep(0.001);
    }
    return !m_System->IsBusy();
}
