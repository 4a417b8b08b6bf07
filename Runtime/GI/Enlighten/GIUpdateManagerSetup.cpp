// The number of "EnlightenWorker" threads and the (re)creation of the kit's update manager.
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"

// Derives the worker count from the CPU usage setting, tells when the update manager no longer
// matches its inputs, and rebuilds it. The rebuild takes all data out, shuts the old manager down,
// records the inputs it builds from, and adds the loaded data again.
int32_t EnlightenRuntimeManager::GetWorkerThreadCount(int32_t processorCount, int32_t cpuUsagePercent)
{
    float usage = float(cpuUsagePercent) / 100.0f;
    usage = usage < 0.0f ? 0.0f : usage > 1.0f ? 1.0f : usage;
    // Rounds down: 8 processors at 30 percent give 2.4, so 2 workers; at 10 percent 0.8 becomes 0
    // and is raised to 1.
    int32_t count = int32_t(float(processorCount) * usage);
    if (count > processorCount)
        count = processorCount;
    return count < 2 ? 1 : count;
}

bool EnlightenRuntimeManager::UpdateManagerNeedsRecreate() const
{
    GIRuntimeInputs inputs = Inputs();
    // Compares worker counts, not percentages: on 8 processors a change from 25 to 30 percent
    // keeps 2 workers and needs no rebuild.
    return GetWorkerThreadCount(m_ProcessorCount, inputs.realtimeGICPUUsage) != m_WorkerThreadCount ||
           m_UpdateManager == nullptr || inputs.lightmapsMode != m_LightmapsMode ||
           m_IrradianceFormat != m_BuiltIrradianceFormat;
}

void EnlightenRuntimeManager::CreateUpdateManager()
{
    RemoveEverything(false);
    if (m_UpdateManager != nullptr)
    {
        // Pending work is finished and the worker stopped before the manager goes away.
        m_UpdateManager->FlushAndWait();
        m_UpdateManager->StopWorker();
        m_UpdateManager->Release();
        m_UpdateManager = nullptr;
    }
    // A new kit holds no environment and no lights: both are sent again by the next frame step.
    m_EnvironmentHash = Hash128();
    m_LightSet.Clear();
    GIRuntimeInputs inputs = Inputs();
    m_LightmapsMode = inputs.lightmapsMode;
    m_BuiltIrradianceFormat = m_IrradianceFormat;
    m_WorkerThreadCount = GetWorkerThreadCount(m_ProcessorCount, inputs.realtimeGICPUUsage);

    Enlighten::UpdateManagerProperties properties;
    properties.m_IrradianceOutputFormat = IsIrradianceFormatHDR(m_IrradianceFormat) ? 5 : 6;
    properties.m_CubemapOutputFormat = 0;
    properties.m_OutputFormatByteOrder = 1;
    properties.m_SolveType = m_LightmapsMode == 1 ? 1 : 0;
    properties.m_SolveTypeSlices = 4;
    properties.m_StatsProfile = 0;
    properties.m_ThreadGroup = HLRTThreadGroup::Create(m_WorkerThreadCount);
    properties.m_WorkerThreadAffinity = -1;
    m_UpdateManager = HLRTManager::Create(properties);
    if (m_UpdateManager == nullptr)
    {
        // No manager exists to take the thread group, so it is released here. m_UpdateManager
        // stays null, which makes UpdateManagerNeedsRecreate keep answering true.
        if (properties.m_ThreadGroup != nullptr)
            properties.m_ThreadGroup->Release();
        return;
    }
    UpdateSolveParameters(true);
    ProbeSetLookup lookup(kMemTempAlloc);
    BuildLookup(lookup);
    ReAddLoadedData(lookup);
}
