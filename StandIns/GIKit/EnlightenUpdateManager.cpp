// The recording update manager: one worker thread applying commands in order (see the header).
#include "StandIns/GIKit/EnlightenUpdateManager.h"

#include <cstdio>
#include <cstring>

#include "StandIns/GIKit/GeoMemory.h"

namespace Enlighten
{
namespace
{
// Carries out update manager calls by queueing them as commands that one worker thread runs in
// order, each normally leaving a line in a log. Public methods check their arguments on the
// calling thread and enqueue a lambda; the worker then changes the registered systems, probe sets,
// lights and environment flag. One mutex guards the queue, the log and those registries, and
// commands take it themselves, so they run with it released. Objects are allocated by the caller,
// handed over by an add call, and deleted on the worker after removal or by the destructor.
// Callers that need to see the effect of a call must wait with FlushAndWait first.
std::string GuidText(const Geo::GeoGuid& guid)
{
    char text[40];
    // Each half is padded to 16 digits, so the text has a fixed 32 characters and fits the buffer
    // with its terminator. A=1 and B=255 give fifteen zeros and a 1, then fourteen zeros and ff.
    snprintf(text, sizeof(text), "%016llx%016llx", (unsigned long long)guid.A, (unsigned long long)guid.B);
    return text;
}
} // namespace

// Stands in for a slice of solver work: it notes which thread ran the slice and counts it.
// Returning false tells the caller that no work remains, so one call finishes a task.
bool ExecuteTaskStep(void* worker, int32_t threadIndex)
{
    TaskWorker* record = static_cast<TaskWorker*>(worker);
    if (record == nullptr)
        return false;
    // Indices outside the 64 slots are not noted, but their step is still counted below.
    if (threadIndex >= 0 && threadIndex < 64)
        record->threads[threadIndex] = Thread::GetCurrentThreadID();
    record->steps.fetch_add(1);
    return false;
}

// Fills both output textures with the pending texel. An output without an updater or destination
// is skipped, and the pending flag is cleared even when nothing could be written.
void SolutionSpace::CommitOutput()
{
    if (!m_Pending)
        return;
    for (int32_t i = 0; i < 2; ++i)
    {
        IGpuTextureUpdater* updater = m_Outputs[i] ? m_Outputs[i]->GetUpdater() : nullptr;
        uint8_t* destination = updater ? static_cast<uint8_t*>(updater->GetDestination()) : nullptr;
        if (destination == nullptr)
            continue;
        updater->BeginUpdate();
        int32_t pitch = updater->GetRowPitch();
        for (int32_t y = 0; y < m_Height; ++y)
        {
            // Rows are placed by the updater's pitch, which may be larger than width times 4. With
            // a pitch of 64, texel x=3, y=2 starts at byte 2*64 + 3*4 = 140.
            uint8_t* row = destination + size_t(y) * size_t(pitch);
            for (int32_t x = 0; x < m_Width; ++x)
                memcpy(row + size_t(x) * 4, &m_PendingTexel, 4);
        }
        updater->EndUpdate();
    }
    m_Pending = false;
}

MultithreadCpuUpdateManager::MultithreadCpuUpdateManager(const UpdateManagerProperties& properties)
    : m_Properties(properties)
{
    if (m_Properties.m_ThreadGroup != nullptr)
    {
        m_ThreadCount = m_Properties.m_ThreadGroup->GetNumThreads();
        // The solver threads start with the kit's worker, from the thread that builds the manager.
        m_Properties.m_ThreadGroup->StartThreads();
    }
    // Set before the thread starts, because StopWorker returns at once while this is false and
    // would then not join the worker.
    m_Running = true;
    m_Worker.SetName("GIKitWorker");
    m_Worker.Run(&MultithreadCpuUpdateManager::WorkerEntry, this);
}

// The order matters: the worker is joined first, after it has drained the queue, so no command can
// touch the registries while they are emptied here without the lock. The thread group is released
// last, once its threads have been stopped.
MultithreadCpuUpdateManager::~MultithreadCpuUpdateManager()
{
    StopWorker();
    for (auto& entry : m_Systems)
        DeleteSystemOnWorker(entry.second);
    m_Systems.clear();
    for (auto& entry : m_ProbeSets)
        Geo::GeoDelete(entry.second, "ProbeSet");
    m_ProbeSets.clear();
    if (m_Properties.m_ThreadGroup != nullptr)
        m_Properties.m_ThreadGroup->Release();
    m_Properties.m_ThreadGroup = nullptr;
}

// Deletes the manager itself, so the pointer must not be used afterwards. The call blocks until
// the commands already queued have run.
void MultithreadCpuUpdateManager::Release()
{
    Geo::GeoDelete(this, "MultithreadCpuUpdateManager");
}

void* MultithreadCpuUpdateManager::WorkerEntry(void* self)
{
    static_cast<MultithreadCpuUpdateManager*>(self)->WorkerLoop();
    return nullptr;
}

// Runs commands one at a time in the order they were queued. A stop request ends the loop once the
// queue is empty, so commands accepted before the stop still run.
void MultithreadCpuUpdateManager::WorkerLoop()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Wake.wait(lock, [this] { return !m_Queue.empty() || m_Stopping; });
        if (m_Queue.empty() && m_Stopping)
            break;
        // The function is moved out but its entry stays at the front while it runs. This keeps the
        // queue non-empty, so IsWorkerBusy and FlushAndWait also count the command in progress.
        std::function<void()> command = std::move(m_Queue.front());
        // Commands lock the same mutex, directly or through Record, and it is not recursive;
        // holding it here would deadlock. It also lets other threads queue commands meanwhile.
        lock.unlock();
        command();
        lock.lock();
        // Other threads append at the back, so the front is still the entry of the command that
        // just finished.
        m_Queue.pop_front();
        if (m_Queue.empty())
            m_Idle.notify_all();
    }
}

