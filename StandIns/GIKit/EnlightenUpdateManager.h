#pragma once
// The kit's multithreaded CPU update manager, recording instead of solving (see GeoKit.h). The main
// thread enqueues commands; one kit worker thread applies them in order and writes each applied
// command into the log. Systems, probe sets, lights and the environment are kept by GUID on the worker.
// Update() makes the worker hand one task per thread to the thread group (RunTasks) and count down
// the systems' pending updates; no lighting is computed. A system's output is written only when a test
// asks (CommitTestOutput): then the kit fills the system's output textures with the given texel and
// calls the system's UpdateOutputTextures, as a solve would.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Core/Threads/Thread.h"
#include "StandIns/GIKit/EnlightenOutput.h"
#include "StandIns/GIKit/GeoBlocks.h"

namespace Enlighten
{
// The worker object of the recording kit's tasks: each task step counts itself and notes the thread
// it ran on (by thread index, up to 64 threads).
struct TaskWorker
{
    std::atomic<int32_t> steps{0};
    pthread_t threads[64] = {};
};

struct UpdateManagerProperties
{
    int32_t m_IrradianceOutputFormat = 6;
    int32_t m_CubemapOutputFormat = 0;
    int32_t m_OutputFormatByteOrder = 0;
    int32_t m_SolveType = 0;
    int32_t m_SolveTypeSlices = 4;
    int32_t m_StatsProfile = 0;
    IThreadGroup* m_ThreadGroup = nullptr; // owned by the manager once built
    ITaskLimiter* m_Limiter = nullptr;
    void* m_ThreadCreationCommand = nullptr;
    int32_t m_WorkerThreadAffinity = -1;
    int32_t m_InputLightingPrecisionHint = 0;
    bool m_UseEntireProbeSetSolver = false;
    bool m_UseProbeSetLod = false;
};

struct SolveParameters
{
    int32_t m_Mode = 1;
    float m_IndirectOutputScale = 1.0f;
    float m_BounceScale = 0.9f;
    float m_TemporalCoherenceThreshold = 1.0f;
    float m_ProbeSampleScale = 0.0625f;
    float m_OutputScale = 1.0f;
    float m_OutputOffset = 0.0f;
    uint8_t m_Flags = 60;
};

enum LightType : int32_t
{
    kLightSpot = 0,
    kLightPoint = 1,
    kLightDirectional = 2,
};

struct LightRecord
{
    Geo::GeoGuid guid;
    int32_t type = 0;
    float position[3] = {};
    float direction[3] = {};
    float colour[4] = {};
    float range = 0.0f;
    float coneAngle = 0.0f;
    float innerConeAngle = 0.0f;
    const float* falloffTable = nullptr; // 16 floats, or null
};

// The outputs of one system (irradiance, directionality) and its pending result.
class SolutionSpace
{
public:
    bool HasPendingOutput() const { return m_Pending; }
    // Writes the pending texel through every output's updater and clears the pending flag.
    void CommitOutput();
    bool IsOutputValid(int32_t index) const { return index >= 0 && index < 2 && m_Valid[index]; }
    IGpuTexture* GetOutput(int32_t index) const { return index >= 0 && index < 2 ? m_Outputs[index] : nullptr; }
    int32_t GetFormatCode() const { return m_FormatCode; }

private:
    friend class MultithreadCpuUpdateManager;
    IGpuTexture* m_Outputs[2] = {};
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_FormatCode = 0;
    bool m_Pending = false;
    bool m_Valid[2] = {};
    uint32_t m_PendingTexel = 0;
};

class CpuSystem
{
public:
    CpuSystem(const Geo::GeoGuid& guid, const RadSystemCore* core) : m_Guid(guid), m_Core(core) {}
    virtual ~CpuSystem() = default;
    // Called on the kit's worker after a solve wrote output.
    virtual void UpdateOutputTextures() {}

    const Geo::GeoGuid& GetGuid() const { return m_Guid; }
    const RadSystemCore* GetCore() const { return m_Core; }
    SolutionSpace* GetSolutionSpace(int32_t index) const { return index == 0 ? m_SolutionSpace : nullptr; }
    // Updates still wanted; the update step counts it down.
    int32_t GetPendingUpdateCount() const { return m_PendingUpdates.load(); }
    void SetPendingUpdateCount(int32_t count) { m_PendingUpdates.store(count); }
    // The stand-in keeps no input lighting buffer; the validity check passes for a missing one.
    const void* GetInputLightingBuffer() const { return nullptr; }

private:
    friend class MultithreadCpuUpdateManager;
    Geo::GeoGuid m_Guid;
    const RadSystemCore* m_Core;
    SolutionSpace* m_SolutionSpace = nullptr;
    std::atomic<int32_t> m_PendingUpdates{0};
};

struct ProbeSet
{
    Geo::GeoGuid guid;
    const RadProbeSetCore* core = nullptr;
    const void* positions = nullptr;
    int32_t shOrder = 0;
    void* output = nullptr;
    uint32_t outputBytes = 0;
    std::atomic<int32_t> updateCounter{0};
};

class MultithreadCpuUpdateManager
{
public:
    // Takes the thread group of the properties; starts the kit's worker thread.
    explicit MultithreadCpuUpdateManager(const UpdateManagerProperties& properties);
    virtual ~MultithreadCpuUpdateManager();
    MultithreadCpuUpdateManager(const MultithreadCpuUpdateManager&) = delete;
    MultithreadCpuUpdateManager& operator=(const MultithreadCpuUpdateManager&) = delete;

