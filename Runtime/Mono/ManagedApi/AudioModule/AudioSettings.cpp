// The settings' calls, the configuration event and the engine's entry points.
#include "Runtime/Mono/ManagedApi/AudioModule/AudioSettings.h"

#include "Runtime/Mono/ManagedApi/AudioModule/AudioExtensionManager.h"
#include "Runtime/Mono/ManagedApi/AudioModule/AudioModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticEvent.h"
#include "StandIns/Kestrom/KestromDelegates.h"

namespace OrvixEngine
{
namespace
{
const InternalCall<KestromString*()> s_GetSpatializerPluginName("OrvixEngine.AudioSettings::GetSpatializerPluginName");
const InternalCall<KestromString*()>
    s_GetAmbisonicDecoderPluginName("OrvixEngine.AudioSettings::GetAmbisonicDecoderPluginName");

KestromField* s_ConfigurationChangedField = nullptr;

KestromField* ConfigurationChanged()
{
    AudioSettings::ManagedClass();
    return s_ConfigurationChangedField;
}
} // namespace

KestromString* AudioSettings::GetSpatializerPluginName()
{
    return s_GetSpatializerPluginName();
}

KestromString* AudioSettings::GetAmbisonicDecoderPluginName()
{
    return s_GetAmbisonicDecoderPluginName();
}

void AudioSettings::add_OnAudioConfigurationChanged(KestromObject* handler)
{
    ManagedStaticEventChange(ConfigurationChanged(), AudioConfigurationChangeHandlerClass(), handler, true);
}

void AudioSettings::remove_OnAudioConfigurationChanged(KestromObject* handler)
{
    ManagedStaticEventChange(ConfigurationChanged(), AudioConfigurationChangeHandlerClass(), handler, false);
}

void AudioSettings::InvokeOnAudioConfigurationChanged(bool deviceWasChanged)
{
    if (KestromObject* handlers = ManagedStaticEventHandlers(ConfigurationChanged()))
    {
        void* arguments[1] = {&deviceWasChanged};
        KestromDelegateInvoke(handlers, arguments);
    }
}

void AudioSettings::InvokeOnAudioManagerUpdate()
{
    AudioExtensionManager::Update();
}

void AudioSettings::InvokeOnAudioSourcePlay(AudioSource* source)
{
    AudioSourceExtension* spatializer = AudioExtensionManager::AddSpatializerExtension(source);
    if (Object::op_Implicit(spatializer))
        AudioExtensionManager::StartExtension(spatializer);
    AudioClip* clip = source->get_clip();
    if (Object::op_Implicit(clip) && clip->get_ambisonic())
    {
        AudioSourceExtension* decoder = AudioExtensionManager::AddAmbisonicDecoderExtension(source);
        if (Object::op_Implicit(decoder))
            AudioExtensionManager::StartExtension(decoder);
    }
}

KestromClass* AudioSettings::AudioConfigurationChangeHandlerClass()
{
    static KestromClass* s_Class = KestromDefineNestedDelegateClass(
        ManagedClass(), "AudioConfigurationChangeHandler", ManagedTypeRecord<void>(), {ManagedTypeRecord<bool>()});
    return s_Class;
}

KestromClass* AudioSettings::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<AudioSettings>(AudioModuleImage(), "OrvixEngine", "AudioSettings", nullptr,
                                                  kKestromClassAbstract, 0x100181)
                .Method<&AudioSettings::GetSpatializerPluginName>("GetSpatializerPluginName")
                .Method<&AudioSettings::GetAmbisonicDecoderPluginName>("GetAmbisonicDecoderPluginName")
                .Method<&AudioSettings::add_OnAudioConfigurationChanged>("add_OnAudioConfigurationChanged")
                .Method<&AudioSettings::remove_OnAudioConfigurationChanged>("remove_OnAudioConfigurationChanged")
                .Method<&AudioSettings::InvokeOnAudioConfigurationChanged>("InvokeOnAudioConfigurationChanged")
                .Method<&AudioSettings::InvokeOnAudioManagerUpdate>("InvokeOnAudioManagerUpdate")
                .Method<&AudioSettings::InvokeOnAudioSourcePlay>("InvokeOnAudioSourcePlay")
                .Done();
        s_ConfigurationChangedField = AddManagedStaticField<KestromObject*>(klass, "OnAudioConfigurationChanged", 0x11);
        return klass;
    }();
    return s_Class;
}
} // namespace OrvixEngine