// Commands that arrive once stopping has begun are dropped without notice to the caller. The check
// shares the lock with StopWorker, so a command is either queued before the stop and run, or not
// queued at all.
void MultithreadCpuUpdateManager::Enqueue(std::function<void()> command)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Stopped || m_Stopping)
        return;
    m_Queue.push_back(std::move(command));
    m_Wake.notify_one();
}

// Takes the mutex itself, so callers must have left their own locked scope first.
void MultithreadCpuUpdateManager::Record(std::string text)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Log.push_back(std::move(text));
}

void MultithreadCpuUpdateManager::Update()
{
    Enqueue([this] { RunUpdateOnWorker(); });
}

void MultithreadCpuUpdateManager::RunUpdateOnWorker()
{
    // One record on this stack is shared by every task. RunTasks must therefore not return before
    // all threads are done with it.
    TaskWorker worker;
    // A thread count of zero or less still hands the group one task.
    int32_t threads = m_ThreadCount > 0 ? m_ThreadCount : 1;
    if (m_Properties.m_ThreadGroup != nullptr)
    {
        std::vector<ThreadTask> tasks;
        tasks.resize(size_t(threads));
        for (int32_t i = 0; i < threads; ++i)
            tasks[size_t(i)] = ThreadTask{&worker, m_Properties.m_Limiter, i};
        m_Properties.m_ThreadGroup->RunTasks(tasks.data());
    }
    // Read without the mutex, because the commands that add or remove map entries run on this same
    // thread.
    for (auto& entry : m_Systems)
    {
        // Each update uses up one pending count and stops at zero: a system at 2 goes to 1, then
        // 0, and stays there.
        int32_t pending = entry.second->GetPendingUpdateCount();
        if (pending > 0)
            entry.second->SetPendingUpdateCount(pending - 1);
    }
    // Without a thread group no task runs, and the line ends in tasks=0.
    Record("Update systems=" + std::to_string(m_Systems.size()) + " probeSets=" + std::to_string(m_ProbeSets.size()) +
           " tasks=" + std::to_string(worker.steps.load()));
}

