// Native effects inside the sound kit: the kit description built from a definition, the effect
// state of each DSP, and the kit callbacks that hand the mixer's blocks to the effect.
#include "Modules/Audio/Public/NativeAudioEffect.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// Runs effects written as callback records inside FMOD. A reference-counted wrapper copies the
// definition and builds one FMOD description from it; CreateDSP then gives each DSP its own state,
// passed to FMOD as user data. Every kit callback fetches that state through StateOf, forwards to
// the matching definition callback if there is one, and turns the answer into an FMOD result. Each
// state holds a handle, so the wrapper outlives its DSPs. One clock is shared by all states: the
// master effect advances it per block, and the others copy it before they process.
constexpr uint32_t kEffectStateVisibleSize = 80;
constexpr uint32_t kHostAPIVersion = 0x10400;

// Gives null when the DSP has no instance, the user data query fails, or KitRelease has already
// cleared the user data. The callbacks answer FMOD_ERR_INVALID_HANDLE in that case.
NativeAudioEffectState* StateOf(FMOD_DSP_STATE* kit)
{
    void* data = nullptr;
    FMOD::DSP* dsp = reinterpret_cast<FMOD::DSP*>(kit->instance);
    if (dsp == nullptr || dsp->getUserData(&data) != FMOD_OK)
        return nullptr;
    return static_cast<NativeAudioEffectState*>(data);
}

// Effects answer 0 for success. Any other number, say 7, becomes FMOD_ERR_UNSUPPORTED, so the
// effect's own code does not reach the kit.
FMOD_RESULT ToKitResult(int32_t answer)
{
    return answer == 0 ? FMOD_OK : FMOD_ERR_UNSUPPORTED;
}

void CopyHostInformation(NativeAudioEffectState& state)
{
    AudioDSPClockState& host = *state.hostState;
    // Only these two bits follow the host; the rest belong to the state. With state flags 9
    // (side-chain target 8 plus updated 1) and host flags 2, 9 & ~3 leaves 8 and the result is 10,
    // so the side-chain bit set in CreateDSP survives each refresh.
    const uint32_t mirrored = NativeAudioEffectState::kFlagUpdated | NativeAudioEffectState::kFlagPlayerNotRunning;
    state.flags = (state.flags & ~mirrored) | (host.flags.load(std::memory_order_relaxed) & mirrored);
    state.currentDSPTick = host.dspClock.load(std::memory_order_relaxed);
    state.sampleRate = host.sampleRate;
    state.dspBufferSize = host.dspBufferSize;
}

void SetIdentity(float* matrix)
{
    // Indices 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix stored flat.
    for (int i = 0; i < 16; ++i)
        matrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

int32_t MasterDSPProcess(NativeAudioEffectState* state, float* in, float* out, uint32_t length, int32_t inChannels,
                         int32_t)
{
    // The clock counts sample frames, not single samples: a stereo block of 1024 frames moves it
    // by 1024, while the copy below moves 1024 * 2 floats.
    state->hostState->dspClock.fetch_add(length, std::memory_order_relaxed);
    std::memcpy(out, in, sizeof(float) * size_t(length) * size_t(inChannels));
    return 0;
}
} // namespace

// A new wrapper starts with a count of zero, so the first handle brings it to one. A null wrapper
// is allowed and leaves the handle empty.
NativeAudioEffectHandle::NativeAudioEffectHandle(NativeAudioEffectWrapper* made) : wrapper(made)
{
    if (wrapper != nullptr)
        wrapper->AddReference();
}

NativeAudioEffectHandle::NativeAudioEffectHandle(const NativeAudioEffectHandle& other)
    : wrapper(other.wrapper), failed(other.failed), seen(other.seen), dspType(other.dspType)
{
    if (wrapper != nullptr)
        wrapper->AddReference();
}

NativeAudioEffectHandle& NativeAudioEffectHandle::operator=(const NativeAudioEffectHandle& other)
{
    // The new reference is taken before the old one is dropped. On self-assignment with a count of
    // 1 it goes 1, 2, 1; the other order would reach 0 and delete the wrapper still being
    // assigned.
    if (other.wrapper != nullptr)
        other.wrapper->AddReference();
    if (wrapper != nullptr)
        wrapper->Release();
    wrapper = other.wrapper;
    failed = other.failed;
    seen = other.seen;
    dspType = other.dspType;
    return *this;
}

NativeAudioEffectHandle::~NativeAudioEffectHandle()
{
    if (wrapper != nullptr)
        wrapper->Release();
}

