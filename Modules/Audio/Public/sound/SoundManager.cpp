// Sound handles and the sound manager: opening and sharing kit sounds, their load states, the
// channels they start, and giving them up.
#include "Modules/Audio/Public/sound/SoundManager.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "Modules/Audio/Public/AudioKitCall.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/SampleClip.h"
#include "Runtime/Core/Log/LogMessage.h"

namespace
{
const char* const kSoundManagerFile = "Modules/Audio/Public/sound/SoundManager";
constexpr int32_t kCompressionFormatWithLoopPadding = 7;
constexpr unsigned kLoopPaddingFrames = 2112;

// Supplies the context object for log messages; 0 when the sound was opened without a clip or the
// clip has since gone.
int32_t ClipInstanceID(const SoundHandle::Instance& instance)
{
    SampleClip* clip = instance.GetClip();
    return clip != nullptr ? clip->GetInstanceID() : 0;
}

// The lists are circular and the head carries no element, so the walk ends on returning to the
// head and an empty list counts 0.
template <class T> int32_t CountList(const ListNode<T>& head)
{
    int32_t count = 0;
    for (const ListNode<T>* node = head.GetNext(); node != &head; node = node->GetNext())
        ++count;
    return count;
}

// Inserting before the head of a circular list appends at its end, so each list stays ordered by
// arrival. The node is unlinked first because a sound has one m_ListNode and so sits in one of the
// manager's lists at a time.
void MoveToEnd(ListNode<SoundHandle::Instance>& node, ListNode<SoundHandle::Instance>& list)
{
    node.RemoveFromList();
    node.InsertBefore(&list);
}

// Logs why the kit refused to play; false unless the channel may wait for a retry.
bool ReportPlayFailure(FMOD_RESULT result, int32_t context)
{
    char message[512];
    if (result == FMOD_ERR_CHANNEL_ALLOC)
    {
        WarningStringObject("Ran out of virtual channels. Sound will not be played.", context);
        return false;
    }
    if (result == FMOD_ERR_NOTREADY)
    {
        std::snprintf(message, sizeof(message), "Streaming system overload -- deferring playback. FMOD Error: %s",
                      AudioKitErrorText(result));
        WarningStringObject(message, context);
        return true;
    }
    std::snprintf(message, sizeof(message), "Sound could not be played. FMOD Error: %s", AudioKitErrorText(result));
    ErrorStringObject(message, context);
    return false;
}

// Null when there is no audio manager. The callers that open or play sounds turn that into
// FMOD_ERR_UNINITIALIZED, and WaitForList skips the kit's update.
FMOD::System* KitSystem()
{
    AudioManager* manager = GetAudioManager();
    return manager != nullptr ? manager->GetFMODSystem() : nullptr;
}
} // namespace

// ---- SoundHandle ----

SoundHandle::SoundHandle(Instance* instance) : m_Data(instance != nullptr ? instance->GetWeakPtrData() : nullptr)
{
    if (m_Data != nullptr)
        m_Data->Retain();
}

SoundHandle::SoundHandle(const SoundHandle& other) : m_Data(other.m_Data)
{
    if (m_Data != nullptr)
        m_Data->Retain();
}

SoundHandle& SoundHandle::operator=(const SoundHandle& other)
{
    if (other.m_Data != nullptr)
        other.m_Data->Retain();
    Release();
    m_Data = other.m_Data;
    return *this;
}

SoundHandle::~SoundHandle()
{
    Release();
}

// The target is read before the count is given back, because the shared data may be freed with the
// last reference. A non-null target means the sound still holds its own reference, so the block
// outlives this release and ReleaseIfNotReferenced can still read the count.
void SoundHandle::Release()
{
    WeakPtr<Instance>::SharedData* data = m_Data;
    if (data == nullptr)
        return;
    m_Data = nullptr;
    Instance* instance = data->GetTarget();
    data->Release();
    if (instance != nullptr)
        instance->ReleaseIfNotReferenced();
}

SoundHandle::Instance* SoundHandle::GetInstance() const
{
    return m_Data != nullptr ? m_Data->GetTarget() : nullptr;
}

SoundHandleAPI* SoundHandle::operator->() const
{
    return GetInstance();
}

