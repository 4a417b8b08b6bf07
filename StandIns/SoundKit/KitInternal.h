#pragma once
// The kit's inner records behind the public classes, and what the mixer, the outputs and the decoder
// share. Every field a mixer block reads is guarded by the system's lock, except the DSP clock and a
// sound's open state, which are atomics because callers read them without it.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "StandIns/SoundKit/SoundKit.h"
#include "StandIns/SoundKit/SoundKitPlatform.h"
#include "StandIns/SoundKit/SoundKitTesting.h"

namespace FMOD::kit
{
struct SystemState;
struct Unit;
struct GroupState;

constexpr int kDefaultSampleRate = 48000;
constexpr unsigned kDefaultBlockLength = 1024;
constexpr int kDefaultBlockCount = 4;
constexpr int kMaxOutputChannels = 8;
constexpr int kMaxSystems = 64;

// An injected failure for the named call, or FMOD_OK (SoundKitTesting.h).
FMOD_RESULT InjectedFault(const char* call);
// Testing_HoldOpens is in force.
bool Testing_OpensHeld();
// What Testing_LastArguments reports for `call`.
void RecordArguments(const char* call, float first, float second);
#define KIT_FAULT(call)                                                  \
    do                                                                   \
    {                                                                    \
        if (FMOD_RESULT injected = ::FMOD::kit::InjectedFault(call))     \
            return injected;                                             \
    } while (0)

// The kit's allocations that the memory callbacks serve (Memory_Initialize).
void* Allocate(size_t size, FMOD_MEMORY_TYPE type);
void Free(void* block, FMOD_MEMORY_TYPE type);

// A block of samples from the kit's allocator.
struct SampleBuffer
{
    float* data = nullptr;
    size_t count = 0;
    FMOD_MEMORY_TYPE type = FMOD_MEMORY_SAMPLEDATA;