// The definition is copied by value, but its parameter array belongs to the caller, so the array
// is duplicated and the copied pointer redirected to the duplicate.
NativeAudioEffectWrapper::NativeAudioEffectWrapper(const NativeAudioEffectDefinition& definition)
    : m_Definition(definition)
{
    std::memcpy(m_Description.name, definition.name, sizeof(m_Description.name));
    // The last byte is forced to zero because the source array may be filled to its end without a
    // terminator. Parameter names and labels get the same treatment below.
    m_Description.name[sizeof(m_Description.name) - 1] = 0;
    // With zero the kit fixes no channel count, so KitRead works with the counts it is given for
    // each block.
    m_Description.channels = 0;
    m_Description.create = &KitCreate;
    m_Description.release = &KitRelease;
    m_Description.reset = &KitReset;
    m_Description.read = &KitRead;
    m_Description.setposition = &KitSetPosition;
    m_Description.setparameter = &KitSetParameter;
    m_Description.getparameter = &KitGetParameter;
    const uint32_t count = definition.parameterCount;
    // Cleared first so that the wrapper never keeps the caller's pointer, even when the branch
    // below is skipped.
    m_Definition.parameters = nullptr;
    if (count > 0 && definition.parameters != nullptr)
    {
        m_Parameters = static_cast<NativeAudioEffectParameter*>(
            ENGINE_MALLOC(kMemAudio, sizeof(NativeAudioEffectParameter) * count));
        m_KitParameters =
            static_cast<FMOD_DSP_PARAMETERDESC*>(ENGINE_MALLOC(kMemAudio, sizeof(FMOD_DSP_PARAMETERDESC) * count));
        m_Descriptions = static_cast<char**>(ENGINE_MALLOC(kMemAudio, sizeof(char*) * count));
        for (uint32_t i = 0; i < count; ++i)
        {
            const NativeAudioEffectParameter& from = definition.parameters[i];
            m_Parameters[i] = from;
            FMOD_DSP_PARAMETERDESC& kit = m_KitParameters[i];
            kit = FMOD_DSP_PARAMETERDESC{};
            kit.min = from.minimum;
            kit.max = from.maximum;
            kit.defaultval = from.defaultValue;
            std::memcpy(kit.name, from.name, sizeof(kit.name));
            kit.name[sizeof(kit.name) - 1] = 0;
            std::memcpy(kit.label, from.unit, sizeof(kit.label));
            kit.label[sizeof(kit.label) - 1] = 0;
            // A missing description becomes an empty string, so each entry owns an allocation of
            // at least one byte and the destructor can free them all alike.
            const char* text = from.description != nullptr ? from.description : "";
            size_t length = std::strlen(text);
            m_Descriptions[i] = static_cast<char*>(ENGINE_MALLOC(kMemAudio, length + 1));
            std::memcpy(m_Descriptions[i], text, length + 1);
            kit.description = m_Descriptions[i];
        }
        m_Definition.parameters = m_Parameters;
        m_Description.numparameters = int(count);
        m_Description.paramdesc = m_KitParameters;
    }
    else
    {
        // A count given without an array is dropped, so the stored count always matches the owned
        // arrays.
        m_Definition.parameterCount = 0;
    }
}

// The texts go before the array that points to them. The loop relies on
// m_Definition.parameterCount still being the count used for allocation.
NativeAudioEffectWrapper::~NativeAudioEffectWrapper()
{
    for (uint32_t i = 0; m_Descriptions != nullptr && i < m_Definition.parameterCount; ++i)
        ENGINE_FREE(kMemAudio, m_Descriptions[i]);
    ENGINE_FREE(kMemAudio, m_Descriptions);
    ENGINE_FREE(kMemAudio, m_KitParameters);
    ENGINE_FREE(kMemAudio, m_Parameters);
}

NativeAudioEffectHandle NativeAudioEffectWrapper::Create(const NativeAudioEffectDefinition& definition)
{
    // The count is still zero here; the handle raises it to one, and returning the handle leaves
    // it at one.
    NativeAudioEffectWrapper* wrapper = EngineNew<NativeAudioEffectWrapper>(kMemAudio, definition);
    NativeAudioEffectHandle handle(wrapper);
    return handle;
}

// The wrapper may be gone when this returns, so a caller must not touch it afterwards unless it
// holds another reference.
void NativeAudioEffectWrapper::Release()
{
    if (--m_References == 0)
        EngineDelete(this, kMemAudio);
}

