#pragma once
// OrvixEngine.Audio: the playables of clips and mixers (each one playable handle, equal when
// pointer and version are) and the audio playable output the engine's lists name.
#include "Runtime/Mono/ManagedApi/CoreModule/Playables.h"

namespace OrvixEngine::Audio
{
struct AudioClipPlayable
{
    Playables::PlayableHandle m_Handle;

    static KestromClass* ManagedClass();
    Playables::PlayableHandle GetHandle() const { return m_Handle; }
    bool Equals(AudioClipPlayable other) const
    {
        return Playables::PlayableHandle::op_Equality(m_Handle, other.m_Handle);
    }
};
static_assert(sizeof(AudioClipPlayable) == 16, "one playable handle");

struct AudioMixerPlayable
{
    Playables::PlayableHandle m_Handle;

    static KestromClass* ManagedClass();
    Playables::PlayableHandle GetHandle() const { return m_Handle; }
    bool Equals(AudioMixerPlayable other) const
    {
        return Playables::PlayableHandle::op_Equality(m_Handle, other.m_Handle);
    }
};
static_assert(sizeof(AudioMixerPlayable) == 16, "one playable handle");

// No operation reaches it yet: the record the engine's lists ask for.
struct AudioPlayableOutput
{
    Playables::PlayableOutputHandle m_Handle;

    static KestromClass* ManagedClass();
};
static_assert(sizeof(AudioPlayableOutput) == 16, "one output handle");
} // namespace OrvixEngine::Audio
