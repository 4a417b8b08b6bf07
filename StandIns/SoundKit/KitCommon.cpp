// The kit's process-wide parts: memory callbacks, debug level, error texts, platform settings, and
// the test controls (injected failures, simulated drivers).
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "StandIns/SoundKit/KitInternal.h"

namespace FMOD::kit
{
namespace
{
struct MemoryCallbacks
{
    FMOD_MEMORY_ALLOCCALLBACK alloc = nullptr;
    FMOD_MEMORY_REALLOCCALLBACK realloc = nullptr;
    FMOD_MEMORY_FREECALLBACK free = nullptr;
    FMOD_MEMORY_TYPE mask = 0;
};

// The first skip calls pass, then count calls return the result.
struct Fault
{
    FMOD_RESULT result;
    int count;
    int skip;
};

// State shared by the whole process and guarded by its one lock. The two atomics below stay
// outside it so that they can be read without locking.
struct ProcessState
{
    std::mutex lock;
    MemoryCallbacks memory;
    FMOD_DEBUGLEVEL debugLevel = FMOD_DEBUG_LEVEL_NONE;
    PlatformSettings platform;
    // The settings hold only a bare pointer, so the text is owned here and platform.fileOutputPath
    // is kept null.
    std::string fileOutputPath;
    std::map<std::string, Fault> faults;
    std::vector<SimulatedDriver> drivers;
    bool simulateDrivers = false;
    std::map<std::string, std::pair<float, float>> arguments;
};

// A static local is built on first use, in a thread-safe way, so the state is ready even for calls
// made during static initialization.
ProcessState& Process()
{
    static ProcessState state;
    return state;
}

// Lets calls skip the lock while no failure has been set. It stays true after the last fault is
// used up, until Testing_Reset.
std::atomic<bool> s_FaultsArmed{false};
std::atomic<bool> s_OpensHeld{false};
} // namespace

bool Testing_OpensHeld()
{
    return s_OpensHeld.load();
}

// Keeps just the latest pair for a call name; an earlier one is overwritten.
void RecordArguments(const char* call, float first, float second)
{
    ProcessState& process = Process();
    std::lock_guard<std::mutex> guard(process.lock);
    process.arguments[call] = {first, second};
}

// With skip 1 and count 2, the first call passes, the second and third return the result, and the
// fourth passes because the entry is gone.
FMOD_RESULT InjectedFault(const char* call)
{
    // Relaxed order is enough, as the flag only decides whether to look; the map itself is read
    // under the lock.
    if (!s_FaultsArmed.load(std::memory_order_relaxed))
        return FMOD_OK;
    ProcessState& process = Process();
    std::lock_guard<std::mutex> guard(process.lock);
    auto found = process.faults.find(call);
    if (found == process.faults.end())
        return FMOD_OK;
    Fault& fault = found->second;
    if (fault.skip > 0)
    {
        --fault.skip;
        return FMOD_OK;
    }
    // Copied out first, because the erase below destroys the entry that fault refers to.
    FMOD_RESULT result = fault.result;
    // The count drops before the test, so a count of zero or less still fails one call.
    if (--fault.count <= 0)
        process.faults.erase(found);
    return result;
}

void* Allocate(size_t size, FMOD_MEMORY_TYPE type)
{
    // The callbacks are copied and the lock released before one is called. The mutex is not
    // recursive, so a callback that came back into the kit would otherwise deadlock.
    MemoryCallbacks memory;
    {
        ProcessState& process = Process();
        std::lock_guard<std::mutex> guard(process.lock);
        memory = process.memory;
    }
    // The user's callback serves a type only if the mask contains all of that type's bits. Free
    // chooses by type again, so a block must be freed under the type it was allocated with.
    if (memory.alloc && (memory.mask & type) == type && size <= 0xFFFFFFFFu)
        return memory.alloc(unsigned(size), type, "SoundKit");
    return std::malloc(size);
}

void Free(void* block, FMOD_MEMORY_TYPE type)
{
    if (!block)
        return;
    MemoryCallbacks memory;
    {
        ProcessState& process = Process();
        std::lock_guard<std::mutex> guard(process.lock);
        memory = process.memory;
    }
    if (memory.free && (memory.mask & type) == type)
        memory.free(block, type, "SoundKit");
    else
        std::free(block);
}

// The old samples are freed first and not carried over, and the new ones are not cleared. If the
// allocation fails, the buffer is left empty with a count of 0, so data and count still agree.
bool SampleBuffer::Reset(size_t samples)
{
    Free(data, type);
    data = nullptr;
    count = 0;
    if (samples == 0)
        return true;
    data = static_cast<float*>(Allocate(samples * sizeof(float), type));
    if (!data)
        return false;
    count = samples;
    return true;
}

void CopyPlatformSettings(SystemState& system)
{
    ProcessState& process = Process();
    std::lock_guard<std::mutex> guard(process.lock);
    system.platform = process.platform;
    system.fileOutputPath = process.fileOutputPath;
    // Points into the system's own string, which must therefore be assigned first. A later
    // Platform_Configure changes the process copy and leaves this pointer valid. An empty path is
    // passed on as null.
    system.platform.fileOutputPath = system.fileOutputPath.empty() ? nullptr : system.fileOutputPath.c_str();
    system.simulatedDrivers = process.drivers;
    system.useSimulatedDrivers = process.simulateDrivers;
}
} // namespace FMOD::kit

