// The managed sample buffers of script code.
#include "Modules/Audio/Public/AudioScriptBuffers.h"

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "StandIns/SoundKit/SoundKit.h"

// Makes and keeps the managed float arrays that hold samples for script audio code. Refresh takes
// both locks, asks the kit for its format and has Replace swap each array under a strong handle.
// FilterArrayFor then lends the kept filter array or makes a new one.
ScriptingArrayPtr CreateManagedSampleArray(uint32_t length)
{
    ScriptingClassPtr single = GetCommonScriptingClasses().floatSingle;
    if (single == nullptr)
        return nullptr;
    return CreateScriptingArray(single, sizeof(float), int64_t(length));
}

AudioScriptBuffers::~AudioScriptBuffers()
{
    m_PCMReader.ReleaseAndClear();
    m_Filter.ReleaseAndClear();
}

void AudioScriptBuffers::Replace(ScriptingGCHandle& handle, uint32_t& stored, uint32_t length)
{
    handle.ReleaseAndClear();
    // Length 0 stands until the new array exists, so a failed allocation leaves neither a handle
    // nor a stale length.
    stored = 0;
    if (ScriptingArrayPtr array = CreateManagedSampleArray(length))
    {
        handle.AcquireStrong(reinterpret_cast<KestromObject*>(array));
        stored = length;
    }
}

void AudioScriptBuffers::Refresh(FMOD::System* system)
{
    if (system == nullptr)
        return;
    // std::scoped_lock takes both without deadlock, whatever order other threads lock them in.
    std::scoped_lock guard(m_PCMReaderLock, m_FilterLock);
    unsigned blockLength = 0;
    int outputChannels = 0, inputChannels = 0;
    system->getDSPBufferSize(&blockLength, nullptr);
    system->getSoftwareFormat(nullptr, nullptr, &outputChannels, &inputChannels, nullptr, nullptr);
    // A 1024-sample block with 2 outputs and 6 inputs gives 1024 * 6 = 6144 samples.
    const uint32_t channels = uint32_t(outputChannels > inputChannels ? outputChannels : inputChannels);
    Replace(m_PCMReader, m_PCMReaderLength, kPCMReaderLength);
    Replace(m_Filter, m_FilterLength, blockLength * channels);
}

ScriptingArrayPtr AudioScriptBuffers::GetFilterArray() const
{
    return reinterpret_cast<ScriptingArrayPtr>(m_Filter.Resolve());
}

ScriptingArrayPtr AudioScriptBuffers::FilterArrayFor(uint32_t length)
{
    if (length == m_FilterLength && m_Filter.HasHandle())
        return GetFilterArray();
    return CreateManagedSampleArray(length);
}