int32_t SoundHandle::GetLoadState() const
{
    Instance* instance = GetInstance();
    return instance != nullptr ? instance->GetLoadState() : kLoadStateNone;
}

// Passes the handle itself, not just the sound: when a stream is already playing, the instance
// replaces this handle with one to a newly opened sound.
SoundChannel SoundHandle::CreateChannel(bool paused)
{
    SOUND_MAIN_THREAD_OR_RETURN(SoundChannel());
    Instance* instance = GetInstance();
    if (instance == nullptr || instance->GetLoadState() == kLoadStateFailed)
        return SoundChannel();
    return instance->CreateChannel(*this, paused);
}

// The cast requires this object to be a SoundHandle::Instance, which is what operator-> hands out.
int32_t SoundHandleAPI::GetLoadState() const
{
    return static_cast<const SoundHandle::Instance*>(this)->GetLoadState();
}

// Gives 0 while the sound is opening, after a failed open, and when the kit call fails, so 0 does
// not prove the sound is empty. Once loaded, m_Sound is the chosen subsound if there is one, so a
// container's other subsounds do not count. A sound of 2.5 seconds gives 2500.
float SoundHandleAPILengthMS(const SoundHandle::Instance& instance)
{
    if (instance.m_LoadState != SoundHandle::kLoadStateLoaded || instance.m_Sound == nullptr)
        return 0.0f;
    unsigned length = 0;
    if (!AUDIO_KIT_CALL(kSoundManagerFile, instance.m_Sound->getLength(&length, FMOD_TIMEUNIT_MS)))
        return 0.0f;
    return float(length);
}

float SoundHandleAPI::GetLengthMS() const
{
    return SoundHandleAPILengthMS(*static_cast<const SoundHandle::Instance*>(this));
}

// ---- SoundHandle::Instance ----

SoundHandle::Instance::Instance(FMOD_MODE mode, SampleClip* clip, int32_t loadState)
    : m_ListNode(this), m_UserData(SoundUserDataGeneric<Instance>::Make(this)), m_LoadState(loadState), m_Mode(mode),
      m_Resource()
{
    m_Channels.MakeEmptyHead();
    m_WaitingChannels.MakeEmptyHead();
    if (clip != nullptr)
    {
        // Holds the clip's shared data, not the clip: the clip can be destroyed first, after which
        // GetClip returns null.
        m_Clip = clip->GetWeakPtrData();
        m_Clip->Retain();
    }
    // This first reference belongs to the sound itself. A count of 1 therefore means that no
    // handle is left, which is what ReleaseIfNotReferenced tests.
    m_WeakPtr = WeakPtr<Instance>::SharedData::Create(this, kMemAudio);
}

SoundHandle::Instance::~Instance()
{
    m_ListNode.RemoveFromList();
    // Channels still linked are detached so that their nodes do not point into list heads that are
    // about to be freed.
    m_Channels.DetachAll();
    m_WaitingChannels.DetachAll();
    m_Channels.RemoveFromList();
    m_WaitingChannels.RemoveFromList();
    DropOwnReference();
    if (m_Clip != nullptr)
        m_Clip->Release();
    m_Clip = nullptr;
}

// Makes every handle read null while the handles still keep the shared block alive. The target is
// cleared before the release, since the block may be gone afterwards. The flag lets Dispose,
// DestroyInstance and the destructor each call this, with the reference given back once.
void SoundHandle::Instance::DropOwnReference()
{
    if (!m_OwnReferenceHeld)
        return;
    m_OwnReferenceHeld = false;
    m_WeakPtr->ClearTarget();
    m_WeakPtr->Release();
}

SampleClip* SoundHandle::Instance::GetClip() const
{
    return m_Clip != nullptr ? m_Clip->GetTarget() : nullptr;
}

