// Sound players: settings read once, a clip drawn over the whole list, throw-away sources.
#include "Game/Scripts/Common/SoundPlayer.h"

#include <string>

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::AudioClip;
using OrvixEngine::AudioSource;

namespace
{
// ECMA-335 type attributes: public, serializable, before-field-init.
const uint32_t kSerializableClass = 0x102001;
} // namespace

KestromClass* SoundSettings::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<SoundSettings>(GameImage(), "", "SoundSettings",
                                                                         ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                       .Field<&SoundSettings::clips>("clips")
                                       .Field<&SoundSettings::loop>("loop")
                                       .Field<&SoundSettings::volume>("volume")
                                       .Method<&SoundSettings::Construct>(".ctor")
                                       .Done();
    return s_Class;
}

// Starts with an empty list and full volume, so a player that reads untouched settings finds a
// list to count.
void SoundSettings::Construct()
{
    clips = ManagedList<AudioClip>::New();
    volume = 1.0f;
}

KestromClass* SoundPlayer::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<SoundPlayer>(GameImage(), "", "SoundPlayer", nullptr, 0, kSerializableClass)
            .Field<&SoundPlayer::settingsSource>("settingsSource")
            .Field<&SoundPlayer::source>("source")
            .Field<&SoundPlayer::resolved>("resolved", kKestromFieldPrivate)
            .Field<&SoundPlayer::clips>("clips", kKestromFieldPrivate)
            .Field<&SoundPlayer::loop>("loop", kKestromFieldPrivate)
            .Field<&SoundPlayer::volume>("volume", kKestromFieldPrivate)
            .Field<&SoundPlayer::lastClip>("lastClip", kKestromFieldPrivate)
            .Field<&SoundPlayer::destroyAfterPlay>("destroyAfterPlay")
            .Method<&SoundPlayer::Construct>(".ctor")
            .Method<&SoundPlayer::ResolveSource>("ResolveSource")
            .Method<&SoundPlayer::PlayRandomClip>("PlayRandomClip")
            .Method<&SoundPlayer::HasClipList>("HasClipList")
            .Method<&SoundPlayer::UseClips>("UseClips")
            .Method<&SoundPlayer::Stop>("Stop")
            .Method<&SoundPlayer::StopAndRelease>("StopAndRelease")
            .Method<&SoundPlayer::ClipLength>("ClipLength")
            .Done();
    return s_Class;
}

SoundPlayer* SoundPlayer::New()
{
    auto* player = static_cast<SoundPlayer*>(KestromAllocateObject(ManagedClass()));
    player->Construct();
    return player;
}

// Does not set resolved, so the first play still goes through ResolveSource, which replaces this
// list and volume with those of the settings.
void SoundPlayer::Construct()
{
    clips = ManagedList<AudioClip>::New();
    volume = 1.0f;
}

void SoundPlayer::ResolveSource()
{
    // UseClips sets this flag too, which is how a player with its own list gets by without a
    // settings object.
    if (resolved)
        return;
    if (!OrvixEngine::Object::op_Implicit(settingsSource))
    {
        const std::string owner = KestromStringToUTF8(NotNull(source)->get_gameObject()->get_name());
        KestromThrowCorlib("Exception", ("The sound player has no settings object, on " + owner).c_str());
    }
    SoundSettings* settings = NotNull(settingsSource->GetComponent<SoundSettings>());
    // The clip list is shared by reference, so every player on this settings object draws from the
    // same list and sees later changes to it. Loop and volume are copied, and later changes to
    // those are not picked up.
    clips = settings->clips;
    loop = settings->loop;
    volume = settings->volume;
    NotNull(source)->set_volume(volume);
    source->set_loop(loop);
    // Set last, so that a missing settings object or source, which raises above, leaves the player
    // unresolved and the next play tries again.
    resolved = true;
}

// Settles the settings first, then draws a clip, hands it to the source and plays it. An empty
// list returns before the source is touched, so lastClip keeps its earlier value.
void SoundPlayer::PlayRandomClip()
{
    ResolveSource();
    const int32_t count = clips != nullptr ? clips->Count() : 0;
    if (count == 0)
    {
        OrvixEngine::Debug::LogMessage(&KestromStringFromUTF8("The sound has no clips to play")->object);
        return;
    }
    // Over the whole list: every clip can be drawn, the last one too.
    lastClip = (*clips)[OrvixEngine::Random::Range(0, count)];
    // The source is checked even when ResolveSource returned early, since it may have been given
    // up after an earlier play.
    AudioSource* playing = NotNull(source);
    playing->set_clip(lastClip);
    // Repeated here because a player set up through UseClips never reaches the set_loop in
    // ResolveSource. Such a player leaves the source's volume as it is.
    playing->set_loop(loop);
    playing->Play();
    // A looping clip has no end to wait for, so its source is kept until StopAndRelease.
    if (destroyAfterPlay && !loop)
    {
        // The delay is the length of the clip just drawn, so lastClip must be set by now: a clip
        // of 2.5 seconds has its source destroyed 2.5 seconds from this call.
        OrvixEngine::Object::Destroy(playing, ClipLength());
        // The player lets go at once, while the clip still sounds. From here Stop has nothing to
        // stop, and another play needs a new source assigned first.
        source = nullptr;
    }
}

bool SoundPlayer::HasClipList()
{
    // Answers without reading the settings, so a settings object with an empty list also gives
    // true until it has been resolved. After that the count decides.
    if (!resolved && OrvixEngine::Object::op_Implicit(settingsSource))
        return true;
    return clips != nullptr && clips->Count() > 0;
}

// Marking the player resolved keeps ResolveSource from replacing this list, even if a settings
// object is named. Loop and volume keep the values the player already has.
void SoundPlayer::UseClips(ManagedList<AudioClip>* list)
{
    clips = list;
    resolved = true;
}

void SoundPlayer::Stop()
{
    // The test covers both a source never set or given up and one the engine has already
    // destroyed.
    if (OrvixEngine::Object::op_Implicit(source))
        source->Stop();
}

// After a non-looping play with destroyAfterPlay the source is already null and its destruction
// scheduled, so this does nothing. It matters for a looping source, or for one not yet played.
void SoundPlayer::StopAndRelease()
{
    Stop();
    if (destroyAfterPlay && OrvixEngine::Object::op_Implicit(source))
        OrvixEngine::Object::Destroy(source);
}

// Also 0 when the last clip has since been destroyed.
float SoundPlayer::ClipLength()
{
    return OrvixEngine::Object::op_Implicit(lastClip) ? lastClip->get_length() : 0.0f;
}

KestromClass* ButtonSounds::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<ButtonSounds>(GameImage(), "", "ButtonSounds",
                                                                        ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                       .Field<&ButtonSounds::first>("first")
                                       .Field<&ButtonSounds::second>("second")
                                       .Method<&ButtonSounds::Construct>(".ctor")
                                       .Method<&ButtonSounds::PlayFirst>("PlayFirst")
                                       .Method<&ButtonSounds::PlaySecond>("PlaySecond")
                                       .Done();
    return s_Class;
}

// Both players exist from construction on, as PlayFirst and PlaySecond call them without a null
// check.
void ButtonSounds::Construct()
{
    first = SoundPlayer::New();
    second = SoundPlayer::New();
}

namespace
{
const KestromImageRegistrar s_SoundPlayerRegistrar(
    []
    {
        SoundSettings::ManagedClass();
        SoundPlayer::ManagedClass();
        ButtonSounds::ManagedClass();
    });
} // namespace
