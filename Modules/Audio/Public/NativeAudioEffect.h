#pragma once
// Effects written against the engine's native effect interface, run inside the sound kit: each
// definition (a record with callbacks, as native plug-in libraries give them) is wrapped into a kit
// DSP description; every DSP made from it carries an effect state the callbacks receive. The
// engine's own master DSP, which keeps the shared clock, is made the same way.
#include <cstddef>
#include <cstdint>

#include "Modules/Audio/Public/AudioDSPClockState.h"
#include "StandIns/SoundKit/SoundKit.h"

struct NativeAudioEffectState;

typedef int32_t (*NativeAudioEffectCallback)(NativeAudioEffectState* state);
typedef int32_t (*NativeAudioEffectProcessCallback)(NativeAudioEffectState* state, float* in, float* out,
                                                     uint32_t length, int32_t inChannels, int32_t outChannels);
typedef int32_t (*NativeAudioEffectSetPositionCallback)(NativeAudioEffectState* state, uint32_t position);
typedef int32_t (*NativeAudioEffectSetFloatCallback)(NativeAudioEffectState* state, int32_t index, float value);
typedef int32_t (*NativeAudioEffectGetFloatCallback)(NativeAudioEffectState* state, int32_t index, float* value,
                                                     char* valueText);
typedef int32_t (*NativeAudioEffectGetFloatBufferCallback)(NativeAudioEffectState* state, const char* name,
                                                           float* buffer, int32_t count);

struct NativeAudioEffectParameter
{
    char name[16];
    char unit[16];
    const char* description;
    float minimum;
    float maximum;
    float defaultValue;
    uint8_t unused[12];
};
static_assert(sizeof(NativeAudioEffectParameter) == 64);
static_assert(offsetof(NativeAudioEffectParameter, minimum) == 40);

struct NativeAudioEffectDefinition
{
    enum Flags : uint64_t
    {
        kFlagSideChainTarget = 1u << 0,
        kFlagSpatializer = 1u << 1,
        kFlagAmbisonicDecoder = 1u << 2,
        kFlagAppliesDistanceAttenuation = 1u << 3,
    };

    uint32_t structSize;    // 136
    uint32_t parameterSize; // 64
    uint32_t apiVersion;
    uint32_t effectVersion;
    uint32_t channels;
    uint32_t parameterCount;
    uint64_t flags;
    char name[32];
    NativeAudioEffectCallback create;
    NativeAudioEffectCallback release;
    NativeAudioEffectCallback reset;
    NativeAudioEffectProcessCallback process;
    NativeAudioEffectSetPositionCallback setPosition;
    NativeAudioEffectParameter* parameters;
    NativeAudioEffectSetFloatCallback setFloatParameter;
    NativeAudioEffectGetFloatCallback getFloatParameter;
    NativeAudioEffectGetFloatBufferCallback getFloatBuffer;
};
static_assert(sizeof(NativeAudioEffectDefinition) == 136);
static_assert(offsetof(NativeAudioEffectDefinition, create) == 64);
static_assert(offsetof(NativeAudioEffectDefinition, getFloatBuffer) == 128);

class NativeAudioEffectWrapper;

// A shared reference to a wrapper: copying adds a reference, dropping removes one.
struct NativeAudioEffectHandle
{
    NativeAudioEffectWrapper* wrapper = nullptr;
    bool failed = false;
    bool seen = false;
    int32_t dspType = 0; // a kit DSP type; 0: none

    NativeAudioEffectHandle() = default;
    explicit NativeAudioEffectHandle(NativeAudioEffectWrapper* made);
    NativeAudioEffectHandle(const NativeAudioEffectHandle& other);
    NativeAudioEffectHandle& operator=(const NativeAudioEffectHandle& other);
    ~NativeAudioEffectHandle();
};

// What every DSP made from a definition carries (128 bytes, zeroed at creation); the effect's
// callbacks read its first 80.
struct NativeAudioEffectState
{
    enum Flags : uint32_t
    {
        kFlagUpdated = 1u << 0,
        kFlagPlayerNotRunning = 1u << 1,
        kFlagSideChainTarget = 1u << 3,
    };

    uint32_t structSize; // 80
    uint32_t sampleRate;
    uint64_t currentDSPTick;
    uint64_t previousDSPTick;
    float* sideChainBuffer;
    void* effectData;
    uint32_t flags;
    uint32_t padding;
    AudioDSPClockState* hostState;
    void* spatializerData;
    uint32_t dspBufferSize;
    uint32_t hostAPIVersion; // 0x10400
    void* creatorData;
    NativeAudioEffectHandle handle;
    FMOD::DSP* dsp;
    uint8_t unused[24];
};
static_assert(sizeof(NativeAudioEffectState) == 128);
static_assert(offsetof(NativeAudioEffectState, hostState) == 48);
static_assert(offsetof(NativeAudioEffectState, handle) == 80);

// Two 4 x 4 matrices, identity at creation, then the fields the source fills (152 bytes).
struct NativeAudioSpatializerData
{
    float listenerMatrix[16];
    float sourceMatrix[16];
    uint8_t sourceFields[24];
};
static_assert(sizeof(NativeAudioSpatializerData) == 152);

class NativeAudioEffectWrapper
{
public:
    // A wrapper with one reference, held by the handle returned.
    static NativeAudioEffectHandle Create(const NativeAudioEffectDefinition& definition);

    // A kit DSP of the wrapped effect, or null (the state is then freed). `spatializerData`, when
    // given, receives the DSP's spatializer block (null for other effects).
    static FMOD::DSP* CreateDSP(const NativeAudioEffectHandle& handle, FMOD::System* system, void* context,
                                float* sideChainBuffer, void* data, void** spatializerData);

    const NativeAudioEffectDefinition& GetDefinition() const { return m_Definition; }
    const char* GetName() const { return m_Definition.name; }
    bool HasFlags(uint64_t mask) const { return (m_Definition.flags & mask) != 0; }

    void AddReference() { ++m_References; }
    void Release();

    // Made through Create, freed by the last handle's release.
    explicit NativeAudioEffectWrapper(const NativeAudioEffectDefinition& definition);
    ~NativeAudioEffectWrapper();

private:
    static FMOD_RESULT KitCreate(FMOD_DSP_STATE* kit);
    static FMOD_RESULT KitRelease(FMOD_DSP_STATE* kit);
    static FMOD_RESULT KitReset(FMOD_DSP_STATE* kit);
    static FMOD_RESULT KitRead(FMOD_DSP_STATE* kit, float* in, float* out, unsigned length, int inChannels,
                               int outChannels);
    static FMOD_RESULT KitSetPosition(FMOD_DSP_STATE* kit, unsigned position);
    static FMOD_RESULT KitSetParameter(FMOD_DSP_STATE* kit, int index, float value);
    static FMOD_RESULT KitGetParameter(FMOD_DSP_STATE* kit, int index, float* value, char* valueText);

    FMOD_DSP_DESCRIPTION m_Description{};
    NativeAudioEffectDefinition m_Definition{};
    NativeAudioEffectParameter* m_Parameters = nullptr;
    FMOD_DSP_PARAMETERDESC* m_KitParameters = nullptr;
    char** m_Descriptions = nullptr;
    NativeAudioEffectState* m_LastState = nullptr;
    int32_t m_References = 0;
};

// The engine's master DSP: passes the mix on and advances the shared clock by each block.
NativeAudioEffectDefinition MakeMasterDSPDefinition();
