// Script audio filters: the DSP and its read callback on the mixer thread.
#include "Modules/Audio/Public/AudioCustomFilter.h"

#include <cstring>

#include "Modules/Audio/Public/AudioKitCall.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioScriptBuffers.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/ScopedScriptingThreadAttach.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectApi.h"

namespace
{
// Runs a script method as an effect in the kit's mix. The constructor looks the method up and
// creates a DSP that carries the filter as its user data, which is how the static ReadCallback
// finds its way back. The callback copies the samples into a managed array shared through the
// audio manager, invokes the script on it and copies the result out. CreateDSP and ReleaseDSP can
// be paired again, since m_DSP is null whenever no DSP is held.
const char* const kFilterFile = "Modules/Audio/Public/AudioCustomFilter";
} // namespace

AudioCustomFilter::AudioCustomFilter(MonoBehaviour* behaviour) : m_Behaviour(behaviour)
{
    // Without a behaviour the method stays null, and the callback returns before using either.
    if (behaviour != nullptr)
        m_ReadMethod = behaviour->FindMethod("OnAudioFilterRead");
    CreateDSP();
    m_Domain = GetScriptingDomain();
}

AudioCustomFilter::~AudioCustomFilter()
{
    ReleaseDSP();
}

void AudioCustomFilter::CreateDSP()
{
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr || manager->IsAudioDisabled() || manager->GetFMODSystem() == nullptr || m_DSP != nullptr)
        return;
    FMOD_DSP_DESCRIPTION dspdesc;
    // Zeroing leaves every callback that is not set below as null.
    std::memset(&dspdesc, 0, sizeof(dspdesc));
    dspdesc.channels = 0;
    dspdesc.read = &AudioCustomFilter::ReadCallback;
    dspdesc.userdata = this;
    if (!CheckAudioKitCall(manager->GetFMODSystem()->createDSP(&dspdesc, &m_DSP), kFilterFile, __LINE__,
                           "GetAudioManager().GetFMODSystem()->createDSP(&dspdesc, &m_DSP)"))
    {
        // A failed creation must leave null, because ReleaseDSP and a later CreateDSP decide by
        // this pointer.
        m_DSP = nullptr;
        return;
    }
    m_DSP->setBypass(true);
}

void AudioCustomFilter::ReleaseDSP()
{
    if (m_DSP == nullptr)
        return;
    // A source that plays this filter lets go of it first, once sources exist.
    m_OwningSource = nullptr;
    AUDIO_KIT_CALL(kFilterFile, m_DSP->release());
    m_DSP = nullptr;
}

FMOD_RESULT AudioCustomFilter::ReadCallback(FMOD_DSP_STATE* state, float* inbuffer, float* outbuffer,
                                            unsigned int length, int inchannels, int)
{
    void* userData = nullptr;
    reinterpret_cast<FMOD::DSP*>(state->instance)->getUserData(&userData);
    AudioCustomFilter* filter = static_cast<AudioCustomFilter*>(userData);
    // A disabled behaviour ends the callback before any script work or locking is done.
    if (filter == nullptr || filter->m_Behaviour == nullptr || !filter->m_Behaviour->GetEnabled())
        return FMOD_OK;
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr)
        return FMOD_OK;
    ScriptingObjectPtr instance = filter->m_Behaviour->GetInstance();
    ScriptingMethodPtr method = filter->m_ReadMethod;
    if (instance == nullptr || method == nullptr)
        return FMOD_OK;
    // The early returns all lie above this line, and a null array only skips the copy and the
    // call, so a raised flag is lowered again at the end.
    filter->m_InCallback.store(true);
    // The mixer thread belongs to the kit, so it must be attached to the scripting domain before
    // managed objects are touched.
    ScopedScriptingThreadAttach attach(filter->m_Domain);
    AudioScriptBuffers& buffers = manager->GetScriptBuffers();
    {
        // The array is shared, so the lock is held from fetching it until the result is copied
        // out; otherwise another filter could overwrite the samples.
        std::lock_guard<std::mutex> guard(buffers.FilterLock());
        // Length counts sample frames, so 1024 frames of 2 channels make 2048 floats.
        const uint32_t count = length * uint32_t(inchannels);
        ScriptingArrayPtr array = buffers.FilterArrayFor(count);
        if (array != nullptr)
        {
            float* samples = static_cast<float*>(GetScriptingArrayElementPtr(array, 0, sizeof(float)));
            std::memcpy(samples, inbuffer, count * sizeof(float));
            ScriptingInvocation invocation(instance, method);
            invocation.arguments.AddArray(array);
            invocation.arguments.AddInt(inchannels);
            invocation.logContextInstanceID = filter->m_Behaviour->GetInstanceID();
            ScriptingExceptionPtr exception = nullptr;
            invocation.Invoke(&exception);
            // The script edits the array in place; when it throws, its half-done samples are not
            // copied to the output.
            if (exception == nullptr)
                std::memcpy(outbuffer, samples, count * sizeof(float));
        }
    }
    filter->m_InCallback.store(false);
    return FMOD_OK;
}
