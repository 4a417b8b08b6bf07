// The audio module's internal calls: the native sides of the managed AudioSettings,
// AudioExtensionManager, AudioClip, AudioListener and AudioSource methods, registered under their
// managed names.
#include "Modules/Audio/Public/AudioInternalCalls.h"

#include <cmath>

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingSelf.h"
#include "Runtime/Mono/ScriptingWrappers.h"

namespace
{
// OrvixEngine.PropertyName: one identifier.
struct ManagedPropertyName
{
    // The struct's only field, so the calls below can fill a managed property name by writing this
    // one number.
    int32_t id;
};
// The managed side passes a pointer to its own struct, so a size other than four bytes would make
// the two sides disagree about the memory.
static_assert(sizeof(ManagedPropertyName) == 4, "a property name is one int32");

// Finds the ID that ties a warning to its object. Unlike GetNativeOrRaise it is used where only a
// log entry is wanted, and it gives 0 when the managed object has no native one.
int32_t ContextID(ScriptingObjectPtr self)
{
    Object* native = GetCachedPtrFromScriptingObject(self);
    return native != nullptr ? native->GetInstanceID() : 0;
}

ScriptingStringPtr AudioSettings_GetSpatializerPluginName()
{
    AudioManager* manager = GetAudioManager();
    // Without an audio manager the script gets an empty string, not a null one.
    return CreateScriptingString(manager != nullptr ? manager->GetSpatializerPluginName() : "");
}

ScriptingStringPtr AudioSettings_GetAmbisonicDecoderPluginName()
{
    AudioManager* manager = GetAudioManager();
    // The same fallback as for the spatializer: no manager gives an empty name.
    return CreateScriptingString(manager != nullptr ? manager->GetAmbisonicDecoderPluginName() : "");
}

// Scripts get the managed wrapper of the listener, made on demand if it has none yet; without a
// manager the result is null.
ScriptingObjectPtr AudioExtensionManager_GetAudioListener()
{
    AudioManager* manager = GetAudioManager();
    return manager != nullptr ? GetOrCreateScriptingWrapper(manager->GetActiveListener()) : nullptr;
}

float AudioClip_get_length(ScriptingObjectPtr self)
{
    // This is the length stored with the clip, so asking for it does not open the sound.
    return GetNativeOrRaise<AudioClip>(self).GetLengthSeconds();
}

bool AudioClip_get_ambisonic(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<AudioClip>(self).GetAmbisonic();
}

float AudioListener_get_volume()
{
    AudioManager* manager = GetAudioManager();
    // With no manager the volume reads as 1, which is full volume, so a script that scales by it
    // changes nothing.
    return manager != nullptr ? manager->GetListenerVolume() : 1.0f;
}

void AudioListener_set_volume(float volume)
{
    // Without a manager the value is dropped, and the getter goes on giving 1.
    if (AudioManager* manager = GetAudioManager())
        manager->SetListenerVolume(volume);
}

bool AudioListener_get_pause()
{
    AudioManager* manager = GetAudioManager();
    // No manager reads as not paused.
    return manager != nullptr && manager->GetListenerPause();
}

void AudioListener_set_pause(bool pause)
{
    if (AudioManager* manager = GetAudioManager())
        manager->SetListenerPause(pause);
}

// The extension-property calls are the same for listeners and sources.
template <class T> int32_t GetNumExtensionProperties(ScriptingObjectPtr self)
{
    // The template argument fixes which native class self must hold; each of these five helpers is
    // put into the table twice, once for AudioListener and once for AudioSource.
    return GetNativeOrRaise<T>(self).GetNumExtensionProperties();
}

// The name comes back through a pointer and not as the return value, which is what the
// INTERNAL_CALL_ entries in the table stand for. The caller owns the memory behind out.
template <class T> void ReadExtensionName(ScriptingObjectPtr self, int32_t index, ManagedPropertyName* out)
{
    out->id = GetNativeOrRaise<T>(self).ReadExtensionName(index);
}

template <class T> void ReadExtensionPropertyName(ScriptingObjectPtr self, int32_t index, ManagedPropertyName* out)
{
    out->id = GetNativeOrRaise<T>(self).ReadExtensionPropertyName(index);
}

// A plain float can be returned directly, so this call needs no out pointer.
template <class T> float ReadExtensionPropertyValue(ScriptingObjectPtr self, int32_t index)
{
    return GetNativeOrRaise<T>(self).ReadExtensionPropertyValue(index);
}

// The name arrives by pointer like the out values above, but it is only read here.
template <class T> void ClearExtensionProperties(ScriptingObjectPtr self, ManagedPropertyName* name)
{
    GetNativeOrRaise<T>(self).ClearExtensionProperties(name->id);
}

float AudioSource_get_volume(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<AudioSource>(self).GetVolume();
}

void AudioSource_set_volume(ScriptingObjectPtr self, float volume)
{
    GetNativeOrRaise<AudioSource>(self).SetVolume(volume);
}

float AudioSource_get_pitch(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<AudioSource>(self).GetPitch();
}

// Both checks come before self is resolved, so a bad pitch on a source without a native object
// logs a warning and raises nothing. The source keeps its old pitch.
void AudioSource_set_pitch(ScriptingObjectPtr self, float pitch)
{
    // True for both positive and negative infinity.
    if (std::isinf(pitch))
    {
        WarningStringObject("Attempt to set pitch to infinite value from script ignored!", ContextID(self));
        return;
    }
    if (std::isnan(pitch))
    {
        WarningStringObject("Attempt to set pitch to NaN value from script ignored!", ContextID(self));
        return;
    }
    GetNativeOrRaise<AudioSource>(self).SetPitch(pitch);
}

ScriptingObjectPtr AudioSource_get_clip(ScriptingObjectPtr self)
{
    // The same native clip is handed out through its wrapper, which is created only when needed.
    return GetOrCreateScriptingWrapper(GetNativeOrRaise<AudioSource>(self).GetAudioClip());
}

void AudioSource_set_clip(ScriptingObjectPtr self, ScriptingObjectPtr clip)
{
    // Only self raises when it has no native object; a null clip is passed on as a null pointer.
    GetNativeOrRaise<AudioSource>(self).SetAudioClip(GetNativeOrNull<AudioClip>(clip));
}

void AudioSource_Play(ScriptingObjectPtr self, uint64_t delay)
{
    // The warning does not stop the call: the sound is still played with the delay asked for.
    if (delay != 0)
        WarningStringObject("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed "
                            "instead!",
                            ContextID(self));
    // The deprecated argument counts samples at 44100 a second; a negative time is a delay from now.
    GetNativeOrRaise<AudioSource>(self).Play(double(delay) * (-1.0 / 44100.0));
}

void AudioSource_Stop(ScriptingObjectPtr self)
{
    GetNativeOrRaise<AudioSource>(self).Stop(true);
}

bool AudioSource_get_isPlaying(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<AudioSource>(self).IsPlaying();
}

void AudioSource_PlayOneShotHelper(ScriptingObjectPtr self, ScriptingObjectPtr clip, float volumeScale)
{
    AudioClip* native = GetNativeOrNull<AudioClip>(clip);
    // A missing clip ends the call quietly, before self is resolved, so not even a source without
    // a native object raises here.
    if (native == nullptr)
        return;
    GetNativeOrRaise<AudioSource>(self).PlayOneShot(native, volumeScale);
}

void AudioSource_set_loop(ScriptingObjectPtr self, bool loop)
{
    GetNativeOrRaise<AudioSource>(self).SetLoop(loop);
}

void AudioSource_set_playOnAwake(ScriptingObjectPtr self, bool playOnAwake)
{
    GetNativeOrRaise<AudioSource>(self).SetPlayOnAwake(playOnAwake);
}

bool AudioSource_get_spatializeInternal(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<AudioSource>(self).GetSpatialize();
}

// Turns a function of any signature into the untyped pointer the table holds. The signature is
// lost in the cast, so the compiler cannot check it against the managed declaration; a change to a
// parameter or return type above must be made on both sides.
template <class F> const void* Call(F* function)
{
    return reinterpret_cast<const void*>(function);
}

void RegisterCalls()
{
    // Each entry pairs the full managed name, with namespace, class and method, with its native
    // function. The names are matched as text, so a misspelt one still compiles. The array is
    // static and so outlives this function.
    static const InternalCallEntry calls[] = {
        {"OrvixEngine.AudioSettings::GetSpatializerPluginName", Call(&AudioSettings_GetSpatializerPluginName)},
        {"OrvixEngine.AudioSettings::GetAmbisonicDecoderPluginName",
         Call(&AudioSettings_GetAmbisonicDecoderPluginName)},
        {"OrvixEngine.AudioExtensionManager::GetAudioListener", Call(&AudioExtensionManager_GetAudioListener)},
        {"OrvixEngine.AudioClip::get_length", Call(&AudioClip_get_length)},
        {"OrvixEngine.AudioClip::get_ambisonic", Call(&AudioClip_get_ambisonic)},
        {"OrvixEngine.AudioListener::get_volume", Call(&AudioListener_get_volume)},
        {"OrvixEngine.AudioListener::set_volume", Call(&AudioListener_set_volume)},
        {"OrvixEngine.AudioListener::get_pause", Call(&AudioListener_get_pause)},
        {"OrvixEngine.AudioListener::set_pause", Call(&AudioListener_set_pause)},
        {"OrvixEngine.AudioListener::GetNumExtensionProperties", Call(&GetNumExtensionProperties<AudioListener>)},
        {"OrvixEngine.AudioListener::INTERNAL_CALL_ReadExtensionName", Call(&ReadExtensionName<AudioListener>)},
        {"OrvixEngine.AudioListener::INTERNAL_CALL_ReadExtensionPropertyName",
         Call(&ReadExtensionPropertyName<AudioListener>)},
        {"OrvixEngine.AudioListener::ReadExtensionPropertyValue", Call(&ReadExtensionPropertyValue<AudioListener>)},
        {"OrvixEngine.AudioListener::INTERNAL_CALL_ClearExtensionProperties",
         Call(&ClearExtensionProperties<AudioListener>)},
        {"OrvixEngine.AudioSource::get_volume", Call(&AudioSource_get_volume)},
        {"OrvixEngine.AudioSource::set_volume", Call(&AudioSource_set_volume)},
        {"OrvixEngine.AudioSource::get_pitch", Call(&AudioSource_get_pitch)},
        {"OrvixEngine.AudioSource::set_pitch", Call(&AudioSource_set_pitch)},
        {"OrvixEngine.AudioSource::get_clip", Call(&AudioSource_get_clip)},
        {"OrvixEngine.AudioSource::set_clip", Call(&AudioSource_set_clip)},
        {"OrvixEngine.AudioSource::Play", Call(&AudioSource_Play)},
        {"OrvixEngine.AudioSource::Stop", Call(&AudioSource_Stop)},
        {"OrvixEngine.AudioSource::get_isPlaying", Call(&AudioSource_get_isPlaying)},
        {"OrvixEngine.AudioSource::PlayOneShotHelper", Call(&AudioSource_PlayOneShotHelper)},
        {"OrvixEngine.AudioSource::set_loop", Call(&AudioSource_set_loop)},
        {"OrvixEngine.AudioSource::set_playOnAwake", Call(&AudioSource_set_playOnAwake)},
        {"OrvixEngine.AudioSource::get_spatializeInternal", Call(&AudioSource_get_spatializeInternal)},
        {"OrvixEngine.AudioSource::GetNumExtensionProperties", Call(&GetNumExtensionProperties<AudioSource>)},
        {"OrvixEngine.AudioSource::INTERNAL_CALL_ReadExtensionName", Call(&ReadExtensionName<AudioSource>)},
        {"OrvixEngine.AudioSource::INTERNAL_CALL_ReadExtensionPropertyName",
         Call(&ReadExtensionPropertyName<AudioSource>)},
        {"OrvixEngine.AudioSource::ReadExtensionPropertyValue", Call(&ReadExtensionPropertyValue<AudioSource>)},
        {"OrvixEngine.AudioSource::INTERNAL_CALL_ClearExtensionProperties",
         Call(&ClearExtensionProperties<AudioSource>)},
    };
    // Adding or removing an entry stops the build until the count is changed too, which guards
    // against a line lost by accident.
    static_assert(sizeof(calls) / sizeof(calls[0]) == 32, "the audio module's 32 internal calls");
    RegisterInternalCallTable(calls);
}
} // namespace

void RegisterAudioInternalCalls()
{
    // Only the callback is registered at this point; the table itself is handed over when the
    // runtime runs its registrations.
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    // The check makes repeated calls harmless, as the callback is in the list at most once.
    if (!registrations.IsRegistered(&RegisterCalls))
        registrations.Register(&RegisterCalls);
}