// Sorts out which kit sound is played and which one is released. With a subsound, m_FSB keeps the
// container and m_Sound becomes the subsound; without one, or if it can't be fetched, m_Sound is
// the container and m_FSB is null. One of the two must be set on entry, and m_SubSoundIndex must
// already hold the wanted index.
void SoundHandle::Instance::TakeSubSound()
{
    FMOD::Sound* container = m_FSB != nullptr ? m_FSB : m_Sound;
    m_FSB = container;
    m_Sound = nullptr;
    int numSubSounds = 0;
    AUDIO_KIT_CALL(kSoundManagerFile, container->getNumSubSounds(&numSubSounds));
    FMOD::Sound* subSound = nullptr;
    if (numSubSounds > 0 && container->getSubSound(m_SubSoundIndex, &subSound) == FMOD_OK && subSound != nullptr)
    {
        m_Sound = subSound;
        return;
    }
    m_Sound = container;
    m_FSB = nullptr;
}

// Moves the loop past the padding frames at the start, for the one compression format that has
// them. A clip of 2 seconds at 44100 Hz has 88200 frames, so the loop runs from frame 2112 to
// 88200 + 2112 = 90312. Does nothing once the clip has gone, because length and frequency come
// from it.
void SoundHandle::Instance::AdjustLoopPoints()
{
    SampleClip* clip = GetClip();
    FMOD::Sound* target = m_FSB != nullptr ? m_FSB : m_Sound;
    if (clip == nullptr || target == nullptr || clip->GetCompressionFormat() != kCompressionFormatWithLoopPadding)
        return;
    const float end = clip->GetLength() * float(clip->GetFrequency()) + float(kLoopPaddingFrames);
    target->setLoopPoints(kLoopPaddingFrames, FMOD_TIMEUNIT_PCM, unsigned(end), FMOD_TIMEUNIT_PCM);
}

// Advances an open by at most one stage per call. A container holding a subsound goes from
// ContainerOpening to SubSoundOpening and needs a later call to reach Loaded; a plain sound goes
// straight to Loaded. States other than the two opening ones are left alone.
void SoundHandle::Instance::UpdateLoadState()
{
    FMOD_OPENSTATE state = FMOD_OPENSTATE_LOADING;
    if (m_LoadState == kLoadStateContainerOpening)
    {
        FMOD::Sound* container = m_FSB != nullptr ? m_FSB : m_Sound;
        if (container == nullptr || container->getOpenState(&state, nullptr, nullptr, nullptr) != FMOD_OK)
            return;
        if (state == FMOD_OPENSTATE_READY)
        {
            TakeSubSound();
            // TakeSubSound leaves m_FSB set just when it found a subsound, and that subsound may
            // still be opening. User data is attached to m_Sound on reaching Loaded, so the
            // subsound gets it in the other branch.
            m_LoadState = m_FSB != nullptr ? kLoadStateSubSoundOpening : kLoadStateLoaded;
            if (m_LoadState == kLoadStateLoaded)
                AUDIO_KIT_CALL(kSoundManagerFile, m_Sound->setUserData(&m_UserData));
            AdjustLoopPoints();
        }
    }
    else if (m_LoadState == kLoadStateSubSoundOpening)
    {
        if (m_Sound == nullptr || m_Sound->getOpenState(&state, nullptr, nullptr, nullptr) != FMOD_OK)
            return;
        if (state == FMOD_OPENSTATE_READY)
        {
            AUDIO_KIT_CALL(kSoundManagerFile, m_Sound->setUserData(&m_UserData));
            m_LoadState = kLoadStateLoaded;
        }
    }
    else
        return;
    if (state == FMOD_OPENSTATE_ERROR)
        m_LoadState = kLoadStateFailed;
}

// The kit channel is started paused whatever the caller asked for, so that buffered settings can
// reach it before anything is heard. The wanted pause state is pushed separately through
// UpdatePauseState.
FMOD_RESULT SoundHandle::Instance::StartChannel(SoundChannelInstance& channel)
{
    FMOD::System* system = KitSystem();
    FMOD::Channel* kitChannel = nullptr;
    FMOD_RESULT result =
        system != nullptr ? system->playSound(FMOD_CHANNEL_FREE, m_Sound, true, &kitChannel) : FMOD_ERR_UNINITIALIZED;
    // SetFMODChannel needs a real channel, so a success without one is turned into a failure.
    if (result == FMOD_OK && kitChannel == nullptr)
        result = FMOD_ERR_INTERNAL;
    if (result == FMOD_OK)
        channel.SetFMODChannel(kitChannel);
    return result;
}

