#pragma once
// OrvixEngine.AudioSettings: the configured plug-in names, the configuration-changed event, and
// the three entry points the audio engine calls by name (a configuration change, the manager's
// update, a source that starts playing).
#include "Runtime/Mono/ManagedApi/AudioModule/AudioSource.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

namespace OrvixEngine
{
struct AudioSettings : KestromObject
{
    static KestromClass* ManagedClass();
    // AudioConfigurationChangeHandler: takes "the device was changed".
    static KestromClass* AudioConfigurationChangeHandlerClass();

    static KestromString* GetSpatializerPluginName();
    static KestromString* GetAmbisonicDecoderPluginName();
    // Safe from any thread: the static is swapped in with a compare-and-exchange.
    static void add_OnAudioConfigurationChanged(KestromObject* handler);
    static void remove_OnAudioConfigurationChanged(KestromObject* handler);

    static void InvokeOnAudioConfigurationChanged(bool deviceWasChanged);
    static void InvokeOnAudioManagerUpdate();
    // Starts the source's spatializer, and the decoder of an ambisonic clip, when they exist.
    static void InvokeOnAudioSourcePlay(AudioSource* source);
};
} // namespace OrvixEngine
