// The audio module's image and the registration of its classes.
#include "Runtime/Mono/ManagedApi/AudioModule/AudioModuleImage.h"

#include "Runtime/Mono/ManagedApi/AudioModule/AudioExtensionManager.h"
#include "Runtime/Mono/ManagedApi/AudioModule/AudioPlayables.h"
#include "Runtime/Mono/ManagedApi/AudioModule/AudioSettings.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

KestromImage* AudioModuleImage()
{
    return KestromDefineImage(kAudioModuleImage);
}

namespace
{
void DefineAudioModule()
{
    using namespace OrvixEngine;
    AudioModuleImage();
    AudioClip::ManagedClass();
    AudioClip::PCMReaderCallbackClass();
    AudioClip::PCMSetPositionCallbackClass();
    AudioBehaviour::ManagedClass();
    AudioSource::ManagedClass();
    AudioListener::ManagedClass();
    AudioSourceExtension::ManagedClass();
    AudioListenerExtension::ManagedClass();
    AudioExtensionDefinition::ManagedClass();
    AudioSpatializerExtensionDefinition::ManagedClass();
    AudioAmbisonicExtensionDefinition::ManagedClass();
    AudioExtensionManager::ManagedClass();
    AudioSettings::ManagedClass();
    AudioSettings::AudioConfigurationChangeHandlerClass();
    Audio::AudioClipPlayable::ManagedClass();
    Audio::AudioMixerPlayable::ManagedClass();
    Audio::AudioPlayableOutput::ManagedClass();
}
const KestromImageRegistrar s_AudioModuleImageRegistrar(&DefineAudioModule);
} // namespace
