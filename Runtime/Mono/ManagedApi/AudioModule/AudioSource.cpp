// The source's and the listener's calls into the engine, their one-shots and the creation of their
// extensions.
#include "Runtime/Mono/ManagedApi/AudioModule/AudioSource.h"

#include "Runtime/Mono/ManagedApi/AudioModule/AudioExtensionManager.h"
#include "Runtime/Mono/ManagedApi/AudioModule/AudioExtensions.h"
#include "Runtime/Mono/ManagedApi/AudioModule/AudioModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace OrvixEngine
{
namespace
{
const InstanceInternalCall<float(AudioSource*)> s_GetVolume("OrvixEngine.AudioSource::get_volume");
const InstanceInternalCall<void(AudioSource*, float)> s_SetVolume("OrvixEngine.AudioSource::set_volume");
const InstanceInternalCall<float(AudioSource*)> s_GetPitch("OrvixEngine.AudioSource::get_pitch");
const InstanceInternalCall<void(AudioSource*, float)> s_SetPitch("OrvixEngine.AudioSource::set_pitch");
const InstanceInternalCall<AudioClip*(AudioSource*)> s_GetClip("OrvixEngine.AudioSource::get_clip");
const InstanceInternalCall<void(AudioSource*, AudioClip*)> s_SetClip("OrvixEngine.AudioSource::set_clip");
const InstanceInternalCall<void(AudioSource*, uint64_t)> s_Play("OrvixEngine.AudioSource::Play");
const InstanceInternalCall<void(AudioSource*)> s_Stop("OrvixEngine.AudioSource::Stop");
const InstanceInternalCall<bool(AudioSource*)> s_IsPlaying("OrvixEngine.AudioSource::get_isPlaying");
const InstanceInternalCall<void(AudioSource*, AudioClip*, float)>
    s_PlayOneShotHelper("OrvixEngine.AudioSource::PlayOneShotHelper");
const InstanceInternalCall<void(AudioSource*, bool)> s_SetLoop("OrvixEngine.AudioSource::set_loop");
const InstanceInternalCall<void(AudioSource*, bool)> s_SetPlayOnAwake("OrvixEngine.AudioSource::set_playOnAwake");
const InstanceInternalCall<bool(AudioSource*)> s_GetSpatialize("OrvixEngine.AudioSource::get_spatializeInternal");
const InstanceInternalCall<int32_t(AudioSource*)>
    s_SourcePropertyCount("OrvixEngine.AudioSource::GetNumExtensionProperties");
const InternalCall<void(AudioSource*, int32_t, PropertyName*)>
    s_SourceExtensionName("OrvixEngine.AudioSource::INTERNAL_CALL_ReadExtensionName");
const InternalCall<void(AudioSource*, int32_t, PropertyName*)>
    s_SourcePropertyName("OrvixEngine.AudioSource::INTERNAL_CALL_ReadExtensionPropertyName");
const InstanceInternalCall<float(AudioSource*, int32_t)>
    s_SourcePropertyValue("OrvixEngine.AudioSource::ReadExtensionPropertyValue");
const InternalCall<void(AudioSource*, PropertyName*)>
    s_SourceClearProperties("OrvixEngine.AudioSource::INTERNAL_CALL_ClearExtensionProperties");

const InternalCall<float()> s_GetListenerVolume("OrvixEngine.AudioListener::get_volume");
const InternalCall<void(float)> s_SetListenerVolume("OrvixEngine.AudioListener::set_volume");
const InternalCall<bool()> s_GetPause("OrvixEngine.AudioListener::get_pause");
const InternalCall<void(bool)> s_SetPause("OrvixEngine.AudioListener::set_pause");
const InstanceInternalCall<int32_t(AudioListener*)>
    s_ListenerPropertyCount("OrvixEngine.AudioListener::GetNumExtensionProperties");
const InternalCall<void(AudioListener*, int32_t, PropertyName*)>
    s_ListenerExtensionName("OrvixEngine.AudioListener::INTERNAL_CALL_ReadExtensionName");
const InternalCall<void(AudioListener*, int32_t, PropertyName*)>
    s_ListenerPropertyName("OrvixEngine.AudioListener::INTERNAL_CALL_ReadExtensionPropertyName");
const InstanceInternalCall<float(AudioListener*, int32_t)>
    s_ListenerPropertyValue("OrvixEngine.AudioListener::ReadExtensionPropertyValue");
const InternalCall<void(AudioListener*, PropertyName*)>
    s_ListenerClearProperties("OrvixEngine.AudioListener::INTERNAL_CALL_ClearExtensionProperties");

// The extension a field keeps: the live one in it, else a new scriptable object of the type. The
// type is checked before anything is made: an object of another class would be created, woken and
// then dropped, a native object nobody can reach.
template <class Extension> Extension* KeepOrCreate(Extension*& field, ManagedSystemType* type)
{
    if (Object::op_Implicit(field))
        return field;
    Extension* made = nullptr;
    KestromClass* klass = type != nullptr ? RuntimeTypeGetClassOrElementClass(type->type) : nullptr;
    if (klass != nullptr && KestromClassIsAssignableFrom(Extension::ManagedClass(), klass))
        made = As<Extension>(ScriptableObject::CreateInstance(type));
    field = made;
    return made;
}
} // namespace

KestromClass* AudioBehaviour::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<AudioBehaviour>(AudioModuleImage(), "OrvixEngine",
                                                                          "AudioBehaviour", ManagedClassOf<Behaviour>())
                                       .Done();
    return s_Class;
}