namespace FMOD
{
using namespace kit;

// Memory callbacks can be set only before the first system exists, as the kit requires; the pool
// form is not offered.
FMOD_RESULT Memory_Initialize(void* poolmem, int poollen, FMOD_MEMORY_ALLOCCALLBACK useralloc,
                              FMOD_MEMORY_REALLOCCALLBACK userrealloc, FMOD_MEMORY_FREECALLBACK userfree,
                              FMOD_MEMORY_TYPE memtypeflags)
{
    KIT_FAULT("FMOD::Memory_Initialize");
    if (poolmem || poollen)
        return FMOD_ERR_UNSUPPORTED;
    // Allocation and release must come as a pair, or blocks from one heap would reach the other.
    // The realloc callback may be null.
    if (!useralloc || !userfree)
        return FMOD_ERR_INVALID_PARAM;
    ProcessState& process = Process();
    std::lock_guard<std::mutex> guard(process.lock);
    process.memory = {useralloc, userrealloc, userfree, memtypeflags};
    return FMOD_OK;
}

FMOD_RESULT Debug_GetLevel(FMOD_DEBUGLEVEL* level)
{
    KIT_FAULT("FMOD::Debug_GetLevel");
    if (!level)
        return FMOD_ERR_INVALID_PARAM;
    ProcessState& process = Process();
    std::lock_guard<std::mutex> guard(process.lock);
    *level = process.debugLevel;
    return FMOD_OK;
}

// The level is kept; this kit prints nothing.
FMOD_RESULT Debug_SetLevel(FMOD_DEBUGLEVEL level)
{
    KIT_FAULT("FMOD::Debug_SetLevel");
    ProcessState& process = Process();
    std::lock_guard<std::mutex> guard(process.lock);
    process.debugLevel = level;
    return FMOD_OK;
}

void Platform_Configure(const PlatformSettings& settings)
{
    ProcessState& process = Process();
    std::lock_guard<std::mutex> guard(process.lock);
    process.platform = settings;
    // The text is copied, so the caller's string need not outlive this call, and the borrowed
    // pointer is then cleared. Null is stored as an empty path.
    process.fileOutputPath = settings.fileOutputPath ? settings.fileOutputPath : "";
    process.platform.fileOutputPath = nullptr;
}

PlatformSettings Platform_GetSettings()
{
    ProcessState& process = Process();
    std::lock_guard<std::mutex> guard(process.lock);
    PlatformSettings settings = process.platform;
    // The returned path points into the process state, so it holds only until the next
    // Platform_Configure or Testing_Reset.
    settings.fileOutputPath = process.fileOutputPath.empty() ? nullptr : process.fileOutputPath.c_str();
    return settings;
}

// The call name is matched by its exact text. A second fault for the same name replaces the first,
// including what was left of its skip and count.
void Testing_FailCall(const char* call, FMOD_RESULT result, int count, int skip)
{
    ProcessState& process = Process();
    std::lock_guard<std::mutex> guard(process.lock);
    process.faults[call] = {result, count, skip};
    s_FaultsArmed.store(true);
}

void Testing_HoldOpens(bool hold)
{
    s_OpensHeld.store(hold);
}

// Returns false and leaves both outputs untouched if the call has not been recorded since the last
// reset. Setters with one argument, such as set3DSpread, record 0 as the second value.
bool Testing_LastArguments(const char* call, float* first, float* second)
{
    ProcessState& process = Process();
    std::lock_guard<std::mutex> guard(process.lock);
    auto found = process.arguments.find(call);
    if (found == process.arguments.end())
        return false;
    *first = found->second.first;
    *second = found->second.second;
    return true;
}

void Testing_SetDrivers(const SimulatedDriver* drivers, int count)
{
    ProcessState& process = Process();
    std::lock_guard<std::mutex> guard(process.lock);
    // A count of zero or less gives an empty list. Simulation is switched on even then, so a test
    // can have a machine without drivers; only Testing_Reset switches it off.
    process.drivers.assign(drivers, drivers + (count > 0 ? count : 0));
    process.simulateDrivers = true;
}

void Testing_RaiseDeviceListChanged(System* system)
{
    SystemState* state = StateOf(system);
    std::lock_guard<std::recursive_mutex> guard(state->lock);
    // Just raises a flag, under the system's own lock and not the process lock; no callback runs
    // from here.
    state->deviceListChanged = true;
}

FMOD_RESULT Testing_LastReadResult(DSP* dsp)
{
    Unit* unit = StateOf(dsp);
    std::lock_guard<std::recursive_mutex> guard(unit->system->lock);
    return unit->lastReadResult;
}

// Puts the process state back to its defaults, while existing systems keep the settings they
// copied. Blocks that came from user callbacks should be freed before this, since Free would hand
// them to std::free afterwards.
void Testing_Reset()
{
    ProcessState& process = Process();
    std::lock_guard<std::mutex> guard(process.lock);
    process.faults.clear();
    process.arguments.clear();
    process.drivers.clear();
    process.simulateDrivers = false;
    process.memory = {};
    process.debugLevel = FMOD_DEBUG_LEVEL_NONE;
    process.platform = {};
    process.fileOutputPath.clear();
    s_FaultsArmed.store(false);
    s_OpensHeld.store(false);
}
} // namespace FMOD