FMOD::DSP* NativeAudioEffectWrapper::CreateDSP(const NativeAudioEffectHandle& handle, FMOD::System* system,
                                               void* context, float* sideChainBuffer, void* data,
                                               void** spatializerData)
{
    // Cleared before any early return, so the caller reads null whenever no spatializer block was
    // made.
    if (spatializerData != nullptr)
        *spatializerData = nullptr;
    if (system == nullptr)
        return nullptr;
    FMOD::DSP* dsp = nullptr;
    // A built-in kit type needs neither wrapper nor state: context, side-chain buffer and creator
    // data are ignored, and the DSP gets none of the callbacks here.
    if (handle.dspType != 0)
    {
        if (system->createDSPByType(FMOD_DSP_TYPE(handle.dspType), &dsp) != FMOD_OK)
            return nullptr;
        return dsp;
    }
    NativeAudioEffectWrapper* wrapper = handle.wrapper;
    if (wrapper == nullptr)
        return nullptr;
    NativeAudioEffectState* state =
        static_cast<NativeAudioEffectState*>(ENGINE_MALLOC(kMemAudio, sizeof(NativeAudioEffectState)));
    std::memset(static_cast<void*>(state), 0, sizeof(NativeAudioEffectState));
    // 80 is the offset of the handle field. Effects are told about the fields before it, not the
    // full 128 bytes.
    state->structSize = kEffectStateVisibleSize;
    state->effectData = context;
    state->sideChainBuffer = sideChainBuffer;
    state->creatorData = data;
    state->hostState = &GetAudioDSPClockState();
    state->hostAPIVersion = kHostAPIVersion;
    if (wrapper->HasFlags(NativeAudioEffectDefinition::kFlagSideChainTarget))
        state->flags |= NativeAudioEffectState::kFlagSideChainTarget;
    // The state is raw zeroed memory, so the handle is constructed in place. Its reference keeps
    // the wrapper alive until KitRelease destroys it.
    new (&state->handle) NativeAudioEffectHandle(handle);
    // The description is shared by all DSPs of the wrapper, so the user data must be set anew
    // before each createDSP call; KitCreate finds its state through it.
    wrapper->m_Description.userdata = state;
    wrapper->m_LastState = state;
    if (system->createDSP(&wrapper->m_Description, &dsp) != FMOD_OK || dsp == nullptr)
    {
        // The kit ran no release: the state is freed here.
        if (state->spatializerData != nullptr)
            ENGINE_FREE(kMemAudio, state->spatializerData);
        // Memory from ENGINE_MALLOC runs no destructors, so the reference is dropped by hand. The
        // caller's handle still holds the wrapper, which is why it can be used below.
        state->handle.~NativeAudioEffectHandle();
        ENGINE_FREE(kMemAudio, state);
        wrapper->m_LastState = nullptr;
        return nullptr;
    }
    // Known only once createDSP returns, so the effect's create callback still sees null in this
    // field.
    state->dsp = dsp;
    if (spatializerData != nullptr)
        *spatializerData = state->spatializerData;
    return dsp;
}

