#pragma once
// The managed sample buffers one audio manager keeps for script code: a 4096-sample array for the
// PCM reader of script-made clips and one for script filters, as long as a DSP block times the
// larger of the kit's output and input channel counts, each with its own lock. Filters on the
// mixer thread reuse the filter array whenever a block fits it, so a block allocates nothing.
#include <cstdint>
#include <mutex>

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Objects/Services/ScriptingGCHandle.h"

namespace FMOD
{
class System;
}

class AudioScriptBuffers
{
public:
    static constexpr uint32_t kPCMReaderLength = 4096;

    ~AudioScriptBuffers();

    // Replaces both arrays with new ones of the lengths the kit's format gives.
    void Refresh(FMOD::System* system);

    // With the filter lock held: the filter array when it holds `length` samples, else a new array.
    ScriptingArrayPtr FilterArrayFor(uint32_t length);
    std::mutex& FilterLock() { return m_FilterLock; }
    uint32_t GetFilterLength() const { return m_FilterLength; }
    ScriptingArrayPtr GetFilterArray() const;

private:
    void Replace(ScriptingGCHandle& handle, uint32_t& stored, uint32_t length);

    ScriptingGCHandle m_PCMReader;
    uint32_t m_PCMReaderLength = 0;
    ScriptingGCHandle m_Filter;
    uint32_t m_FilterLength = 0;
    std::mutex m_PCMReaderLock;
    std::mutex m_FilterLock;
};

// A managed float array of `length` samples, or null without the managed float class.
ScriptingArrayPtr CreateManagedSampleArray(uint32_t length);