// Three outcomes: the channel starts at once, it waits for the sound to open, or an empty channel
// is returned. A channel that is kept joins m_Channels even while it waits, because that list
// marks a stream as busy and is what Dispose and DestroyInstance walk to stop playback.
SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle& handle, bool paused)
{
    if (m_LoadState == kLoadStateFailed)
        return SoundChannel();
    if (m_Disposed)
    {
        ErrorStringObject("Error: Trying to play disposed sound!\n", ClipInstanceID(*this));
        return SoundChannel();
    }
    SoundManager* manager = GetSoundManager();
    if (IsStream() && !m_Channels.IsEmptyHead() && manager != nullptr)
    {
        // A stream has one decoder: a second playback opens the sound again, and the caller's handle
        // moves to the new sound.
        SoundHandle fresh = manager->GetHandle(m_Resource, m_SubSoundIndex, m_Mode, m_Flags, GetClip(), true);
        Instance* instance = fresh.GetInstance();
        if (instance == nullptr)
            return SoundChannel();
        if (instance->m_LoadState == kLoadStateFailed)
        {
            // The local handle also offers the sound for release when it goes out of scope;
            // DisposeSound ignores that second request because the sound is already marked.
            manager->DisposeSound(instance);
            return SoundChannel();
        }
        // From here on the code works on the new instance, as the caller's handle no longer refers
        // to this one.
        handle = fresh;
        // The new sound has no channels yet, so this call can't enter the stream branch again and
        // the recursion is one level deep.
        if (instance->m_LoadState == kLoadStateLoaded)
            return instance->CreateChannel(handle, paused);
        SoundChannel channel = SoundChannel::Create(handle, paused);
        channel.GetInstance()->m_WaitingNode.InsertBefore(&instance->m_WaitingChannels);
        channel.GetInstance()->m_SoundChannelNode.InsertBefore(&instance->m_Channels);
        return channel;
    }
    SoundChannel channel = SoundChannel::Create(handle, paused);
    SoundChannelInstance* made = channel.GetInstance();
    if (m_LoadState != kLoadStateLoaded)
    {
        made->m_WaitingNode.InsertBefore(&m_WaitingChannels);
        made->m_SoundChannelNode.InsertBefore(&m_Channels);
        return channel;
    }
    FMOD_RESULT result = StartChannel(*made);
    if (result == FMOD_OK)
    {
        made->m_SoundChannelNode.InsertBefore(&m_Channels);
        return channel;
    }
    if (ReportPlayFailure(result, ClipInstanceID(*this)))
    {
        made->m_WaitingNode.InsertBefore(&m_WaitingChannels);
        made->m_SoundChannelNode.InsertBefore(&m_Channels);
        return channel;
    }
    // No kit channel was attached, so stopping ends the instance at once and nothing is left in
    // the sound's lists.
    made->Stop();
    return SoundChannel();
}

// Called whenever a handle lets go. A sound that is still opening is left where it is, even with
// no handles; once Update has moved it to the loaded list, GetHandle can hand it out again unless
// it is a stream.
void SoundHandle::Instance::ReleaseIfNotReferenced()
{
    if (m_WeakPtr->GetRefCount() != 1 || !m_OwnReferenceHeld)
        return;
    if (m_LoadState != kLoadStateLoaded && m_LoadState != kLoadStateFailed)
        return;
    if (SoundManager* manager = GetSoundManager())
        manager->DisposeSound(this);
}

// Gives the sound up although handles may remain: they read null from here on, while the kit sound
// is released later by Update.
void SoundHandle::Instance::Dispose()
{
    // Keeps the count above 1 while channels end and drop their own handles, so none of them can
    // trigger ReleaseIfNotReferenced halfway through the walk.
    SoundHandle hold(this);
    for (ListNode<SoundChannelInstance>* node = m_Channels.GetNext(); node != &m_Channels;)
    {
        // Stopping can unlink and free the channel that holds this node, so the next link is read
        // first.
        ListNode<SoundChannelInstance>* next = node->GetNext();
        node->GetOwner()->Stop();
        node = next;
    }
    // Comes before the local handle is released: with the target cleared, that release no longer
    // calls back into this sound.
    DropOwnReference();
    hold.Release();
    if (SoundManager* manager = GetSoundManager())
        manager->DisposeSound(this);
}