float AudioSource::get_volume()
{
    return s_GetVolume(this);
}

void AudioSource::set_volume(float value)
{
    s_SetVolume(this, value);
}

float AudioSource::get_pitch()
{
    return s_GetPitch(this);
}

void AudioSource::set_pitch(float value)
{
    s_SetPitch(this, value);
}

AudioClip* AudioSource::get_clip()
{
    return s_GetClip(this);
}

void AudioSource::set_clip(AudioClip* value)
{
    s_SetClip(this, value);
}

void AudioSource::Play(uint64_t delay)
{
    s_Play(this, delay);
}

void AudioSource::Play()
{
    Play(0);
}

void AudioSource::Stop()
{
    s_Stop(this);
}

bool AudioSource::get_isPlaying()
{
    return s_IsPlaying(this);
}

void AudioSource::PlayOneShot(AudioClip* clip)
{
    PlayOneShot(clip, 1.0f);
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale)
{
    if (Object::op_Implicit(clip) && clip->get_ambisonic())
    {
        AudioSourceExtension* decoder = AudioExtensionManager::AddAmbisonicDecoderExtension(this);
        if (Object::op_Implicit(decoder))
            AudioExtensionManager::StartExtension(decoder);
    }
    PlayOneShotHelper(clip, volumeScale);
}

void AudioSource::PlayOneShotHelper(AudioClip* clip, float volumeScale)
{
    s_PlayOneShotHelper(this, clip, volumeScale);
}

void AudioSource::set_loop(bool value)
{
    s_SetLoop(this, value);
}

void AudioSource::set_playOnAwake(bool value)
{
    s_SetPlayOnAwake(this, value);
}

bool AudioSource::get_spatialize()
{
    return s_GetSpatialize(this);
}

int32_t AudioSource::GetNumExtensionProperties()
{
    return s_SourcePropertyCount(this);
}

PropertyName AudioSource::ReadExtensionName(int32_t index)
{
    PropertyName name{};
    s_SourceExtensionName(this, index, &name);
    return name;
}

PropertyName AudioSource::ReadExtensionPropertyName(int32_t index)
{
    PropertyName name{};
    s_SourcePropertyName(this, index, &name);
    return name;
}

float AudioSource::ReadExtensionPropertyValue(int32_t index)
{
    return s_SourcePropertyValue(this, index);
}

void AudioSource::ClearExtensionProperties(PropertyName extensionName)
{
    s_SourceClearProperties(this, &extensionName);
}

namespace
{
// A new extension is in no update list, whatever its class's constructor left.
AudioSourceExtension* Unlisted(AudioSourceExtension* kept, AudioSourceExtension* before)
{
    if (kept != nullptr && kept != before)
        kept->m_ExtensionManagerUpdateIndex = -1;
    return kept;
}
} // namespace

AudioSourceExtension* AudioSource::AddSpatializerExtension(ManagedSystemType* type)
{
    AudioSourceExtension* before = spatializerExtension;
    return Unlisted(KeepOrCreate(spatializerExtension, type), before);
}

AudioSourceExtension* AudioSource::AddAmbisonicExtension(ManagedSystemType* type)
{
    AudioSourceExtension* before = ambisonicExtension;
    return Unlisted(KeepOrCreate(ambisonicExtension, type), before);
}