FMOD_RESULT NativeAudioEffectWrapper::KitCreate(FMOD_DSP_STATE* kit)
{
    NativeAudioEffectState* state = StateOf(kit);
    if (state == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    // Done before the effect's create callback, which can then size its buffers from the sample
    // rate and block size.
    CopyHostInformation(*state);
    const NativeAudioEffectWrapper& wrapper = *state->handle.wrapper;
    // The matrices must exist before the create callback runs, and CreateDSP hands the same block
    // to its caller afterwards.
    if (wrapper.HasFlags(NativeAudioEffectDefinition::kFlagSpatializer))
    {
        NativeAudioSpatializerData* spatializer =
            static_cast<NativeAudioSpatializerData*>(ENGINE_MALLOC(kMemAudio, sizeof(NativeAudioSpatializerData)));
        std::memset(static_cast<void*>(spatializer), 0, sizeof(NativeAudioSpatializerData));
        SetIdentity(spatializer->listenerMatrix);
        SetIdentity(spatializer->sourceMatrix);
        state->spatializerData = spatializer;
    }
    return wrapper.m_Definition.create != nullptr ? ToKitResult(wrapper.m_Definition.create(state)) : FMOD_OK;
}

FMOD_RESULT NativeAudioEffectWrapper::KitRelease(FMOD_DSP_STATE* kit)
{
    NativeAudioEffectState* state = StateOf(kit);
    if (state == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    FMOD::DSP* dsp = reinterpret_cast<FMOD::DSP*>(kit->instance);
    // From here on StateOf yields null for this DSP, so a later callback cannot reach the freed
    // state.
    dsp->setUserData(nullptr);
    NativeAudioEffectWrapper* wrapper = state->handle.wrapper;
    // The effect is released while its state and spatializer block are still valid. The answer is
    // kept in a local because the state is gone by the return.
    int32_t answer = wrapper->m_Definition.release != nullptr ? wrapper->m_Definition.release(state) : 0;
    // A newer DSP of the same wrapper may have replaced this state, and then its entry must stay.
    if (wrapper->m_LastState == state)
        wrapper->m_LastState = nullptr;
    if (state->spatializerData != nullptr)
        ENGINE_FREE(kMemAudio, state->spatializerData);
    // This may drop the last reference and delete the wrapper, so neither it nor its definition is
    // used after this step.
    state->handle.~NativeAudioEffectHandle();
    ENGINE_FREE(kMemAudio, state);
    return ToKitResult(answer);
}

FMOD_RESULT NativeAudioEffectWrapper::KitReset(FMOD_DSP_STATE* kit)
{
    NativeAudioEffectState* state = StateOf(kit);
    if (state == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    const NativeAudioEffectDefinition& definition = state->handle.wrapper->m_Definition;
    // A callback the definition leaves null counts as success, here and in the other forwarding
    // callbacks.
    return definition.reset != nullptr ? ToKitResult(definition.reset(state)) : FMOD_OK;
}

FMOD_RESULT NativeAudioEffectWrapper::KitRead(FMOD_DSP_STATE* kit, float* in, float* out, unsigned length,
                                              int inChannels, int outChannels)
{
    NativeAudioEffectState* state = StateOf(kit);
    if (state == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    CopyHostInformation(*state);
    const NativeAudioEffectDefinition& definition = state->handle.wrapper->m_Definition;
    const bool sideChain =
        state->sideChainBuffer != nullptr && (state->flags & NativeAudioEffectState::kFlagSideChainTarget) != 0;
    // Interleaved floats in the block: 1024 frames of 2 channels give 2048. A negative channel
    // count gives 0 instead of wrapping to a huge size.
    const size_t samples = size_t(length) * size_t(inChannels > 0 ? inChannels : 0);
    // Ticks skipped since the last block leave the side-chain stale: it starts from silence.
    const bool skipped = state->currentDSPTick - state->previousDSPTick != length;
    // With a previous tick of 4096, a current tick of 5120 and 1024 frames, the block follows on
    // and the buffer is kept for the effect. At tick 6144 the difference is 2048, so old content
    // is cleared first.
    if (sideChain && skipped)
        std::fill(state->sideChainBuffer, state->sideChainBuffer + samples, 0.0f);
    int32_t answer = definition.process != nullptr
                         ? definition.process(state, in, out, uint32_t(length), inChannels, outChannels)
                         : 0;
    // Once the effect has used the side-chain, it is emptied so that this block's signal is not
    // carried into the next.
    if (sideChain && !skipped)
        std::fill(state->sideChainBuffer, state->sideChainBuffer + samples, 0.0f);
    // Stored after processing, so the effect can compare both ticks itself.
    state->previousDSPTick = state->currentDSPTick;
    return ToKitResult(answer);
}

FMOD_RESULT NativeAudioEffectWrapper::KitSetPosition(FMOD_DSP_STATE* kit, unsigned position)
{
    NativeAudioEffectState* state = StateOf(kit);
    if (state == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    const NativeAudioEffectDefinition& definition = state->handle.wrapper->m_Definition;
    return definition.setPosition != nullptr ? ToKitResult(definition.setPosition(state, position)) : FMOD_OK;
}

// The index is passed on unchanged and counts in the definition's parameter order, which the
// constructor keeps in the kit's list.
FMOD_RESULT NativeAudioEffectWrapper::KitSetParameter(FMOD_DSP_STATE* kit, int index, float value)
{
    NativeAudioEffectState* state = StateOf(kit);
    if (state == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    const NativeAudioEffectDefinition& definition = state->handle.wrapper->m_Definition;
    return definition.setFloatParameter != nullptr ? ToKitResult(definition.setFloatParameter(state, index, value))
                                                   : FMOD_OK;
}

FMOD_RESULT NativeAudioEffectWrapper::KitGetParameter(FMOD_DSP_STATE* kit, int index, float* value, char* valueText)
{
    NativeAudioEffectState* state = StateOf(kit);
    if (state == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    const NativeAudioEffectDefinition& definition = state->handle.wrapper->m_Definition;
    return definition.getFloatParameter != nullptr
               ? ToKitResult(definition.getFloatParameter(state, index, value, valueText))
               : FMOD_OK;
}

NativeAudioEffectDefinition MakeMasterDSPDefinition()
{
    // Zeroing leaves the other callbacks null and the flags empty, so the wrapper answers success
    // for them and makes no spatializer block. It also supplies the terminator for the name copied
    // below.
    NativeAudioEffectDefinition definition{};
    definition.structSize = sizeof(NativeAudioEffectDefinition);
    definition.parameterSize = sizeof(NativeAudioEffectParameter);
    std::strncpy(definition.name, "MasterDSP", sizeof(definition.name) - 1);
    definition.process = &MasterDSPProcess;
    return definition;
}

AudioDSPClockState& GetAudioDSPClockState()
{
    // One instance is built on first use and lasts until the program ends, so the pointers kept in
    // effect states stay valid.
    static AudioDSPClockState s_State;
    return s_State;
}
