/*
 * Keeps a start counter in a managed static field, shared by the hubs and kept from one scene load
 * to the next. Start raises the new count on the hub's one channel, subscribes to the scene flow
 * so that leaving the level sets the counter back, and from the second start on plays a random
 * clip. The channel itself is made on first use, and ReleaseChannels, CompactChannels and
 * RefreshChannels pass it on to ChannelOps.
 */
#include "Game/Scripts/Actions/CountingEventHub.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/SoundPlayer.h"
#include "Game/Scripts/Flow/SceneFlow.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedBox.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

// Looked up by GameObject::Find, so it has to equal the name of the object in the scene.
const char* const CountingEventHub::kSoundObjectName = "LevelSounds";
const char* const CountingEventHub::kNoSoundObjectMessage =
    "CountingEventHub: there is no LevelSounds object for the restart sound";

namespace
{
// ECMA-335 type attributes: public, serializable, before-field-init.
const uint32_t kSerializableClass = 0x102001;

// Null until CountingEventHub::ManagedClass has run, so the counter is reached through
// StartCount().
KestromField* s_StartCount = nullptr;
} // namespace

KestromClass* OneChannelSet::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<OneChannelSet>(GameImage(), "", "OneChannelSet", nullptr, 0, kSerializableClass)
            .Field<&OneChannelSet::channel1>("channel1")
            .Done();
    return s_Class;
}

OneChannelSet* OneChannelSet::New()
{
    return static_cast<OneChannelSet*>(KestromAllocateObject(ManagedClass()));
}

// The result is stored back in the field, so a channel made here is the one later calls get.
EventChannel* OneChannelSet::Channel()
{
    channel1 = ChannelOps::OrNew(channel1);
    return channel1;
}

KestromClass* CountingEventHub::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass = ManagedClassDefinition<CountingEventHub>(GameImage(), "", "CountingEventHub",
                                                                       ManagedClassOf<HubBehaviour>())
                                  .Field<&CountingEventHub::channels>("channels")
                                  .Field<&CountingEventHub::sounds>("sounds")
                                  .Method<&CountingEventHub::Construct>(".ctor")
                                  .Method<&CountingEventHub::Start>("Start")
                                  .Method<&CountingEventHub::OnDisable>("OnDisable")
                                  .Method<&CountingEventHub::ResetStartCount>("ResetStartCount")
                                  .Method<&CountingEventHub::OnLevelSceneChanging>("OnLevelSceneChanging")
                                  .Method<&CountingEventHub::ReleaseChannels>("ReleaseChannels", kKestromMethodVirtual)
                                  .Method<&CountingEventHub::CompactChannels>("CompactChannels")
                                  .Method<&CountingEventHub::RefreshChannels>("RefreshChannels")
                                  .Done();
        // The field is added to the finished class, so it comes after Done(). Setting -1 inside
        // the one-time initialiser makes the first increment give 0 and keeps later ManagedClass()
        // calls from resetting the count.
        s_StartCount = AddManagedStaticField<int32_t>(klass, "startCount");
        ManagedStatic<int32_t>(s_StartCount) = -1;
        return klass;
    }();
    return s_Class;
}

void CountingEventHub::Construct()
{
    channels = OneChannelSet::New();
    sounds = ManagedList<OrvixEngine::AudioClip>::New();
}

int32_t& CountingEventHub::StartCount()
{
    // Makes sure the static field exists before it is read. The reference returned lets callers
    // increment or assign the counter in place.
    ManagedClass();
    return ManagedStatic<int32_t>(s_StartCount);
}

void CountingEventHub::ResetStartCount()
{
    StartCount() = -1;
}

// From -1, the first start raises 0 and stops before the sound; the second raises 1 and plays it.
// After a reset the next start raises 0 again.
void CountingEventHub::Start()
{
    const int32_t count = ++StartCount();
    EventArgs* parameters = NewEventArgs();
    // Boxed because the event arguments carry managed objects, not plain integers.
    PutEventArg(parameters, EventArgKeys::kCount, ManagedBox<int32_t>(count));
    channels->Channel()->Raise(parameters);
    // Subscribed before the early return below, so that the first start also arranges for the
    // reset. With no scene flow the count simply carries on.
    if (SceneFlow* flow = SceneFlow::get_Instance())
        flow->add_LevelSceneChanging(
            ManagedDelegateTo<SceneFlow::FlowEvent, &CountingEventHub::OnLevelSceneChanging>(this));
    if (count <= 0)
        return;
    OrvixEngine::GameObject* soundObject = OrvixEngine::GameObject::Find(KestromStringFromUTF8(kSoundObjectName));
    // A level without the sound object costs a warning and the sound, nothing more; the count has
    // already been raised.
    if (soundObject == nullptr)
    {
        OrvixEngine::Debug::LogWarningMessage(&KestromStringFromUTF8(kNoSoundObjectMessage)->object);
        return;
    }
    // The player is filled in by hand, and all three fields are set before PlayRandomClip. The
    // audio source is added to the found object, not to the hub.
    SoundPlayer* player = SoundPlayer::New();
    player->clips = sounds;
    player->source = soundObject->AddComponent<OrvixEngine::AudioSource>();
    player->resolved = true;
    player->PlayRandomClip();
}

void CountingEventHub::OnDisable()
{
    // Called through the managed virtual table, so a derived class's override of ReleaseChannels
    // runs; a direct C++ call would pick this class's own.
    ManagedVirtualOf<&CountingEventHub::ReleaseChannels>(this);
}

void CountingEventHub::ReleaseChannels()
{
    // Whatever Release returns replaces the old channel, so the field does not keep the released
    // one by accident.
    channels->channel1 = ChannelOps::Release(channels->channel1);
}

void CountingEventHub::CompactChannels()
{
    // Reads the field directly rather than through Channel(), so no channel is created just to be
    // compacted; the field may still be null here.
    ChannelOps::Compact(channels->channel1);
}

void CountingEventHub::RefreshChannels()
{
    ChannelOps::PrepareAll(channels->channel1);
}

namespace
{
const KestromImageRegistrar s_CountingEventHubRegistrar(
    []
    {
        OneChannelSet::ManagedClass();
        CountingEventHub::ManagedClass();
    });
} // namespace