    SampleBuffer() = default;
    SampleBuffer(const SampleBuffer&) = delete;
    SampleBuffer& operator=(const SampleBuffer&) = delete;
    ~SampleBuffer() { Reset(0); }
    // Resizes without keeping the contents; false when the allocator refused.
    bool Reset(size_t samples);
};

struct FileCallbacks
{
    FMOD_FILE_OPENCALLBACK open = nullptr;
    FMOD_FILE_CLOSECALLBACK close = nullptr;
    FMOD_FILE_READCALLBACK read = nullptr;
    FMOD_FILE_SEEKCALLBACK seek = nullptr;
};

struct Connection final : DSPConnection
{
    Unit* input = nullptr;
    Unit* output = nullptr;
    float mix = 1.0f;
};

enum class UnitKind
{
    Custom,      // created from a description
    Mixer,       // created by type: mixes its inputs
    GroupHead,   // a channel group's own unit
    ChannelHead, // a channel's own unit: makes the channel's sound
    Output       // the system's last unit
};

struct ChannelSlot;
struct SoundState;

struct Unit final : DSP
{
    SystemState* system = nullptr;
    UnitKind kind = UnitKind::Custom;
    FMOD_DSP_DESCRIPTION description{};
    FMOD_DSP_STATE state{};
    std::vector<FMOD_DSP_PARAMETERDESC> parameterDescriptions;
    std::vector<float> parameters;
    void* userData = nullptr;
    bool active = true;
    bool bypass = false;
    // Connections into this unit (owned here) and out of it (owned by the unit they enter).
    std::vector<Connection*> inputs;
    std::vector<Connection*> outputs;
    GroupState* group = nullptr;     // GroupHead
    ChannelSlot* channel = nullptr;  // ChannelHead
    uint64_t processedBlock = ~0ull; // the block whose result `buffer` holds
    FMOD_RESULT lastReadResult = FMOD_OK;
    std::vector<float> buffer;
    // The block a read callback reads from, kept so that steady mixing allocates nothing.
    std::vector<float> scratch;
};

struct GroupState final : ChannelGroup
{
    SystemState* system = nullptr;
    std::string name;
    Unit* head = nullptr;
    GroupState* parent = nullptr;
    std::vector<GroupState*> children;
    float volume = 1.0f;
    float audibilityFactor = 1.0f;
    bool paused = false;
    bool mute = false;
    bool master = false;
    void* userData = nullptr;
};

// A stream's decoder and the window of frames it has decoded.
struct StreamReader;

struct SoundState final : Sound
{
    SoundState();
    ~SoundState();
    SystemState* system = nullptr;
    std::string name;
    FMOD_MODE mode = 0;
    std::atomic<int> openState{FMOD_OPENSTATE_LOADING};
    FMOD_RESULT openResult = FMOD_OK;
    FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
    int channels = 0;
    int frequency = 0;
    int bits = 0;
    uint64_t frames = 0;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0; // last frame of the loop, inclusive
    SampleBuffer samples; // decoded sounds: every frame, interleaved
    std::unique_ptr<StreamReader> stream;
    SoundState* parent = nullptr;
    std::vector<SoundState*> subSounds;
    void* userData = nullptr;
    FMOD_CREATESOUNDEXINFO info{};
    bool hasInfo = false;
    // What the opening thread reads from; the file callbacks see it as their user data.
    unsigned fileOffset = 0;
    unsigned fileLength = 0;
    int playing = 0; // channels playing this sound
    bool released = false;
};

struct ChannelSlot
{
    uint32_t generation = 1;
    bool inUse = false;
    bool ended = false;      // the mixer finished it; the END report waits for update
    bool started = false;    // its start delay has passed
    bool isVirtual = false;
    SoundState* sound = nullptr;
    Unit* playedUnit = nullptr; // playDSP: the unit the channel sounds
    Unit* head = nullptr;
    GroupState* group = nullptr;
    FMOD_CHANNEL_CALLBACK callback = nullptr;
    void* userData = nullptr;
    bool paused = false;
    bool mute = false;
    float volume = 1.0f;
    float frequency = 0.0f;
    float pan = 0.0f;
    int priority = 128;
    FMOD_MODE mode = 0;
    uint32_t delayWords[FMOD_DELAYTYPE_MAX][2] = {};
    uint64_t position = 0; // frames, 32.32 fixed point
    // A played unit at another frequency than the system's: the frames it made that the channel has
    // not passed yet (interleaved at the system's channel count), read from `position`.
    std::vector<float> unitFrames;
    FMOD_VECTOR position3D{};
    FMOD_VECTOR velocity3D{};
    FMOD_VECTOR cone{0, 0, 1};
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
    float panLevel = 1.0f;
    float spread = 0.0f;
    FMOD_REVERB_CHANNELPROPERTIES reverb{};
    float gain3D = 1.0f; // the rolloff gain of the last block

    uint64_t DelayClock(FMOD_DELAYTYPE type) const
    {
        return (uint64_t(delayWords[type][0]) << 32) | delayWords[type][1];
    }
};

class Output;

// One voice's gains in a block: [source channel 0 or 1][left, right], and how audible it is. Complete
// here, as the system keeps a vector of them.
struct BlockGains
{
    float g[2][2] = {};
    float audible = 0.0f;
};

struct SystemState final : System
{
    SystemState();
    ~SystemState();

    std::recursive_mutex lock;
    int index = -1;
    bool initialized = false;
    FMOD_OUTPUTTYPE outputType = FMOD_OUTPUTTYPE_AUTODETECT;
    int driver = 0;
    int sampleRate = kDefaultSampleRate;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_PCMFLOAT;
    int maxInputChannels = 8;
    FMOD_DSP_RESAMPLER resampler = FMOD_DSP_RESAMPLER_LINEAR;
    unsigned blockLength = kDefaultBlockLength;
    int blockCount = kDefaultBlockCount;
    FMOD_SPEAKERMODE speakerMode = FMOD_SPEAKERMODE_STEREO;
    int softwareChannels = 32;
    unsigned streamBufferSize = 16384;
    FMOD_SYSTEM_CALLBACK systemCallback = nullptr;
    FMOD_3D_ROLLOFFCALLBACK rolloffCallback = nullptr;
    FileCallbacks files;
    void* userData = nullptr;
    float dopplerScale = 1.0f;
    float distanceFactor = 1.0f;
    float rolloffScale = 1.0f;
    FMOD_VECTOR listenerPosition{};
    FMOD_VECTOR listenerVelocity{};
    FMOD_VECTOR listenerForward{0, 0, 1};
    FMOD_VECTOR listenerUp{0, 1, 0};
    bool deviceListChanged = false;

