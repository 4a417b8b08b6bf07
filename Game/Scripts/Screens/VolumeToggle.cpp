// The mute button: the listener volume is the one switch, the icon shows it.
#include "Game/Scripts/Screens/VolumeToggle.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/AudioModule/AudioSource.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using OrvixEngine::AudioListener;

KestromClass* VolumeToggle::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<VolumeToggle>(GameImage(), "", "VolumeToggle",
                                                                        ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                       .Field<&VolumeToggle::icon>("icon")
                                       .Field<&VolumeToggle::soundOnSprite>("soundOnSprite")
                                       .Field<&VolumeToggle::soundOffSprite>("soundOffSprite")
                                       .Method<&VolumeToggle::Start>("Start")
                                       .Method<&VolumeToggle::Toggle>("Toggle")
                                       .Method<&VolumeToggle::SetIcon>("SetIcon")
                                       .Done();
    return s_Class;
}

// The volume outlives this button, so the icon is read from it and not assumed to show sound on.
void VolumeToggle::Start()
{
    SetIcon(AudioListener::get_volume() == 0.0f);
}

// Works from the current volume and keeps no muted flag of its own. From 0.3 the first click gives
// 0 and the second gives 1, not 0.3 again.
void VolumeToggle::Toggle()
{
    const bool mute = AudioListener::get_volume() > 0.0f;
    AudioListener::set_volume(mute ? 0.0f : 1.0f);
    SetIcon(mute);
}

// Changes only the picture. Both callers pass the state that the volume has at that moment, so
// icon and volume agree.
void VolumeToggle::SetIcon(bool muted)
{
    icon->set_sprite(muted ? soundOffSprite : soundOnSprite);
}

namespace
{
const KestromImageRegistrar s_VolumeToggleRegistrar([] { VolumeToggle::ManagedClass(); });
} // namespace
