// A script behaviour's audio filter, reached through the audio module (absent: no filter).
#include "Runtime/Core/Modules/IAudio.h"
#include "Runtime/Core/Modules/ModuleSlot.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Objects/GameObjects/GameObject.h"

// The filter is made once and kept in m_AudioCustomFilter. The game object and method checks run
// only while that field is null, so later calls return the DSP even if the game object has since
// become inactive.
FMOD::DSP* MonoBehaviour::GetOrCreateAudioFilterDSP()
{
    IAudio* audio = ModuleSlot<IAudio>::Get();
    if (audio == nullptr)
        return nullptr;
    if (m_AudioCustomFilter == nullptr)
    {
        GameObject* gameObject = GetGameObjectPtr();
        if (gameObject == nullptr || !gameObject->IsActive() || FindMethod("OnAudioFilterRead") == nullptr)
            return nullptr;
        m_AudioCustomFilter = audio->CreateScriptFilter(this);
        // A new filter passes the sound through until its behaviour is active and enabled.
        if (FMOD::DSP* dsp = audio->GetOrCreateFilterDSP(m_AudioCustomFilter))
            audio->SetDSPBypass(dsp, !IsAddedToManager());
    }
    return m_AudioCustomFilter != nullptr ? audio->GetOrCreateFilterDSP(m_AudioCustomFilter) : nullptr;
}

FMOD::DSP* MonoBehaviour::GetAudioFilterDSP() const
{
    IAudio* audio = ModuleSlot<IAudio>::Get();
    return audio != nullptr && m_AudioCustomFilter != nullptr ? audio->GetFilterDSP(m_AudioCustomFilter) : nullptr;
}

// Does nothing while there is no filter or no DSP. A bypass state set that early is not stored,
// because creation takes its own starting state from IsAddedToManager.
void MonoBehaviour::SetAudioFilterBypass(bool bypass)
{
    if (FMOD::DSP* dsp = GetAudioFilterDSP())
        ModuleSlot<IAudio>::Get()->SetDSPBypass(dsp, bypass);
}

void MonoBehaviour::DestroyAudioFilter()
{
    if (m_AudioCustomFilter != nullptr)
        if (IAudio* audio = ModuleSlot<IAudio>::Get())
            audio->DestroyScriptFilter(m_AudioCustomFilter);
    // Cleared even when the audio module is absent, so no stale pointer is left for
    // GetAudioFilterDSP to pass on.
    m_AudioCustomFilter = nullptr;
}