// ---- SoundManager ----

SoundManager::SoundManager()
{
    m_ChannelInstances.MakeEmptyHead();
    m_Loading.MakeEmptyHead();
    m_Loaded.MakeEmptyHead();
    m_Disposed.MakeEmptyHead();
}

SoundManager::~SoundManager()
{
    // Opens are waited for first, since each pass moves finished sounds to the loaded or disposed
    // list, where the steps below pick them up.
    if (!WaitForList(m_Loading, false))
        WarningString("The sound kit did not finish opening every sound in time; those sounds are left to the "
                      "kit.");
    for (ListNode<SoundHandle::Instance>* node = m_Loaded.GetNext(); node != &m_Loaded;)
    {
        ListNode<SoundHandle::Instance>* next = node->GetNext();
        DisposeSound(node->GetOwner());
        node = next;
    }
    FlushDisposedSounds();
    // Joins the sounds that outlasted the wait with any left over from the flush, so a single loop
    // destroys both.
    m_Disposed.SpliceAllFrom(m_Loading);
    // What is still opening is destroyed here; its kit sound goes with the kit's system.
    while (!m_Disposed.IsEmptyHead())
    {
        SoundHandle::Instance* instance = m_Disposed.GetNext()->GetOwner();
        // With both pointers null, DestroyInstance makes no release call to the kit for this
        // sound.
        instance->m_Sound = nullptr;
        instance->m_FSB = nullptr;
        DestroyInstance(instance);
    }
    m_ChannelInstances.DetachAll();
    m_Loading.DetachAll();
    m_Loaded.DetachAll();
    m_Disposed.DetachAll();
}

// Drives opening forward until the list is empty or kOpenWaitSeconds have passed; returns false on
// timeout. Each pass is a full Update, so unrelated sounds may load, start their waiting channels
// or be destroyed while the caller waits. A non-empty list gets at least one pass, as the deadline
// is checked after it.
bool SoundManager::WaitForList(ListNode<SoundHandle::Instance>& list, bool sleepBetween)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kOpenWaitSeconds);
    while (!list.IsEmptyHead())
    {
        Update();
        if (FMOD::System* system = KitSystem())
            AUDIO_KIT_CALL(kSoundManagerFile, system->update());
        if (list.IsEmptyHead())
            break;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // The thread sleeps in both cases: 10 ms per pass with sleepBetween, 1 ms without.
        std::this_thread::sleep_for(std::chrono::milliseconds(sleepBetween ? 10 : 1));
    }
    return true;
}

// Shares a loaded sound when resource, subsound index and mode all match. Flags and clip are not
// compared, so a shared sound keeps those of the request that opened it. Streams are never shared,
// and a sound still opening isn't found here, so two quick requests for it open it twice.
SoundHandle SoundManager::GetHandle(const StreamedResource& resource, int subSoundIndex, FMOD_MODE mode, uint32_t flags,
                                    SampleClip* clip, bool forceNew)
{
    SOUND_MAIN_THREAD_OR_RETURN(SoundHandle());
    if (!forceNew)
        for (ListNode<SoundHandle::Instance>* node = m_Loaded.GetNext(); node != &m_Loaded; node = node->GetNext())
        {
            SoundHandle::Instance* instance = node->GetOwner();
            if (instance->m_Resource == resource && instance->m_SubSoundIndex == subSoundIndex &&
                instance->m_Mode == mode && !instance->IsStream())
                return SoundHandle(instance);
        }
    SoundHandle::Instance* instance = nullptr;
    if (CreateFMODSoundForResource(&instance, resource, mode, clip) != FMOD_OK)
        return SoundHandle();
    return IntegrateFMODSound(instance, resource, flags, subSoundIndex, SoundHandle::kLoadStateContainerOpening);
}