    virtual void Release();
    // One update step of every system, probe set and the environment, applied on the worker.
    virtual void Update();
    // The factory of system objects; subclasses make their own kind. Null on failure.
    virtual CpuSystem* CreateSystem(const Geo::GeoGuid& guid, const RadSystemCore* core);

    // Systems. Allocation runs on the calling thread; add, remove and the parameters are commands.
    CpuSystem* AllocateSystem(const RadSystemCore* core);
    // False (and the kit keeps nothing) for a null system or a GUID already added.
    bool AddSystem(CpuSystem* system);
    // Frees a system object that was never added.
    void ReleaseSystem(CpuSystem* system) { DeleteSystemOnWorker(system); }
    void RemoveSystem(const Geo::GeoGuid& guid);
    SolutionSpace* AllocateSystemSolutionSpace(const RadSystemCore* core, IGpuTexture* const* outputs, int32_t count,
                                               int32_t formatCode);
    void SetSystemSolutionSpace(CpuSystem* system, SolutionSpace* space);
    void ReleaseSystemSolutionSpaces(SolutionSpace* const* spaces, int32_t count);
    void SetSystemEnvironment(const Geo::GeoGuid& system, const Geo::GeoGuid& environment);
    // The system's albedo and emissive buffers (and an optional transparency buffer) for its next solves.
    void SetSystemAlbedoData(const Geo::GeoGuid& system, const void* albedo, const void* emissive,
                             const void* transparency, uint32_t flags);

    // Probe sets.
    ProbeSet* AllocateProbeSet(const RadProbeSetCore* core, const void* positions, int32_t shOrder, void* output,
                               uint32_t outputBytes);
    bool AddProbeSet(ProbeSet* probeSet);
    void RemoveProbeSet(const Geo::GeoGuid& guid);
    // Frees a probe set that was never added.
    void ReleaseProbeSet(ProbeSet* probeSet);
    int32_t GetProbeSetUpdateCounter(const ProbeSet* probeSet) const { return probeSet->updateCounter.load(); }
    void SetProbeSetEnvironment(const Geo::GeoGuid& probeSet, const Geo::GeoGuid& environment);

    // Lights and the environment.
    void UpdateLight(const LightRecord& light);
    void RemoveLight(const Geo::GeoGuid& guid);
    void UpdateEnvironment(const Geo::GeoGuid& guid, int32_t resolution, const float* faces);
    void RemoveEnvironment(const Geo::GeoGuid& guid);

    // Per frame.
    void SetSolveParameters(const SolveParameters& parameters);
    void UpdateEverything(int32_t flags);
    void EnqueueWorkerCommand();
    // True while commands wait or run on the worker.
    bool IsWorkerBusy() const;
    bool IsSystemRegistered(const Geo::GeoGuid& guid) const;
    // Returns once every command enqueued before it was applied.
    void FlushAndWait();
    void StopWorker();

    // Test hooks of the recording kit.
    void CommitTestOutput(const Geo::GeoGuid& system, uint32_t texel, bool valid = true);
    void CommitTestProbeOutput(const Geo::GeoGuid& probeSet, float value);
    std::vector<std::string> GetLog() const;
    size_t GetRegisteredSystemCount() const;
    size_t GetRegisteredProbeSetCount() const;
    size_t GetLightCount() const;
    bool HasEnvironment() const;
    int32_t GetThreadCount() const { return m_ThreadCount; }
    const UpdateManagerProperties& GetProperties() const { return m_Properties; }

private:
    void Enqueue(std::function<void()> command);
    void Record(std::string text);
    static void* WorkerEntry(void* self);
    void WorkerLoop();
    void RunUpdateOnWorker();
    void DeleteSystemOnWorker(CpuSystem* system);

    UpdateManagerProperties m_Properties;
    int32_t m_ThreadCount = 1;
    Thread m_Worker;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<std::function<void()>> m_Queue;
    bool m_Running = false;
    bool m_Stopping = false;
    bool m_Stopped = false;
    std::vector<std::string> m_Log;

    // Worker-side state (read by the queries under the mutex).
    std::map<Geo::GeoGuid, CpuSystem*> m_Systems;
    std::map<Geo::GeoGuid, ProbeSet*> m_ProbeSets;
    std::map<Geo::GeoGuid, LightRecord> m_Lights;
    bool m_HasEnvironment = false;
    // Main-thread view of what has been added, so that a second add of one GUID is refused.
    std::map<Geo::GeoGuid, bool> m_AddedSystems;
    std::map<Geo::GeoGuid, bool> m_AddedProbeSets;
};
} // namespace Enlighten