const char* FMOD_ErrorString(FMOD_RESULT result)
{
    switch (result)
    {
    case FMOD_OK: return "No errors.";
    case FMOD_ERR_BADCOMMAND: return "The call is not valid for this object.";
    case FMOD_ERR_DSP_CONNECTION: return "The DSP connection could not be made.";
    case FMOD_ERR_DSP_NOTFOUND: return "The DSP unit was not found.";
    case FMOD_ERR_FILE_BAD: return "The file could not be read.";
    case FMOD_ERR_FILE_EOF: return "The end of the file was reached early.";
    case FMOD_ERR_FILE_NOTFOUND: return "The file was not found.";
    case FMOD_ERR_FORMAT: return "The data is not in a format the kit can open.";
    case FMOD_ERR_INITIALIZATION: return "The system is not set up for this call.";
    case FMOD_ERR_INITIALIZED: return "The call must come before System::init.";
    case FMOD_ERR_CHANNEL_ALLOC: return "No free channel was left to play on.";
    case FMOD_ERR_INTERNAL: return "The kit failed internally.";
    case FMOD_ERR_INVALID_HANDLE: return "An invalid object handle was used. ";
    case FMOD_ERR_INVALID_PARAM: return "An argument is out of range or missing.";
    case FMOD_ERR_INVALID_SPEAKER: return "The speaker is not part of the speaker mode.";
    case FMOD_ERR_MEMORY: return "Not enough memory.";
    case FMOD_ERR_NEEDS3D: return "The call needs a 3D sound or channel.";
    case FMOD_ERR_NOTREADY: return "The sound is not ready yet.";
    case FMOD_ERR_OUTPUT_DRIVERCALL: return "The output driver refused a call.";
    case FMOD_ERR_OUTPUT_FORMAT: return "The output cannot take this format.";
    case FMOD_ERR_OUTPUT_INIT: return "The output device could not be started.";
    case FMOD_ERR_SUBSOUNDS: return "The sound has no such sub-sound.";
    case FMOD_ERR_UNINITIALIZED: return "The call needs System::init first.";
    case FMOD_ERR_UNSUPPORTED: return "This kit does not support the call.";
    case FMOD_ERR_VERSION: return "The version does not match.";
    // The count is not a result, so it shares the final text with values outside the enum. There
    // is no default label, which lets compilers warn when a new code has no text.
    case FMOD_RESULT_COUNT: break;
    }
    return "Unknown error.";
}