// Both limits are inclusive: an offset of 0xFFFFFFFF passes, while 0x100000000 is refused because
// the cast below would turn it into 0 and read from the start of the file.
FMOD_RESULT SoundManager::CreateFMODSoundForResource(SoundHandle::Instance** out, const StreamedResource& resource,
                                                     FMOD_MODE mode, SampleClip* clip)
{
    // The kit takes 32-bit ranges: a larger one would be cut and read other bytes.
    if (resource.m_Offset > 0xFFFFFFFFu || resource.m_Size > 0xFFFFFFFFu)
    {
        *out = nullptr;
        char message[1024];
        std::snprintf(message, sizeof(message), "Error: Cannot create FMOD::Sound instance for resource %s, (%s)",
                      resource.m_Source.c_str(), AudioKitErrorText(FMOD_ERR_INVALID_PARAM));
        ErrorString(message);
        return FMOD_ERR_INVALID_PARAM;
    }
    return CreateFMODSound(out, resource.m_Source.c_str(), mode, clip, uint32_t(resource.m_Size),
                           uint32_t(resource.m_Offset));
}

// On success the caller owns an instance that is in no list yet; on failure the instance is
// deleted and the output stays null. A caller's exInfo is written to, as its userdata is replaced.
FMOD_RESULT SoundManager::CreateFMODSound(SoundHandle::Instance** out, const char* name, FMOD_MODE mode,
                                          SampleClip* clip, uint32_t length, uint32_t fileOffset,
                                          FMOD_CREATESOUNDEXINFO* exInfo)
{
    *out = nullptr;
    FMOD_CREATESOUNDEXINFO built;
    std::memset(&built, 0, sizeof(built));
    FMOD_CREATESOUNDEXINFO* info = exInfo;
    if (info == nullptr)
    {
        // The kit checks this size to recognise the structure's layout, so it must be set even
        // though the rest starts as zeros.
        built.cbsize = sizeof(FMOD_CREATESOUNDEXINFO);
        built.length = length;
        built.fileoffset = fileOffset;
        if ((mode & FMOD_NONBLOCKING) == 0)
            built.suggestedsoundtype = FMOD_SOUND_TYPE_FSB;
        info = &built;
    }
    // Created before the kit sound because the kit is given a pointer to its m_UserData. The state
    // chosen here is provisional: IntegrateFMODSound overwrites it.
    SoundHandle::Instance* instance =
        EngineNew<SoundHandle::Instance>(kMemAudio, mode, clip,
                                         (mode & FMOD_NONBLOCKING) != 0 ? SoundHandle::kLoadStateContainerOpening
                                                                        : SoundHandle::kLoadStateSubSoundOpening);
    info->userdata = &instance->m_UserData;
    FMOD::System* system = KitSystem();
    FMOD::Sound* sound = nullptr;
    FMOD_RESULT result = system != nullptr ? system->createSound(name, mode, info, &sound) : FMOD_ERR_UNINITIALIZED;
    // A format error gets one more try. If the info was built here, the type hint is dropped so
    // that the kit detects the format itself; a caller's info is used again unchanged.
    if (result == FMOD_ERR_FORMAT && system != nullptr)
    {
        if (info == &built)
            built.suggestedsoundtype = FMOD_SOUND_TYPE_UNKNOWN;
        result = system->createSound(name, mode, info, &sound);
    }
    if (result != FMOD_OK)
    {
        char message[1024];
        std::snprintf(message, sizeof(message), "Error: Cannot create FMOD::Sound instance for resource %s, (%s)", name,
                      AudioKitErrorText(result));
        ErrorString(message);
        EngineDelete(instance, kMemAudio);
        return result;
    }
    // Stored as the container for now; TakeSubSound decides later whether it is also the sound to
    // play.
    instance->m_FSB = sound;
    instance->m_Sound = nullptr;
    *out = instance;
    return FMOD_OK;
}

