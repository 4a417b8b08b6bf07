#pragma once
// OrvixEngine.AudioBehaviour, OrvixEngine.AudioSource and OrvixEngine.AudioListener: playback
// control, the master volume and pause, the extension properties the engine keeps on each, and
// the spatializer and ambisonic decoder extensions attached to them (AudioExtensions.h).
#include <cstdint>

#include "Runtime/Mono/ManagedApi/AudioModule/AudioClip.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/PropertyName.h"

namespace OrvixEngine
{
struct AudioSourceExtension;
struct AudioListenerExtension;

struct AudioBehaviour : Behaviour
{
    static KestromClass* ManagedClass();
};

struct AudioSource : AudioBehaviour
{
    AudioSourceExtension* spatializerExtension;
    AudioSourceExtension* ambisonicExtension;

    static KestromClass* ManagedClass();

    float get_volume();
    void set_volume(float value);
    float get_pitch();
    // Infinite and NaN values are refused (with a warning) by the engine.
    void set_pitch(float value);
    AudioClip* get_clip();
    void set_clip(AudioClip* value);
    // The delay counts samples at 44100 a second; a non-zero one is deprecated.
    void Play(uint64_t delay);
    void Play();
    void Stop();
    bool get_isPlaying();
    // Once at the volume scale, leaving the source's own clip; starts the ambisonic decoder of an
    // ambisonic clip, never a spatializer.
    void PlayOneShot(AudioClip* clip);
    void PlayOneShot(AudioClip* clip, float volumeScale);
    void PlayOneShotHelper(AudioClip* clip, float volumeScale);
    void set_loop(bool value);
    void set_playOnAwake(bool value);
    bool get_spatialize();

    int32_t GetNumExtensionProperties();
    PropertyName ReadExtensionName(int32_t index);
    PropertyName ReadExtensionPropertyName(int32_t index);
    float ReadExtensionPropertyValue(int32_t index);
    void ClearExtensionProperties(PropertyName extensionName);

    // The field's live extension, else a new one of the type when the type is an extension class.
    AudioSourceExtension* AddSpatializerExtension(ManagedSystemType* type);
    AudioSourceExtension* AddAmbisonicExtension(ManagedSystemType* type);
};

struct AudioListener : AudioBehaviour
{
    AudioListenerExtension* spatializerExtension;

    static KestromClass* ManagedClass();

    static float get_volume();
    static void set_volume(float value);
    static bool get_pause();
    static void set_pause(bool value);

    int32_t GetNumExtensionProperties();
    PropertyName ReadExtensionName(int32_t index);
    PropertyName ReadExtensionPropertyName(int32_t index);
    float ReadExtensionPropertyValue(int32_t index);
    void ClearExtensionProperties(PropertyName extensionName);

    AudioListenerExtension* AddExtension(ManagedSystemType* type);
};
} // namespace OrvixEngine
