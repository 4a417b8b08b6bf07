#pragma once
// The game's sound effects: a player stored inline in whatever makes a sound plays a random clip of
// the sound's clip list, read once from the SoundSettings behaviour it names, on an audio source.
// A player may own its source and destroy it when a non-looping clip has ended.
#include "Runtime/Mono/ManagedApi/AudioModule/AudioSource.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"

// One sound's clips, loop flag and volume, shared by every player that names its object.
struct SoundSettings : OrvixEngine::MonoBehaviour
{
    ManagedList<OrvixEngine::AudioClip>* clips;
    bool loop;
    float volume;

    static KestromClass* ManagedClass();
    void Construct();
};

struct SoundPlayer : KestromObject
{
    OrvixEngine::GameObject* settingsSource;
    OrvixEngine::AudioSource* source;
    bool resolved;
    ManagedList<OrvixEngine::AudioClip>* clips;
    bool loop;
    float volume;
    OrvixEngine::AudioClip* lastClip;
    bool destroyAfterPlay;

    static KestromClass* ManagedClass();
    static SoundPlayer* New();
    void Construct();

    // Reads the settings once; volume and loop go to the source then. Without settings: the class
    // library's exception naming the source's object (NullReferenceException without a source).
    void ResolveSource();
    // Any clip of the list, each as likely; an empty list is logged and nothing plays.
    void PlayRandomClip();
    // Whether the player has clips to draw from: its settings object's (read or still to read) or
    // a list of its own with at least one clip.
    bool HasClipList();
    // Gives a player without clips the list given, in place of settings it does not have.
    void UseClips(ManagedList<OrvixEngine::AudioClip>* list);
    void Stop();
    void StopAndRelease();
    // The last clip's length in seconds; 0 before any play.
    float ClipLength();
};
static_assert(sizeof(SoundPlayer) == 72, "the fields follow the header in order");

// Plays one of two sounds from UI events.
struct ButtonSounds : OrvixEngine::MonoBehaviour
{
    SoundPlayer* first;
    SoundPlayer* second;

    static KestromClass* ManagedClass();
    void Construct();
    void PlayFirst() { first->PlayRandomClip(); }
    void PlaySecond() { second->PlayRandomClip(); }
};