// Puts a created sound under the manager's control and returns a handle to it. Loaded sounds
// become shareable through GetHandle; others go to the loading list, where Update polls them.
SoundHandle SoundManager::IntegrateFMODSound(SoundHandle::Instance* instance, const StreamedResource& resource,
                                             uint32_t flags, int subSoundIndex, int32_t loadState)
{
    SOUND_MAIN_THREAD_OR_RETURN(SoundHandle());
    if (instance == nullptr)
        return SoundHandle();
    // Must be set before TakeSubSound, which reads it.
    instance->m_SubSoundIndex = subSoundIndex;
    // A blocking open has finished by the time createSound returns, so the polling stages are
    // skipped and the sound is loaded at once.
    if (loadState == SoundHandle::kLoadStateContainerOpening && (instance->m_Mode & FMOD_NONBLOCKING) == 0)
    {
        instance->TakeSubSound();
        loadState = SoundHandle::kLoadStateLoaded;
    }
    instance->m_Flags = flags;
    instance->m_LoadState = loadState;
    instance->m_Resource = resource;
    // Still null for a non-blocking open; UpdateLoadState attaches the user data once the sound is
    // ready.
    if (instance->m_Sound != nullptr)
        AUDIO_KIT_CALL(kSoundManagerFile, instance->m_Sound->setUserData(&instance->m_UserData));
    instance->m_ListNode.RemoveFromList();
    instance->m_ListNode.InsertBefore(loadState == SoundHandle::kLoadStateLoaded ? &m_Loaded : &m_Loading);
    if (instance->m_FSB != nullptr || instance->m_Sound != nullptr)
        instance->AdjustLoopPoints();
    return SoundHandle(instance);
}

// Releases one kit sound at most: the container when there is one, since its subsounds go with it.
// It does not stop channels, unlike DestroyInstance, so the instance must not have any.
void SoundManager::DestroyUnlistedInstance(SoundHandle::Instance* instance)
{
    if (instance == nullptr)
        return;
    FMOD::Sound* kitSound = instance->m_FSB != nullptr ? instance->m_FSB : instance->m_Sound;
    if (kitSound != nullptr)
        AUDIO_KIT_CALL(kSoundManagerFile, kitSound->release());
    EngineDelete(instance, kMemAudio);
}

// Marks and moves the sound but frees nothing; a later Update does that. This lets a method of the
// instance itself, such as ReleaseIfNotReferenced, call it and still return normally. Repeated
// calls have no effect.
void SoundManager::DisposeSound(SoundHandle::Instance* instance)
{
    if (instance == nullptr || instance->m_Disposed)
        return;
    instance->m_Disposed = true;
    MoveToEnd(instance->m_ListNode, m_Disposed);
}

void SoundManager::UpdateChannels()
{
    SOUND_MAIN_THREAD_OR_RETURN();
    for (ListNode<SoundChannelInstance>* node = m_ChannelInstances.GetNext(); node != &m_ChannelInstances;)
    {
        // Read before the call so that the walk goes on even if this channel leaves the list.
        ListNode<SoundChannelInstance>* next = node->GetNext();
        node->GetOwner()->Update();
        node = next;
    }
}

void SoundManager::StartWaitingChannels(SoundHandle::Instance& instance)
{
    for (ListNode<SoundChannelInstance>* node = instance.m_WaitingChannels.GetNext();
         node != &instance.m_WaitingChannels;)
    {
        ListNode<SoundChannelInstance>* next = node->GetNext();
        SoundChannelInstance* channel = node->GetOwner();
        FMOD_RESULT result = instance.StartChannel(*channel);
        if (result == FMOD_OK)
        {
            // The kit channel is still paused here. Settings and volume go first and the pause
            // state last, so nothing is heard with the wrong values.
            channel->ApplyBufferedParameters();
            channel->UpdateVolume();
            channel->UpdatePauseState();
            // Leaves the waiting list only; the channel stays in m_Channels as long as it plays.
            node->RemoveFromList();
        }
        else
            ReportPlayFailure(result, ClipInstanceID(instance));
        node = next;
    }
}

// The per-frame step: channels first, then sounds being opened, then disposed ones. A sound that
// fails to open is moved to the disposed list by the first loop and destroyed by the second in the
// same call, which also stops the channels waiting on it.
void SoundManager::Update()
{
    SOUND_MAIN_THREAD_OR_RETURN();
    UpdateChannels();
    for (ListNode<SoundHandle::Instance>* node = m_Loading.GetNext(); node != &m_Loading;)
    {
        ListNode<SoundHandle::Instance>* next = node->GetNext();
        SoundHandle::Instance* instance = node->GetOwner();
        instance->UpdateLoadState();
        if (instance->m_LoadState == SoundHandle::kLoadStateLoaded)
        {
            StartWaitingChannels(*instance);
            MoveToEnd(instance->m_ListNode, m_Loaded);
        }
        else if (instance->m_LoadState == SoundHandle::kLoadStateFailed)
            DisposeSound(instance);
        node = next;
    }
    for (ListNode<SoundHandle::Instance>* node = m_Disposed.GetNext(); node != &m_Disposed;)
    {
        ListNode<SoundHandle::Instance>* next = node->GetNext();
        SoundHandle::Instance* instance = node->GetOwner();
        // A kit sound is released only after its open has ended, well or badly. Until then a
        // disposed sound is just polled, so one that finishes in this pass is destroyed in the
        // next.
        if (instance->m_LoadState == SoundHandle::kLoadStateLoaded ||
            instance->m_LoadState == SoundHandle::kLoadStateFailed)
            DestroyInstance(instance);
        else
            instance->UpdateLoadState();
        node = next;
    }
}

