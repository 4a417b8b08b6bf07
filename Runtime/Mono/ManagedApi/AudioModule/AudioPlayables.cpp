// The audio playables' records.
#include "Runtime/Mono/ManagedApi/AudioModule/AudioPlayables.h"

#include "Runtime/Mono/ManagedApi/AudioModule/AudioModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"

namespace OrvixEngine::Audio
{
namespace
{
const char kNamespace[] = "OrvixEngine.Audio";
// ECMA-335: a public sealed sequential value type.
const uint32_t kValueTypeFlags = 0x100109;
} // namespace

KestromClass* AudioClipPlayable::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<AudioClipPlayable>(AudioModuleImage(), kNamespace, "AudioClipPlayable", nullptr,
                                                  kKestromClassValueType, kValueTypeFlags)
            .Field<&AudioClipPlayable::m_Handle>("m_Handle", kKestromFieldPrivate)
            .Method<&AudioClipPlayable::GetHandle>("GetHandle")
            .Method<&AudioClipPlayable::Equals>("Equals")
            .Done();
    return s_Class;
}

KestromClass* AudioMixerPlayable::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<AudioMixerPlayable>(AudioModuleImage(), kNamespace, "AudioMixerPlayable", nullptr,
                                                   kKestromClassValueType, kValueTypeFlags)
            .Field<&AudioMixerPlayable::m_Handle>("m_Handle", kKestromFieldPrivate)
            .Method<&AudioMixerPlayable::GetHandle>("GetHandle")
            .Method<&AudioMixerPlayable::Equals>("Equals")
            .Done();
    return s_Class;
}

KestromClass* AudioPlayableOutput::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<AudioPlayableOutput>(AudioModuleImage(), kNamespace, "AudioPlayableOutput", nullptr,
                                                    kKestromClassValueType, kValueTypeFlags)
            .Field<&AudioPlayableOutput::m_Handle>("m_Handle", kKestromFieldPrivate)
            .Done();
    return s_Class;
}
} // namespace OrvixEngine::Audio