CpuSystem* MultithreadCpuUpdateManager::CreateSystem(const Geo::GeoGuid& guid, const RadSystemCore* core)
{
    return Geo::GeoNew<CpuSystem>("CpuSystem", guid, core);
}

// Runs the destructor by hand and then returns the memory to the aligned allocator; null is
// ignored. The destructor of the manager also uses it, on its own thread, after the worker has
// exited.
void MultithreadCpuUpdateManager::DeleteSystemOnWorker(CpuSystem* system)
{
    if (system == nullptr)
        return;
    system->~CpuSystem();
    Geo::AlignedFree(system, "CpuSystem");
}

// The new system takes its guid from the core but is not registered; it becomes known to the
// worker through AddSystem.
CpuSystem* MultithreadCpuUpdateManager::AllocateSystem(const RadSystemCore* core)
{
    if (core == nullptr)
        return nullptr;
    return CreateSystem(core->guid, core);
}

// Refuses null and a guid that is already added. After a successful add the manager deletes the
// system, either on RemoveSystem or in its destructor.
bool MultithreadCpuUpdateManager::AddSystem(CpuSystem* system)
{
    if (system == nullptr || m_AddedSystems.count(system->GetGuid()) != 0)
        return false;
    // This map follows the caller's view and changes at once, while m_Systems changes when the
    // worker gets there. A second add is thus refused even if the first is still queued. It is
    // used without the mutex, so add and remove calls must not overlap between threads.
    m_AddedSystems[system->GetGuid()] = true;
    Enqueue(
        [this, system]
        {
            {
                // The inner scope ends the lock before Record, which takes the same mutex.
                std::lock_guard<std::mutex> lock(m_Mutex);
                m_Systems[system->GetGuid()] = system;
            }
            Record("AddSystem " + GuidText(system->GetGuid()));
        });
    return true;
}

void MultithreadCpuUpdateManager::RemoveSystem(const Geo::GeoGuid& guid)
{
    // Frees the guid for the caller immediately. A new system with the same guid may be added
    // right away, because queue order makes this removal run before that add.
    m_AddedSystems.erase(guid);
    Enqueue(
        [this, guid]
        {
            CpuSystem* system = nullptr;
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                auto found = m_Systems.find(guid);
                if (found != m_Systems.end())
                {
                    system = found->second;
                    m_Systems.erase(found);
                }
            }
            // Removing a guid that is not registered deletes nothing but still leaves a line,
            // marked as unknown.
            Record("RemoveSystem " + GuidText(guid) + (system ? "" : " (unknown)"));
            DeleteSystemOnWorker(system);
        });
}

// Takes zero to two outputs and the texture size from the core; a null core or another count gives
// null. The outputs are kept as pointers and released together with the space in
// ReleaseSystemSolutionSpaces.
SolutionSpace* MultithreadCpuUpdateManager::AllocateSystemSolutionSpace(const RadSystemCore* core,
                                                                        IGpuTexture* const* outputs, int32_t count,
                                                                        int32_t formatCode)
{
    if (core == nullptr || count < 0 || count > 2)
        return nullptr;
    SolutionSpace* space = Geo::GeoNew<SolutionSpace>("SolutionSpace");
    if (space == nullptr)
        return nullptr;
    for (int32_t i = 0; i < count; ++i)
        space->m_Outputs[i] = outputs[i];
    space->m_Width = core->width;
    space->m_Height = core->height;
    space->m_FormatCode = formatCode;
    return space;
}

void MultithreadCpuUpdateManager::SetSystemSolutionSpace(CpuSystem* system, SolutionSpace* space)
{
    if (system == nullptr)
        return;
    Geo::GeoGuid guid = system->GetGuid();
    // The raw pointers are used later on the worker, so both objects must still exist when the
    // command runs. Call this before queueing the system's removal or the release of the space.
    Enqueue(
        [this, system, space, guid]
        {
            system->m_SolutionSpace = space;
            // Passing null detaches the current space and is logged as format=-1.
            Record("SetSolutionSpace " + GuidText(guid) +
                   " format=" + std::to_string(space ? space->m_FormatCode : -1));
        });
}

