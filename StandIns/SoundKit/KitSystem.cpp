// The system: creation and release, its settings before System::init, the output it starts, the
// objects it makes, and the update that reports ended channels and device changes.
#include <algorithm>
#include <cstring>

#include "StandIns/SoundKit/KitInternal.h"

namespace FMOD::kit
{
// Runs in the constructor and again in System::init, there before the driver checks and the choice
// of output, both of which read system.platform.
void CopyPlatformSettings(SystemState& system);

namespace
{
// Guards s_Systems, the table behind System_Create, SystemAt and System::release. It is separate
// from each system's own lock, which covers that system's state.
std::mutex s_SystemsLock;
SystemState* s_Systems[kMaxSystems] = {};

// What Driver reports about one device. Fields a branch does not fill keep these defaults, so the
// no-sound and file outputs appear as stereo at kDefaultSampleRate with a zero GUID.
struct DriverFacts
{
    std::string name;
    FMOD_GUID guid{};
    FMOD_SPEAKERMODE mode = FMOD_SPEAKERMODE_STEREO;
    int rate = kDefaultSampleRate;
    bool failsToStart = false;
};

// The drivers of the output the system would use now: simulated ones in tests; else one for the
// no-sound output and one for the file output; else the SDL devices when the application may use
// them; else none.
bool Driver(const SystemState& system, int index, DriverFacts* facts)
{
    if (index < 0)
        return false;
    // Simulated drivers take precedence here even over an output type set explicitly, whereas
    // ChooseOutput honours the explicit type first.
    if (system.useSimulatedDrivers)
    {
        if (index >= int(system.simulatedDrivers.size()))
            return false;
        const SimulatedDriver& driver = system.simulatedDrivers[size_t(index)];
        facts->name = driver.name ? driver.name : "";
        facts->guid = driver.guid;
        facts->mode = driver.speakerMode;
        facts->rate = driver.outputRate;
        facts->failsToStart = driver.failsToStart;
        return true;
    }
    FMOD_OUTPUTTYPE type = system.outputType;
    // With automatic choice, a file output path selects the file writer, the same rule as in
    // CountDrivers and ChooseOutput.
    if (type == FMOD_OUTPUTTYPE_AUTODETECT && system.platform.fileOutputPath)
        type = FMOD_OUTPUTTYPE_WAVWRITER;
    if (type == FMOD_OUTPUTTYPE_NOSOUND || type == FMOD_OUTPUTTYPE_WAVWRITER)
    {
        if (index != 0)
            return false;
        facts->name = type == FMOD_OUTPUTTYPE_NOSOUND ? "No sound" : "File output";
        return true;
    }
    if (!system.platform.audioDevice)
        return false;
    char name[256] = {};
    if (!DeviceDriverInfo(index, name, sizeof(name), &facts->guid, &facts->mode, &facts->rate))
        return false;
    facts->name = name;
    return true;
}

// Follows the same order of cases as Driver, so that each index below this count is one Driver can
// be asked about. A case added to one has to be added to the other.
int CountDrivers(const SystemState& system)
{
    if (system.useSimulatedDrivers)
        return int(system.simulatedDrivers.size());
    FMOD_OUTPUTTYPE type = system.outputType;
    if (type == FMOD_OUTPUTTYPE_NOSOUND || type == FMOD_OUTPUTTYPE_WAVWRITER ||
        (type == FMOD_OUTPUTTYPE_AUTODETECT && system.platform.fileOutputPath))
        return 1;
    return system.platform.audioDevice ? DeviceDriverCount() : 0;
}

// An explicit type wins. Otherwise simulated drivers give the no-sound output, then a file path
// the writer, then a real device SDL. With none of these the system still gets an output, one
// without sound, so init does not fail for lack of a device.
FMOD_OUTPUTTYPE ChooseOutput(const SystemState& system)
{
    if (system.outputType != FMOD_OUTPUTTYPE_AUTODETECT)
        return system.outputType;
    if (system.useSimulatedDrivers)
        return FMOD_OUTPUTTYPE_NOSOUND;
    if (system.platform.fileOutputPath)
        return FMOD_OUTPUTTYPE_WAVWRITER;
    if (system.platform.audioDevice && DeviceDriverCount() > 0)
        return FMOD_OUTPUTTYPE_SDL;
    return FMOD_OUTPUTTYPE_NOSOUND;
}
} // namespace

// The pointer carries no ownership, and the table's lock is released on return, so the caller must
// make sure the system is not released while it uses the result.
SystemState* SystemAt(int index)
{
    std::lock_guard<std::mutex> guard(s_SystemsLock);
    return index >= 0 && index < kMaxSystems ? s_Systems[index] : nullptr;
}

SystemState::SystemState()
{
    CopyPlatformSettings(*this);
}

SystemState::~SystemState() = default;

int SystemState::DriverCount() const
{
    return CountDrivers(*this);
}

// Callers must not hold the system's lock. Stop comes before the output is destroyed, and a second
// call finds output empty and does nothing.
void SystemState::ShutDownOutput()
{
    // Outside the lock: the device's own thread may be waiting for it to finish a block.
    if (output)
        output->Stop(*this);
    output.reset();
}
} // namespace FMOD::kit

