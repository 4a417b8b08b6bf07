// The audio system's hooks for video sample providers; none installed answers "no source".
#include "Modules/Video/VideoSampleProvider.h"

namespace
{
// One set serves all tracks; its pointers start null.
VideoAudioSourceHooks s_Hooks;
}

// The whole set is replaced, so a hook left null in the new one is switched off.
VideoAudioSourceHooks SetVideoAudioSourceHooks(const VideoAudioSourceHooks& hooks)
{
    VideoAudioSourceHooks previous = s_Hooks;
    s_Hooks = hooks;
    return previous;
}

const VideoAudioSourceHooks& GetVideoAudioSourceHooks()
{
    return s_Hooks;
}

bool ResolveVideoAudioSource(int32_t audioSourceInstanceID)
{
    // ID 0 means no source and never reaches the hook.
    return audioSourceInstanceID != 0 && s_Hooks.resolveVideoAudioSource != nullptr &&
           s_Hooks.resolveVideoAudioSource(audioSourceInstanceID);
}

VideoSampleProvider* CreateVideoSampleProvider(int32_t audioSourceInstanceID, uint16_t channelCount,
                                               uint32_t sampleRate)
{
    return s_Hooks.createVideoSampleProvider != nullptr
               ? s_Hooks.createVideoSampleProvider(audioSourceInstanceID, channelCount, sampleRate)
               : nullptr;
}

// The hooks installed now do the release, not those that made the provider, so a replacement set
// must be able to free earlier providers.
void ReleaseVideoSampleProvider(VideoSampleProvider* provider)
{
    if (provider != nullptr && s_Hooks.releaseVideoSampleProvider != nullptr)
        s_Hooks.releaseVideoSampleProvider(provider);
}