void MultithreadCpuUpdateManager::ReleaseSystemSolutionSpaces(SolutionSpace* const* spaces, int32_t count)
{
    // Copies the pointers, so the caller's array may go away before the worker runs.
    std::vector<SolutionSpace*> list(spaces, spaces + count);
    Enqueue(
        [this, list]
        {
            for (SolutionSpace* space : list)
            {
                if (space == nullptr)
                    continue;
                {
                    std::lock_guard<std::mutex> lock(m_Mutex);
                    // Systems that still use the space are detached before it is deleted;
                    // otherwise a later commit would follow a dangling pointer.
                    for (auto& entry : m_Systems)
                        if (entry.second->m_SolutionSpace == space)
                            entry.second->m_SolutionSpace = nullptr;
                }
                for (IGpuTexture* output : space->m_Outputs)
                    if (output != nullptr)
                        output->Release();
                Geo::GeoDelete(space, "SolutionSpace");
            }
            // The logged number is the size of the passed list, with null entries counted: one
            // space and one null give 2.
            Record("ReleaseSolutionSpaces " + std::to_string(list.size()));
        });
}

void MultithreadCpuUpdateManager::SetSystemEnvironment(const Geo::GeoGuid& system, const Geo::GeoGuid& environment)
{
    Enqueue([this, system, environment]
            { Record("SetParameter " + GuidText(system) + " environment=" + GuidText(environment)); });
}

void MultithreadCpuUpdateManager::SetSystemAlbedoData(const Geo::GeoGuid& system, const void* albedo,
                                                      const void* emissive, const void* transparency, uint32_t flags)
{
    // The pointers are reduced to yes or no on the calling thread, so the worker does not touch
    // the buffers. With albedo and emissive set, no transparency and flags 3, the line is the guid
    // followed by flags=3.
    const bool complete = albedo != nullptr && emissive != nullptr;
    const bool transparent = transparency != nullptr;
    Enqueue(
        [this, system, complete, transparent, flags]
        {
            Record("SetAlbedoData " + GuidText(system) + (complete ? "" : " incomplete") +
                   (transparent ? " transparency" : "") + " flags=" + std::to_string(flags));
        });
}

// Keeps the core, positions and output as pointers without copying, so those buffers must live as
// long as the set. The worker writes to the output in CommitTestProbeOutput.
ProbeSet* MultithreadCpuUpdateManager::AllocateProbeSet(const RadProbeSetCore* core, const void* positions,
                                                        int32_t shOrder, void* output, uint32_t outputBytes)
{
    if (core == nullptr)
        return nullptr;
    ProbeSet* probeSet = Geo::GeoNew<ProbeSet>("ProbeSet");
    if (probeSet == nullptr)
        return nullptr;
    probeSet->guid = core->guid;
    probeSet->core = core;
    probeSet->positions = positions;
    probeSet->shOrder = shOrder;
    probeSet->output = output;
    probeSet->outputBytes = outputBytes;
    return probeSet;
}

// Follows the same scheme as AddSystem: duplicates are refused on the caller's side at once, and
// registration follows on the worker.
bool MultithreadCpuUpdateManager::AddProbeSet(ProbeSet* probeSet)
{
    if (probeSet == nullptr || m_AddedProbeSets.count(probeSet->guid) != 0)
        return false;
    m_AddedProbeSets[probeSet->guid] = true;
    Enqueue(
        [this, probeSet]
        {
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                m_ProbeSets[probeSet->guid] = probeSet;
            }
            Record("AddProbeSet " + GuidText(probeSet->guid) + " bytes=" + std::to_string(probeSet->outputBytes));
        });
    return true;
}