KestromClass* AudioSource::ManagedClass()
{
    typedef void (AudioSource::*PlayDelayed)(uint64_t);
    typedef void (AudioSource::*PlayNow)();
    typedef void (AudioSource::*OneShot)(AudioClip*);
    typedef void (AudioSource::*OneShotScaled)(AudioClip*, float);
    static KestromClass* s_Class = ManagedClassDefinition<AudioSource>(AudioModuleImage(), "OrvixEngine", "AudioSource",
                                                                       ManagedClassOf<AudioBehaviour>(), 0, 0x100101)
                                       .Field<&AudioSource::spatializerExtension>("spatializerExtension", 0x3)
                                       .Field<&AudioSource::ambisonicExtension>("ambisonicExtension", 0x3)
                                       .Method<&AudioSource::get_volume>("get_volume")
                                       .Method<&AudioSource::set_volume>("set_volume")
                                       .Method<&AudioSource::get_pitch>("get_pitch")
                                       .Method<&AudioSource::set_pitch>("set_pitch")
                                       .Method<&AudioSource::get_clip>("get_clip")
                                       .Method<&AudioSource::set_clip>("set_clip")
                                       .Method<static_cast<PlayDelayed>(&AudioSource::Play)>("Play")
                                       .Method<static_cast<PlayNow>(&AudioSource::Play)>("Play")
                                       .Method<&AudioSource::Stop>("Stop")
                                       .Method<&AudioSource::get_isPlaying>("get_isPlaying")
                                       .Method<static_cast<OneShot>(&AudioSource::PlayOneShot)>("PlayOneShot")
                                       .Method<static_cast<OneShotScaled>(&AudioSource::PlayOneShot)>("PlayOneShot")
                                       .Method<&AudioSource::PlayOneShotHelper>("PlayOneShotHelper")
                                       .Method<&AudioSource::set_loop>("set_loop")
                                       .Method<&AudioSource::set_playOnAwake>("set_playOnAwake")
                                       .Method<&AudioSource::get_spatialize>("get_spatialize")
                                       .Method<&AudioSource::GetNumExtensionProperties>("GetNumExtensionProperties")
                                       .Method<&AudioSource::ReadExtensionName>("ReadExtensionName")
                                       .Method<&AudioSource::ReadExtensionPropertyName>("ReadExtensionPropertyName")
                                       .Method<&AudioSource::ReadExtensionPropertyValue>("ReadExtensionPropertyValue")
                                       .Method<&AudioSource::ClearExtensionProperties>("ClearExtensionProperties")
                                       .Method<&AudioSource::AddSpatializerExtension>("AddSpatializerExtension")
                                       .Method<&AudioSource::AddAmbisonicExtension>("AddAmbisonicExtension")
                                       .Done();
    return s_Class;
}

float AudioListener::get_volume()
{
    return s_GetListenerVolume();
}

void AudioListener::set_volume(float value)
{
    s_SetListenerVolume(value);
}

bool AudioListener::get_pause()
{
    return s_GetPause();
}

void AudioListener::set_pause(bool value)
{
    s_SetPause(value);
}

int32_t AudioListener::GetNumExtensionProperties()
{
    return s_ListenerPropertyCount(this);
}

PropertyName AudioListener::ReadExtensionName(int32_t index)
{
    PropertyName name{};
    s_ListenerExtensionName(this, index, &name);
    return name;
}

PropertyName AudioListener::ReadExtensionPropertyName(int32_t index)
{
    PropertyName name{};
    s_ListenerPropertyName(this, index, &name);
    return name;
}

float AudioListener::ReadExtensionPropertyValue(int32_t index)
{
    return s_ListenerPropertyValue(this, index);
}

void AudioListener::ClearExtensionProperties(PropertyName extensionName)
{
    s_ListenerClearProperties(this, &extensionName);
}

AudioListenerExtension* AudioListener::AddExtension(ManagedSystemType* type)
{
    return KeepOrCreate(spatializerExtension, type);
}

KestromClass* AudioListener::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<AudioListener>(AudioModuleImage(), "OrvixEngine", "AudioListener",
                                              ManagedClassOf<AudioBehaviour>(), 0, 0x100101)
            .Field<&AudioListener::spatializerExtension>("spatializerExtension", 0x3)
            .Method<&AudioListener::get_volume>("get_volume")
            .Method<&AudioListener::set_volume>("set_volume")
            .Method<&AudioListener::get_pause>("get_pause")
            .Method<&AudioListener::set_pause>("set_pause")
            .Method<&AudioListener::GetNumExtensionProperties>("GetNumExtensionProperties")
            .Method<&AudioListener::ReadExtensionName>("ReadExtensionName")
            .Method<&AudioListener::ReadExtensionPropertyName>("ReadExtensionPropertyName")
            .Method<&AudioListener::ReadExtensionPropertyValue>("ReadExtensionPropertyValue")
            .Method<&AudioListener::ClearExtensionProperties>("ClearExtensionProperties")
            .Method<&AudioListener::AddExtension>("AddExtension")
            .Done();
    return s_Class;
}
} // namespace OrvixEngine
