#pragma once
// A script audio filter: a kit DSP whose read callback runs a script behaviour's
// "OnAudioFilterRead" (float[] data, int channels) on the kit's mixer thread. The DSP is bypassed
// while the behaviour is not active and enabled; a source or a listener plays it.
#include <atomic>
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"
#include "StandIns/SoundKit/SoundKit.h"

class AudioListener;
class AudioSource;
class MonoBehaviour;

class AudioCustomFilter
{
public:
    explicit AudioCustomFilter(MonoBehaviour* behaviour);
    virtual ~AudioCustomFilter();

    // With audio on and no DSP yet: the DSP, bypassed until its behaviour is enabled.
    void CreateDSP();
    void ReleaseDSP();
    FMOD::DSP* GetDSP() const { return m_DSP; }
    MonoBehaviour* GetBehaviour() const { return m_Behaviour; }
    bool IsInCallback() const { return m_InCallback.load(); }

    AudioSource* GetOwningSource() const { return m_OwningSource; }
    void SetOwningSource(AudioSource* source) { m_OwningSource = source; }
    AudioListener* GetOwningListener() const { return m_OwningListener; }
    void SetOwningListener(AudioListener* listener) { m_OwningListener = listener; }

    static FMOD_RESULT ReadCallback(FMOD_DSP_STATE* state, float* inbuffer, float* outbuffer, unsigned int length,
                                    int inchannels, int outchannels);

    // Kept across a reset of the sound system.
    bool m_SavedBypassState = false;

private:
    ScriptingDomainPtr m_Domain = nullptr;
    FMOD::DSP* m_DSP = nullptr;
    MonoBehaviour* m_Behaviour;
    // Looked up once here, not by name on the mixer thread.
    ScriptingMethodPtr m_ReadMethod = nullptr;
    std::atomic<bool> m_InCallback{false};
    AudioSource* m_OwningSource = nullptr;
    AudioListener* m_OwningListener = nullptr;
};