void MultithreadCpuUpdateManager::RemoveProbeSet(const Geo::GeoGuid& guid)
{
    m_AddedProbeSets.erase(guid);
    Enqueue(
        [this, guid]
        {
            ProbeSet* probeSet = nullptr;
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                auto found = m_ProbeSets.find(guid);
                if (found != m_ProbeSets.end())
                {
                    probeSet = found->second;
                    m_ProbeSets.erase(found);
                }
            }
            Record("RemoveProbeSet " + GuidText(guid) + (probeSet ? "" : " (unknown)"));
            // Deleted on the worker, after the commands queued before this one that may still use
            // the set.
            Geo::GeoDelete(probeSet, "ProbeSet");
        });
}

// Deletes at once on the calling thread, past the queue. It is for sets that were not added; a
// registered one would stay in the map as a dangling pointer and must go through RemoveProbeSet.
void MultithreadCpuUpdateManager::ReleaseProbeSet(ProbeSet* probeSet)
{
    Geo::GeoDelete(probeSet, "ProbeSet");
}

void MultithreadCpuUpdateManager::SetProbeSetEnvironment(const Geo::GeoGuid& probeSet, const Geo::GeoGuid& environment)
{
    Enqueue([this, probeSet, environment]
            { Record("SetParameter " + GuidText(probeSet) + " environment=" + GuidText(environment)); });
}

void MultithreadCpuUpdateManager::UpdateLight(const LightRecord& light)
{
    // The light is captured by value, so the caller may change or drop its record right after the
    // call. A light with a known guid replaces the earlier one.
    Enqueue(
        [this, light]
        {
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                m_Lights[light.guid] = light;
            }
            Record("UpdateLight " + GuidText(light.guid) + " type=" + std::to_string(light.type));
        });
}

void MultithreadCpuUpdateManager::RemoveLight(const Geo::GeoGuid& guid)
{
    Enqueue(
        [this, guid]
        {
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                m_Lights.erase(guid);
            }
            // Logged even when no light had this guid, since erasing an absent key does nothing.
            Record("RemoveLight " + GuidText(guid));
        });
}

// The pixel data parameter has no name and is not read; just the guid and resolution reach the
// log.
void MultithreadCpuUpdateManager::UpdateEnvironment(const Geo::GeoGuid& guid, int32_t resolution, const float*)
{
    Enqueue(
        [this, guid, resolution]
        {
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                // A single flag is kept, not a list of guids, so HasEnvironment tells whether the
                // last environment command was an update or a removal.
                m_HasEnvironment = true;
            }
            Record("UpdateEnvironment " + GuidText(guid) + " resolution=" + std::to_string(resolution));
        });
}

void MultithreadCpuUpdateManager::RemoveEnvironment(const Geo::GeoGuid& guid)
{
    Enqueue(
        [this, guid]
        {
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                m_HasEnvironment = false;
            }
            Record("RemoveEnvironment " + GuidText(guid));
        });
}

void MultithreadCpuUpdateManager::SetSolveParameters(const SolveParameters& parameters)
{
    Enqueue(
        [this, parameters]
        {
            char text[160];
            snprintf(text, sizeof(text), "SolveParameters mode=%d indirect=%g bounce=%g coherence=%g",
                     parameters.m_Mode, double(parameters.m_IndirectOutputScale), double(parameters.m_BounceScale),
                     double(parameters.m_TemporalCoherenceThreshold));
            Record(text);
        });
}

void MultithreadCpuUpdateManager::UpdateEverything(int32_t flags)
{
    Enqueue(
        [this, flags]
        {
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                // Gives each registered system one pending update, which the next Update command
                // counts down to 0. Systems whose add is queued after this command are not
                // affected.
                for (auto& entry : m_Systems)
                    entry.second->SetPendingUpdateCount(1);
            }
            Record("UpdateEverything " + std::to_string(flags));
        });
}

void MultithreadCpuUpdateManager::EnqueueWorkerCommand()
{
    Enqueue([this] { Record("WorkerCommand"); });
}

// Also true while the last command is still running, because its entry leaves the queue after it
// has finished.
bool MultithreadCpuUpdateManager::IsWorkerBusy() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return !m_Queue.empty();
}