void SoundManager::FlushDisposedSounds()
{
    SOUND_MAIN_THREAD_OR_RETURN();
    // An open the kit never finishes would hold the main thread forever: the wait is bounded, and a
    // sound still opening stays disposed until a later update finds it done.
    if (!WaitForList(m_Disposed, true))
        WarningString("The sound kit did not finish opening a sound that was given up; it is freed once opened.");
}

// Gives up the sounds this clip opened, loading or loaded, and waits for them to be freed. Handles
// held elsewhere to those sounds read null afterwards.
void SoundManager::UnloadClip(SampleClip* clip)
{
    SOUND_MAIN_THREAD_OR_RETURN();
    if (clip == nullptr)
        return;
    ListNode<SoundHandle::Instance>* lists[] = {&m_Loading, &m_Loaded};
    for (ListNode<SoundHandle::Instance>* list : lists)
        for (ListNode<SoundHandle::Instance>* node = list->GetNext(); node != list;)
        {
            // Dispose moves this node into the disposed list, so following its link afterwards
            // would leave the list being walked.
            ListNode<SoundHandle::Instance>* next = node->GetNext();
            SoundHandle::Instance* instance = node->GetOwner();
            SampleClip* owner = instance->GetClip();
            // A sound with no live clip is matched by its resource instead. One that belongs to
            // another live clip is kept, even if it plays the same resource.
            if (owner == clip || (owner == nullptr && instance->m_Resource == clip->GetResource()))
                instance->Dispose();
            node = next;
        }
    FlushDisposedSounds();
}

void SoundManager::RegisterModifiedClip(SampleClip*) {}

// Frees the sound for good: channels first, then the handles' view of it, then the kit sound.
// Deleting the instance also unlinks it from the manager's list.
void SoundManager::DestroyInstance(SoundHandle::Instance* instance)
{
    while (!instance->m_Channels.IsEmptyHead())
    {
        // Starts again from the front each time, as a stopped channel unlinks itself. After Stop
        // the pointer may be dangling, so it is compared with the new front and used again only if
        // it is still listed.
        SoundChannelInstance* channel = instance->m_Channels.GetNext()->GetOwner();
        channel->Stop();
        // A kit that did not report the end (its channel had already gone) leaves the instance.
        if (!instance->m_Channels.IsEmptyHead() && instance->m_Channels.GetNext()->GetOwner() == channel)
            DestroySoundChannelInstance(channel);
    }
    instance->DropOwnReference();
    // When there is a container, m_Sound is one of its subsounds and goes with it, so just one of
    // the two is released.
    if (instance->m_FSB != nullptr)
        AUDIO_KIT_CALL(kSoundManagerFile, instance->m_FSB->release());
    else if (instance->m_Sound != nullptr)
        AUDIO_KIT_CALL(kSoundManagerFile, instance->m_Sound->release());
    instance->m_FSB = nullptr;
    instance->m_Sound = nullptr;
    EngineDelete(instance, kMemAudio);
}

int32_t SoundManager::CountLoading() const
{
    return CountList(m_Loading);
}

int32_t SoundManager::CountLoaded() const
{
    return CountList(m_Loaded);
}

int32_t SoundManager::CountDisposed() const
{
    return CountList(m_Disposed);
}

// Null when there is no audio manager, for instance during shutdown, so callers test the result
// before using it.
SoundManager* GetSoundManager()
{
    AudioManager* manager = GetAudioManager();
    return manager != nullptr ? manager->GetSoundManager() : nullptr;
}