    // Objects the system made, so that release frees what their owners left.
    std::vector<SoundState*> sounds;
    std::vector<GroupState*> groups;
    std::vector<Unit*> units;
    GroupState* masterGroup = nullptr;
    Unit* outputUnit = nullptr;
    std::vector<ChannelSlot> channels;
    // Scratch of one block's voice selection, kept between blocks.
    std::vector<BlockGains> blockGains;
    std::vector<const BlockGains*> blockGainOf;
    std::vector<size_t> blockCandidates;

    // The mixer: blocks mixed so far, and the output it feeds.
    std::atomic<uint64_t> dspClock{0};
    uint64_t blockNumber = 0;
    std::unique_ptr<Output> output;
    PlatformSettings platform;
    std::string fileOutputPath;
    std::vector<SimulatedDriver> simulatedDrivers;
    bool useSimulatedDrivers = false;

    // The opening thread of non-blocking sounds.
    std::thread loader;
    std::mutex loaderLock;
    std::condition_variable loaderWake;
    std::deque<SoundState*> loaderQueue;
    SoundState* loading = nullptr;
    bool loaderStop = false;

    int OutputChannels() const;
    int DriverCount() const;
    void MixBlock(float* out);
    // Ends every channel the mixer finished, with its END report.
    void ReportEndedChannels();
    void StopChannel(ChannelSlot& slot);
    void FreeChannel(ChannelSlot& slot);
    ChannelSlot* FindChannel(const Channel* handle);
    Channel* Handle(const ChannelSlot& slot) const;
    void EnqueueOpen(SoundState* sound);
    void WaitUntilOpened(SoundState* sound);
    void StopLoader();
    void ShutDownOutput();
};

// Units and groups.
Unit* NewUnit(SystemState& system, UnitKind kind);
void DeleteUnit(Unit* unit);
FMOD_RESULT Connect(Unit* from, Unit* to, Connection** connection);
void Disconnect(Connection* connection);
// Inserts `unit` at the top of the chain that starts at `head` and ends in `destination`.
FMOD_RESULT InsertAtTop(Unit* head, Unit* destination, Unit* unit, Connection** connection);
// Moves the chain that starts at `head` so that its top feeds `destination`.
void Retarget(Unit* head, Unit* destination);
Unit* ChainTop(Unit* head);
GroupState* NewGroup(SystemState& system, const char* name);
void DeleteGroup(GroupState* group);
// The units a chain's top feeds: a group's parent head, or the output unit for the master group.
Unit* GroupDestination(GroupState* group);

// Opening and decoding (KitSound.cpp).
FMOD_RESULT OpenSound(SoundState& sound);
void DeleteSound(SoundState* sound);
// Frames [first, first + count) of a stream, or null past its end or on a read failure.
const float* StreamFrames(SoundState& sound, uint64_t first, uint32_t count, uint32_t* available);

// Outputs (KitOutput.cpp).
class Output
{
public:
    virtual ~Output() = default;
    virtual FMOD_RESULT Start(SystemState& system) = 0;
    // Brings the mix up to the platform clock (the device mixes on its own and ignores this).
    virtual void Advance(SystemState& system) = 0;
    virtual void Stop(SystemState& system) = 0;
};
std::unique_ptr<Output> MakeOutput(SystemState& system, FMOD_OUTPUTTYPE type);
int DeviceDriverCount();
bool DeviceDriverInfo(int index, char* name, int nameLength, FMOD_GUID* guid, FMOD_SPEAKERMODE* mode, int* rate);

SystemState* SystemAt(int index);
inline SystemState* StateOf(System* system)
{
    return static_cast<SystemState*>(system);
}
inline SoundState* StateOf(Sound* sound)
{
    return static_cast<SoundState*>(sound);
}
inline GroupState* StateOf(ChannelGroup* group)
{
    return static_cast<GroupState*>(group);
}
inline Unit* StateOf(DSP* dsp)
{
    return static_cast<Unit*>(dsp);
}
inline Connection* StateOf(DSPConnection* connection)
{
    return static_cast<Connection*>(connection);
}
} // namespace FMOD::kit
