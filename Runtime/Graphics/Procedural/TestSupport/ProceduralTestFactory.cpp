// The test-only processor and its worker.
#include "Runtime/Graphics/Procedural/TestSupport/ProceduralTestFactory.h"

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Procedural/ProceduralTexture.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Player/Loading/ProceduralLoading.h"

namespace
{
// The loading hooks capture nothing and look the processor up at the time of the call, so one must
// be installed for as long as they are in place.
void InstallHooks()
{
    ProceduralLoadingHooks loading;
    loading.addLoad = [] { GetSubstanceProcessor()->AddLoad(); };
    loading.isBusy = [] { return GetSubstanceProcessor()->IsBusy(); };
    loading.update = [](bool blocking) { GetSubstanceProcessor()->Update(blocking); };
    loading.waitForAll = [] { GetSubstanceProcessor()->WaitForAll(nullptr); };
    SetProceduralLoadingHooks(loading);
    GetTextureHooks().isProceduralTexture = [](const Texture& texture) { return texture.Is<ProceduralTexture>(); };
    GetTextureHooks().reloadProceduralMaterials = &ProceduralMaterial::ReloadAll;
}

void RemoveHooks()
{
    ResetProceduralLoadingHooks();
    GetTextureHooks().isProceduralTexture = nullptr;
    GetTextureHooks().reloadProceduralMaterials = nullptr;
}
} // namespace

ProceduralTestProcessor::ProceduralTestProcessor(bool withWorkerThread) : m_System(new SubstanceSystem())
{
    m_System->SetReady(1);
    SetSubstanceProcessor(m_System);
    InstallHooks();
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
        // Stopping comes before waiting: WorkerMain loops until RunWorkerBatch returns false, so a
        // wait with no stop could block for ever.
        m_System->StopWorker();
        Thread* thread = static_cast<Thread*>(m_Thread);
        thread->WaitForExit();
        delete thread;
    }
    // The hooks go first because they dereference the installed processor without a check; the
    // object itself is deleted last, once the worker has ended and nothing is installed.
    RemoveHooks();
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

// The step limit keeps a processor that stays busy from hanging the test. Idleness is read again
// after the loop, so finishing on the last allowed step still returns true, and a limit of 0 just
// reports the current state.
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