// Answers from the worker's map, so it can still be false just after AddSystem returned true,
// until that command has run.
bool MultithreadCpuUpdateManager::IsSystemRegistered(const Geo::GeoGuid& guid) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Systems.count(guid) != 0;
}

// Blocks until the queue is empty or the worker has stopped. It must not be called from a command,
// whose own entry would keep the queue from ever becoming empty.
void MultithreadCpuUpdateManager::FlushAndWait()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Idle.wait(lock, [this] { return m_Queue.empty() || m_Stopped; });
}

void MultithreadCpuUpdateManager::StopWorker()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Makes a repeated call return at once, for example when the destructor follows an
        // explicit stop.
        if (!m_Running)
            return;
        m_Stopping = true;
        m_Wake.notify_all();
    }
    // Waits with the mutex released, because the worker needs it to run the remaining commands and
    // to see the stop flag.
    m_Worker.WaitForExit();
    // The solver threads stop once the worker that hands them tasks has.
    if (m_Properties.m_ThreadGroup != nullptr)
        m_Properties.m_ThreadGroup->StopThreads();
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Running = false;
    m_Stopped = true;
    // Wakes threads in FlushAndWait, whose condition also accepts a stopped worker.
    m_Idle.notify_all();
}

// Stands in for a solved result: it marks the system's solution space pending with one texel value
// and has the system update its textures. An unknown system or one without a space is logged as
// such and nothing is written.
void MultithreadCpuUpdateManager::CommitTestOutput(const Geo::GeoGuid& guid, uint32_t texel, bool valid)
{
    Enqueue(
        [this, guid, texel, valid]
        {
            CpuSystem* system = nullptr;
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                auto found = m_Systems.find(guid);
                // The pointer is used after the lock is released; systems are deleted on this same
                // thread, so none can vanish during the command.
                system = found != m_Systems.end() ? found->second : nullptr;
            }
            if (system == nullptr || system->m_SolutionSpace == nullptr)
            {
                Record("CommitTestOutput " + GuidText(guid) + " (no solution space)");
                return;
            }
            SolutionSpace* space = system->m_SolutionSpace;
            space->m_Pending = true;
            space->m_PendingTexel = texel;
            space->m_Valid[0] = space->m_Valid[1] = valid;
            system->UpdateOutputTextures();
            Record("CommitTestOutput " + GuidText(guid));
        });
}

// Fills the probe output with one value and raises the update counter. An unknown guid leaves no
// log line.
void MultithreadCpuUpdateManager::CommitTestProbeOutput(const Geo::GeoGuid& guid, float value)
{
    Enqueue(
        [this, guid, value]
        {
            ProbeSet* probeSet = nullptr;
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                auto found = m_ProbeSets.find(guid);
                probeSet = found != m_ProbeSets.end() ? found->second : nullptr;
            }
            if (probeSet == nullptr)
                return;
            float* out = static_cast<float*>(probeSet->output);
            // The byte size is divided by four to count floats, so 110 bytes give 27 values and
            // the last 2 bytes stay untouched. A null output skips the loop, yet the counter still
            // rises.
            for (uint32_t i = 0; out != nullptr && i < probeSet->outputBytes / 4; ++i)
                out[i] = value;
            probeSet->updateCounter.fetch_add(1);
            Record("CommitTestProbeOutput " + GuidText(guid));
        });
}

// Returns a copy, so the caller can go through the lines while the worker appends more.
std::vector<std::string> MultithreadCpuUpdateManager::GetLog() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Log;
}

size_t MultithreadCpuUpdateManager::GetRegisteredSystemCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Systems.size();
}

size_t MultithreadCpuUpdateManager::GetRegisteredProbeSetCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_ProbeSets.size();
}

size_t MultithreadCpuUpdateManager::GetLightCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Lights.size();
}

bool MultithreadCpuUpdateManager::HasEnvironment() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_HasEnvironment;
}
} // namespace Enlighten