namespace FMOD
{
using namespace kit;

// Takes the first free slot in the table and records it as the system's index, which
// System::release uses to free the slot for reuse. If all kMaxSystems slots are taken, the new
// state is destroyed on return and the caller's pointer stays null.
FMOD_RESULT System_Create(System** system)
{
    KIT_FAULT("FMOD::System_Create");
    if (!system)
        return FMOD_ERR_INVALID_PARAM;
    *system = nullptr;
    auto state = std::make_unique<SystemState>();
    std::lock_guard<std::mutex> guard(s_SystemsLock);
    for (int i = 0; i < kMaxSystems; ++i)
        if (!s_Systems[i])
        {
            state->index = i;
            s_Systems[i] = state.get();
            *system = state.release();
            return FMOD_OK;
        }
    return FMOD_ERR_MEMORY;
}

// Declares system and keeps its lock until the method returns. The lock is recursive, so a user
// callback made under it can call back into the system on the same thread.
#define SYSTEM_ENTRY(call)                                         \
    KIT_FAULT(call);                                               \
    SystemState* system = StateOf(this);                           \
    std::lock_guard<std::recursive_mutex> guard(system->lock)

// Needs system from SYSTEM_ENTRY or an equivalent, and the lock held, since initialized is a plain
// flag. It guards settings that must not change while the output is running.
#define BEFORE_INIT()                                              \
    if (system->initialized)                                       \
    return FMOD_ERR_INITIALIZED

#define AFTER_INIT()                                               \
    if (!system->initialized)                                      \
    return FMOD_ERR_UNINITIALIZED

// Tears down in dependency order: the output and channels through close, then the loader, sounds,
// groups and remaining units, and finally the table slot and the system itself. Works on a system
// that was never initialized, because close then returns at once.
FMOD_RESULT System::release()
{
    KIT_FAULT("System::release");
    SystemState* system = StateOf(this);
    close();
    // Must finish before any sound is deleted, because the loader may still be opening one. The
    // system's lock is not held during this wait.
    system->StopLoader();
    {
        std::lock_guard<std::recursive_mutex> guard(system->lock);
        for (SoundState* sound : system->sounds)
            DeleteSound(sound);
        system->sounds.clear();
        // The loop ends because DeleteGroup takes the group out of system->groups. The unit loop
        // below depends on DeleteUnit in the same way.
        while (!system->groups.empty())
            DeleteGroup(system->groups.back());
        for (ChannelSlot& slot : system->channels)
            slot.head = nullptr;
        while (!system->units.empty())
        {
            Unit* unit = system->units.back();
            // User-made units get their release callback while their state still exists, so the
            // plug-in can free what it allocated in create.
            if (unit->kind == UnitKind::Custom && unit->description.release)
                unit->description.release(&unit->state);
            DeleteUnit(unit);
        }
    }
    {
        std::lock_guard<std::mutex> guard(s_SystemsLock);
        // The slot is emptied before the delete, so SystemAt cannot hand out a pointer to freed
        // memory.
        s_Systems[system->index] = nullptr;
    }
    // Both scopes above have ended by now: the system's mutex is a member and must not be held
    // when it is destroyed.
    delete system;
    return FMOD_OK;
}

// Builds the channels, master group and output unit under the lock, then starts the output without
// it. initialized is set last, so methods that check it refuse to run until the output has
// started.
FMOD_RESULT System::init(int maxchannels, FMOD_INITFLAGS, void*)
{
    KIT_FAULT("System::init");
    SystemState* system = StateOf(this);
    {
        std::lock_guard<std::recursive_mutex> guard(system->lock);
        BEFORE_INIT();
        if (maxchannels <= 0 || maxchannels > 0xFFFF)
            return FMOD_ERR_INVALID_PARAM;
        CopyPlatformSettings(*system);
        DriverFacts driver;
        // Having no driver at all is no error here, since ChooseOutput falls back to no sound.
        // setDriver makes the same check, but the output type, and with it the driver list, may
        // have changed since then.
        if (system->DriverCount() > 0 && Driver(*system, system->driver, &driver) && driver.failsToStart)
            return FMOD_ERR_OUTPUT_INIT;
        // The slots are allocated once and the vector is not resized until close, so pointers to
        // slots stay valid while the system runs.
        system->channels.assign(size_t(maxchannels), ChannelSlot());
        system->masterGroup = NewGroup(*system, "FMOD master group");
        system->masterGroup->master = true;
        system->outputUnit = NewUnit(*system, UnitKind::Output);
        std::strncpy(system->outputUnit->description.name, "Output",
                     sizeof(system->outputUnit->description.name) - 1);
        // The end of the mixing graph: groups feed the master group's head, and that feeds the
        // output unit.
        Connect(system->masterGroup->head, system->outputUnit, nullptr);
        // The clock restarts from zero on each init, so times taken before a close mean nothing
        // after the next init.
        system->dspClock.store(0);
        system->blockNumber = 0;
        system->output = MakeOutput(*system, ChooseOutput(*system));
        if (!system->output)
            return FMOD_ERR_OUTPUT_INIT;
    }
    // Called without the lock, as ShutDownOutput is, because an output's own thread may need that
    // lock to produce a block.
    FMOD_RESULT started = system->output->Start(*system);
    std::lock_guard<std::recursive_mutex> guard(system->lock);
    // A failed start undoes everything built above, so the caller can change a setting and call
    // init again.
    if (started != FMOD_OK)
    {
        system->output.reset();
        DeleteGroup(system->masterGroup);
        system->masterGroup = nullptr;
        DeleteUnit(system->outputUnit);
        system->outputUnit = nullptr;
        system->channels.clear();
        return started;
    }
    system->initialized = true;
    return FMOD_OK;
}

// Returns to the state before init while keeping sounds, user groups and custom units for
// System::release. Calling it on a system that is not initialized succeeds and changes nothing.
FMOD_RESULT System::close()
{
    KIT_FAULT("System::close");
    SystemState* system = StateOf(this);
    {
        std::lock_guard<std::recursive_mutex> guard(system->lock);
        if (!system->initialized)
            return FMOD_OK;
    }
    // The lock taken for the check has been dropped, and the output has fully stopped before it is
    // taken again. From here no output is left to mix the channels and units being removed.
    system->ShutDownOutput();
    std::lock_guard<std::recursive_mutex> guard(system->lock);
    // Channels still playing end here, with their END reports.
    for (ChannelSlot& slot : system->channels)
        if (slot.inUse)
            system->StopChannel(slot);
    // Runs as a second pass, so each channel has been stopped and reported before the first head
    // unit is deleted.
    for (ChannelSlot& slot : system->channels)
        if (slot.head)
            DeleteUnit(slot.head);
    system->channels.clear();
    // Groups the caller did not release stay until System::release; they no longer reach an output.
    GroupState* master = system->masterGroup;
    system->masterGroup = nullptr;
    // Groups that sat directly under the master would otherwise keep a pointer to it after it is
    // deleted. Deeper groups keep their own parents.
    for (GroupState* group : system->groups)
        if (group->parent == master)
            group->parent = nullptr;
    // Emptied before the delete so that the surviving groups are no longer listed as children of
    // the master.
    master->children.clear();
    DeleteGroup(master);
    DeleteUnit(system->outputUnit);
    system->outputUnit = nullptr;
    system->initialized = false;
    return FMOD_OK;
}

// Should be called regularly: END reports and device changes reach the application from here, on
// the calling thread. The lock is dropped while the output advances and taken again for the
// reports.
FMOD_RESULT System::update()
{
    KIT_FAULT("System::update");
    SystemState* system = StateOf(this);
    {
        std::lock_guard<std::recursive_mutex> guard(system->lock);
        AFTER_INIT();
    }
    system->output->Advance(*system);
    std::lock_guard<std::recursive_mutex> guard(system->lock);
    system->ReportEndedChannels();
    if (system->deviceListChanged)
    {
        // Cleared before the callback, so a change flagged while it runs is kept for the next
        // update.
        system->deviceListChanged = false;
        if (system->systemCallback)
            system->systemCallback(reinterpret_cast<FMOD_SYSTEM*>(static_cast<System*>(system)),
                                   FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED, nullptr, nullptr);
    }
    return FMOD_OK;
}

FMOD_RESULT System::setOutput(FMOD_OUTPUTTYPE output)
{
    SYSTEM_ENTRY("System::setOutput");
    BEFORE_INIT();
    // Relies on the order of the enumeration, with automatic first and SDL last.
    if (output < FMOD_OUTPUTTYPE_AUTODETECT || output > FMOD_OUTPUTTYPE_SDL)
        return FMOD_ERR_INVALID_PARAM;
    system->outputType = output;
    return FMOD_OK;
}

// Reports the type that was requested. After an automatic choice this is still AUTODETECT, not the
// output that ChooseOutput picked.
FMOD_RESULT System::getOutput(FMOD_OUTPUTTYPE* output)
{
    SYSTEM_ENTRY("System::getOutput");
    if (!output)
        return FMOD_ERR_INVALID_PARAM;
    *output = system->outputType;
    return FMOD_OK;
}

FMOD_RESULT System::getNumDrivers(int* count)
{
    SYSTEM_ENTRY("System::getNumDrivers");
    if (!count)
        return FMOD_ERR_INVALID_PARAM;
    *count = system->DriverCount();
    return FMOD_OK;
}

// Copies as much of the name as fits and terminates it: a 5-byte buffer receives "No s" from "No
// sound". A null name or a length of 0 skips the copy, and a null guid is skipped too.
FMOD_RESULT System::getDriverInfo(int id, char* name, int length, FMOD_GUID* guid)
{
    SYSTEM_ENTRY("System::getDriverInfo");
    DriverFacts driver;
    if (!Driver(*system, id, &driver))
        return FMOD_ERR_INVALID_PARAM;
    if (name && length > 0)
    {
        size_t count = std::min(driver.name.size(), size_t(length - 1));
        std::memcpy(name, driver.name.data(), count);
        name[count] = 0;
    }
    if (guid)
        *guid = driver.guid;
    return FMOD_OK;
}

FMOD_RESULT System::getDriverCaps(int id, FMOD_CAPS* caps, int* rate, FMOD_SPEAKERMODE* mode)
{
    SYSTEM_ENTRY("System::getDriverCaps");
    DriverFacts driver;
    if (!Driver(*system, id, &driver))
        return FMOD_ERR_INVALID_PARAM;
    // Compares by enumeration order: speaker modes listed after stereo count as multichannel.
    if (caps)
        *caps = driver.mode > FMOD_SPEAKERMODE_STEREO ? FMOD_CAPS_OUTPUT_MULTICHANNEL : FMOD_CAPS_NONE;
    if (rate)
        *rate = driver.rate;
    if (mode)
        *mode = driver.mode;
    return FMOD_OK;
}

// The index refers to the driver list of the current output type, so set the type first. A driver
// known to fail is refused, and the previous choice stays.
FMOD_RESULT System::setDriver(int id)
{
    SYSTEM_ENTRY("System::setDriver");
    DriverFacts driver;
    if (!Driver(*system, id, &driver))
        return FMOD_ERR_INVALID_PARAM;
    if (driver.failsToStart)
        return FMOD_ERR_OUTPUT_INIT;
    system->driver = id;
    return FMOD_OK;
}

FMOD_RESULT System::getDriver(int* id)
{
    SYSTEM_ENTRY("System::getDriver");
    if (!id)
        return FMOD_ERR_INVALID_PARAM;
    *id = system->driver;
    return FMOD_OK;
}

FMOD_RESULT System::setSoftwareChannels(int count)
{
    SYSTEM_ENTRY("System::setSoftwareChannels");
    BEFORE_INIT();
    if (count < 0 || count > 4095)
        return FMOD_ERR_INVALID_PARAM;
    system->softwareChannels = count;
    return FMOD_OK;
}

FMOD_RESULT System::getSoftwareChannels(int* count)
{
    SYSTEM_ENTRY("System::getSoftwareChannels");
    if (!count)
        return FMOD_ERR_INVALID_PARAM;
    *count = system->softwareChannels;
    return FMOD_OK;
}

// Applies all the settings or none, since the checks come first. The unnamed third argument is
// ignored: getSoftwareFormat reports the output count from OutputChannels instead.
FMOD_RESULT System::setSoftwareFormat(int rate, FMOD_SOUND_FORMAT format, int, int maxinputchannels,
                                      FMOD_DSP_RESAMPLER resampler)
{
    SYSTEM_ENTRY("System::setSoftwareFormat");
    BEFORE_INIT();
    // The mixer's rates; the output devices take them all.
    if (rate < 8000 || rate > 192000 || maxinputchannels < 0 || maxinputchannels > kMaxOutputChannels)
        return FMOD_ERR_INVALID_PARAM;
    system->sampleRate = rate;
    system->format = format;
    system->maxInputChannels = maxinputchannels;
    system->resampler = resampler;
    return FMOD_OK;
}

FMOD_RESULT System::getSoftwareFormat(int* rate, FMOD_SOUND_FORMAT* format, int* outputs, int* maxinputchannels,
                                      FMOD_DSP_RESAMPLER* resampler, int* bits)
{
    SYSTEM_ENTRY("System::getSoftwareFormat");
    if (rate)
        *rate = system->sampleRate;
    if (format)
        *format = system->format;
    if (outputs)
        *outputs = system->OutputChannels();
    if (maxinputchannels)
        *maxinputchannels = system->maxInputChannels;
    if (resampler)
        *resampler = system->resampler;
    // Fixed at 32 whatever sample format was set.
    if (bits)
        *bits = 32;
    return FMOD_OK;
}

// Accepts blocks of 64 to 16384 frames and 2 to 16 of them. A length of 1024 with a count of 4 is
// 4096 frames, about 85 ms at 48000 Hz.
FMOD_RESULT System::setDSPBufferSize(unsigned int length, int count)
{
    SYSTEM_ENTRY("System::setDSPBufferSize");
    BEFORE_INIT();
    if (length < 64 || length > 16384 || count < 2 || count > 16)
        return FMOD_ERR_INVALID_PARAM;
    system->blockLength = length;
    system->blockCount = count;
    return FMOD_OK;
}

FMOD_RESULT System::getDSPBufferSize(unsigned int* length, int* count)
{
    SYSTEM_ENTRY("System::getDSPBufferSize");
    if (length)
        *length = system->blockLength;
    if (count)
        *count = system->blockCount;
    return FMOD_OK;
}

// The callbacks come as a set: with open given, the other three are required, since KitFile reads
// and seeks through them and closes the handle. A null open selects the C library. The
// asynchronous callbacks and block size are ignored.
FMOD_RESULT System::setFileSystem(FMOD_FILE_OPENCALLBACK open, FMOD_FILE_CLOSECALLBACK close,
                                  FMOD_FILE_READCALLBACK read, FMOD_FILE_SEEKCALLBACK seek,
                                  FMOD_FILE_ASYNCREADCALLBACK, FMOD_FILE_ASYNCCANCELCALLBACK, int)
{
    SYSTEM_ENTRY("System::setFileSystem");
    BEFORE_INIT();
    if (open && (!close || !read || !seek))
        return FMOD_ERR_INVALID_PARAM;
    system->files = {open, close, read, seek};
    return FMOD_OK;
}

FMOD_RESULT System::setSpeakerMode(FMOD_SPEAKERMODE mode)
{
    SYSTEM_ENTRY("System::setSpeakerMode");
    BEFORE_INIT();
    if (mode < FMOD_SPEAKERMODE_RAW || mode >= FMOD_SPEAKERMODE_MAX)
        return FMOD_ERR_INVALID_PARAM;
    system->speakerMode = mode;
    return FMOD_OK;
}

FMOD_RESULT System::getSpeakerMode(FMOD_SPEAKERMODE* mode)
{
    SYSTEM_ENTRY("System::getSpeakerMode");
    if (!mode)
        return FMOD_ERR_INVALID_PARAM;
    *mode = system->speakerMode;
    return FMOD_OK;
}

FMOD_RESULT System::setCallback(FMOD_SYSTEM_CALLBACK callback)
{
    SYSTEM_ENTRY("System::setCallback");
    system->systemCallback = callback;
    return FMOD_OK;
}

FMOD_RESULT System::set3DRolloffCallback(FMOD_3D_ROLLOFFCALLBACK callback)
{
    SYSTEM_ENTRY("System::set3DRolloffCallback");
    system->rolloffCallback = callback;
    return FMOD_OK;
}

FMOD_RESULT System::setStreamBufferSize(unsigned int size, FMOD_TIMEUNIT unit)
{
    SYSTEM_ENTRY("System::setStreamBufferSize");
    if (size == 0 || (unit != FMOD_TIMEUNIT_RAWBYTES && unit != FMOD_TIMEUNIT_MS && unit != FMOD_TIMEUNIT_PCM &&
                      unit != FMOD_TIMEUNIT_PCMBYTES))
        return FMOD_ERR_INVALID_PARAM;
    system->streamBufferSize = size;
    return FMOD_OK;
}

FMOD_RESULT System::getVersion(unsigned int* version)
{
    KIT_FAULT("System::getVersion");
    if (!version)
        return FMOD_ERR_INVALID_PARAM;
    *version = FMOD_VERSION;
    return FMOD_OK;
}

FMOD_RESULT System::set3DSettings(float doppler, float distance, float rolloff)
{
    SYSTEM_ENTRY("System::set3DSettings");
    // Doppler and rolloff may be 0, which is a usable scale, but a distance factor must be above
    // 0. One bad value rejects all three.
    if (doppler < 0 || distance <= 0 || rolloff < 0)
        return FMOD_ERR_INVALID_PARAM;
    system->dopplerScale = doppler;
    system->distanceFactor = distance;
    system->rolloffScale = rolloff;
    return FMOD_OK;
}

FMOD_RESULT System::get3DSettings(float* doppler, float* distance, float* rolloff)
{
    SYSTEM_ENTRY("System::get3DSettings");
    if (doppler)
        *doppler = system->dopplerScale;
    if (distance)
        *distance = system->distanceFactor;
    if (rolloff)
        *rolloff = system->rolloffScale;
    return FMOD_OK;
}

// There is a single listener, index 0. A null argument leaves that attribute as it was, so a
// caller can update the position alone.
FMOD_RESULT System::set3DListenerAttributes(int listener, const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                                            const FMOD_VECTOR* forward, const FMOD_VECTOR* up)
{
    SYSTEM_ENTRY("System::set3DListenerAttributes");
    if (listener != 0)
        return FMOD_ERR_INVALID_PARAM;
    if (position)
        system->listenerPosition = *position;
    if (velocity)
        system->listenerVelocity = *velocity;
    if (forward)
        system->listenerForward = *forward;
    if (up)
        system->listenerUp = *up;
    return FMOD_OK;
}

FMOD_RESULT System::get3DListenerAttributes(int listener, FMOD_VECTOR* position, FMOD_VECTOR* velocity,
                                            FMOD_VECTOR* forward, FMOD_VECTOR* up)
{
    SYSTEM_ENTRY("System::get3DListenerAttributes");
    if (listener != 0)
        return FMOD_ERR_INVALID_PARAM;
    if (position)
        *position = system->listenerPosition;
    if (velocity)
        *velocity = system->listenerVelocity;
    if (forward)
        *forward = system->listenerForward;
    if (up)
        *up = system->listenerUp;
    return FMOD_OK;
}

// Registers the sound with the system, then opens it here or on the loader thread. With
// FMOD_NONBLOCKING, success means only that the open was queued: a bad file shows later through
// Sound::getOpenState, and that sound still has to be released. A blocking failure removes the
// sound and leaves the caller's pointer null.
FMOD_RESULT System::createSound(const char* name, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* info, Sound** sound)
{
    KIT_FAULT("System::createSound");
    SystemState* system = StateOf(this);
    if (!sound)
        return FMOD_ERR_INVALID_PARAM;
    *sound = nullptr;
    // The size must match exactly because the whole structure is copied below.
    if (!name || (info && info->cbsize != int(sizeof(FMOD_CREATESOUNDEXINFO))))
        return FMOD_ERR_INVALID_PARAM;
    SoundState* state = new SoundState();
    {
        std::lock_guard<std::recursive_mutex> guard(system->lock);
        if (!system->initialized)
        {
            delete state;
            return FMOD_ERR_UNINITIALIZED;
        }
        state->system = system;
        state->name = name;
        state->mode = mode;
        if (info)
        {
            state->info = *info;
            state->hasInfo = true;
            state->userData = info->userdata;
            // These select a region inside a larger file. Both zero, as when no info is given,
            // mean the entire file.
            state->fileOffset = info->fileoffset;
            state->fileLength = info->length;
        }
        system->sounds.push_back(state);
    }
    if (mode & FMOD_NONBLOCKING)
    {
        system->EnqueueOpen(state);
        *sound = state;
        return FMOD_OK;
    }
    // Decoding runs outside the lock, so the mixer and other callers go on meanwhile.
    FMOD_RESULT result = OpenSound(*state);
    if (result != FMOD_OK)
    {
        std::lock_guard<std::recursive_mutex> guard(system->lock);
        auto& sounds = system->sounds;
        sounds.erase(std::remove(sounds.begin(), sounds.end(), state), sounds.end());
        DeleteSound(state);
        return result;
    }
    // Set after the open has filled in the format and samples, because the getters treat READY as
    // a promise that those are valid.
    state->openState.store(FMOD_OPENSTATE_READY);
    *sound = state;
    return FMOD_OK;
}

FMOD_RESULT System::createStream(const char* name, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* info, Sound** sound)
{
    return createSound(name, mode | FMOD_CREATESTREAM, info, sound);
}

// Makes a unit from a caller's description, copying it so that the caller's structures need not
// outlive the call. The create callback runs with the system's lock held.
FMOD_RESULT System::createDSP(const FMOD_DSP_DESCRIPTION* description, DSP** dsp)
{
    SYSTEM_ENTRY("System::createDSP");
    if (!description || !dsp || description->numparameters < 0 ||
        (description->numparameters > 0 && !description->paramdesc))
        return FMOD_ERR_INVALID_PARAM;
    *dsp = nullptr;
    Unit* unit = NewUnit(*system, UnitKind::Custom);
    unit->description = *description;
    // The name comes from the caller and may fill the whole array, so a terminator is forced.
    unit->description.name[sizeof(unit->description.name) - 1] = 0;
    // Set before create is called, so the callback can already find its user data in the state.
    unit->state.plugindata = description->userdata;
    unit->userData = description->userdata;
    for (int i = 0; i < description->numparameters; ++i)
    {
        // Each parameter keeps its own copy of the description and starts at its default. Both
        // lists are filled in the same order, so one index serves both.
        unit->parameterDescriptions.push_back(description->paramdesc[i]);
        unit->parameters.push_back(description->paramdesc[i].defaultval);
    }
    // Points into the caller's memory, which may be gone later; the copies just made replace it.
    unit->description.paramdesc = nullptr;
    if (description->create)
    {
        FMOD_RESULT result = description->create(&unit->state);
        if (result != FMOD_OK)
        {
            // The release callback is not called here: a unit whose create failed has nothing to
            // release.
            DeleteUnit(unit);
            return result;
        }
    }
    *dsp = unit;
    return FMOD_OK;
}

FMOD_RESULT System::createDSPByType(FMOD_DSP_TYPE type, DSP** dsp)
{
    SYSTEM_ENTRY("System::createDSPByType");
    if (!dsp)
        return FMOD_ERR_INVALID_PARAM;
    *dsp = nullptr;
    if (type != FMOD_DSP_TYPE_MIXER)
        return FMOD_ERR_UNSUPPORTED;
    Unit* unit = NewUnit(*system, UnitKind::Mixer);
    std::strncpy(unit->description.name, "Mixer", sizeof(unit->description.name) - 1);
    *dsp = unit;
    return FMOD_OK;
}

// Needs an initialized system, because the master group exists only between init and close. A new
// group starts directly under it.
FMOD_RESULT System::createChannelGroup(const char* name, ChannelGroup** group)
{
    SYSTEM_ENTRY("System::createChannelGroup");
    AFTER_INIT();
    if (!group)
        return FMOD_ERR_INVALID_PARAM;
    GroupState* state = NewGroup(*system, name);
    Connect(state->head, system->masterGroup->head, nullptr);
    // The parent pointer, the child list and the unit connection describe the same link and must
    // change together. System::close uses the parent pointer to find the groups to detach.
    state->parent = system->masterGroup;
    system->masterGroup->children.push_back(state);
    *group = state;
    return FMOD_OK;
}

FMOD_RESULT System::getMasterChannelGroup(ChannelGroup** group)
{
    SYSTEM_ENTRY("System::getMasterChannelGroup");
    AFTER_INIT();
    if (!group)
        return FMOD_ERR_INVALID_PARAM;
    *group = system->masterGroup;
    return FMOD_OK;
}

FMOD_RESULT System::getChannelsPlaying(int* count)
{
    SYSTEM_ENTRY("System::getChannelsPlaying");
    if (!count)
        return FMOD_ERR_INVALID_PARAM;
    int n = 0;
    // A channel that has ended can still occupy its slot, so it is left out of the count. Before
    // init there are no slots and the result is 0.
    for (const ChannelSlot& slot : system->channels)
        n += slot.inUse && !slot.ended;
    *count = n;
    return FMOD_OK;
}

FMOD_RESULT System::getDSPClock(unsigned int* hi, unsigned int* lo)
{
    KIT_FAULT("System::getDSPClock");
    // One atomic load supplies both halves, so they belong to the same moment, and no lock is
    // needed. A clock of 4294968296 gives hi 1 and lo 1000.
    uint64_t clock = StateOf(this)->dspClock.load(std::memory_order_acquire);
    if (hi)
        *hi = unsigned(clock >> 32);
    if (lo)
        *lo = unsigned(clock & 0xFFFFFFFFu);
    return FMOD_OK;
}

FMOD_RESULT System::setUserData(void* data)
{
    SYSTEM_ENTRY("System::setUserData");
    system->userData = data;
    return FMOD_OK;
}

FMOD_RESULT System::getUserData(void** data)
{
    SYSTEM_ENTRY("System::getUserData");
    if (!data)
        return FMOD_ERR_INVALID_PARAM;
    *data = system->userData;
    return FMOD_OK;
}
} // namespace FMOD
