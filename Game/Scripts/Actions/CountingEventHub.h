#pragma once
// Counts the starts of its level scene and raises the count (0 for the first start since a reset);
// from the second start on it plays a restart sound on the level's sound object.
#include "Game/Scripts/Actions/EventChannel.h"
#include "Game/Scripts/Common/BaseClasses.h"
#include "Runtime/Mono/ManagedApi/AudioModule/AudioSource.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"

struct OneChannelSet : KestromObject
{
    EventChannel* channel1;

    static KestromClass* ManagedClass();
    static OneChannelSet* New();
    EventChannel* Channel();
};

struct CountingEventHub : HubBehaviour
{
    OneChannelSet* channels;
    ManagedList<OrvixEngine::AudioClip>* sounds;

    static const char* const kSoundObjectName;
    static const char* const kNoSoundObjectMessage;

    static KestromClass* ManagedClass();
    void Construct();

    void Start();
    void OnDisable();
    // The scene flow's LevelSceneChanging: leaving the level for another scene starts the count again.
    static void ResetStartCount();
    void OnLevelSceneChanging(KestromObject*, KestromObject*) { ResetStartCount(); }
    static int32_t& StartCount();

    void ReleaseChannels();
    void CompactChannels();
    void RefreshChannels();
};
