// The channel's list, its deferred changes and its clean-ups.
#include "Game/Scripts/Actions/EventChannel.h"

#include "Game/Scripts/Actions/ActionListener.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/SerializationCallbackReceiver.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCollections.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace
{
typedef ManagedList<IEventListener> ListenerList;
// Stored as a field of the hubs' channel sets (ECMA-335 "Serializable" with its layout bits).
const uint32_t kStoredChannelFlags = 0x102001;
} // namespace

KestromClass* EventChannel::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<EventChannel>(GameImage(), "", "EventChannel", nullptr, 0, kStoredChannelFlags)
            .Field<&EventChannel::listeners>("listeners")
            .Field<&EventChannel::dispatching>("dispatching", kKestromFieldPrivate)
            .Field<&EventChannel::pendingAdds>("pendingAdds", kKestromFieldPrivate)
            .Field<&EventChannel::pendingRemoves>("pendingRemoves", kKestromFieldPrivate)
            .Field<&EventChannel::authored>("authored")
            .Method<&EventChannel::Add>("Add")
            .Method<&EventChannel::Remove>("Remove")
            .Method<&EventChannel::Raise>("Raise")
            .Method<&EventChannel::HasListeners>("HasListeners")
            .Method<&EventChannel::Compact>("Compact")
            .Method<&EventChannel::KeepPersistent>("KeepPersistent")
            .Method<&EventChannel::PrepareAll>("PrepareAll")
            .Method<&EventChannel::FindByName>("FindByName")
            .Method<&EventChannel::Release>("Release")
            .Method<&EventChannel::ReleaseAll>("ReleaseAll")
            .Method<&EventChannel::OnBeforeSerialize>("OnBeforeSerialize")
            .Method<&EventChannel::OnAfterDeserialize>("OnAfterDeserialize")
            .Implementing(OrvixEngine::SerializationCallbackReceiverInterface())
            .Done();
    return s_Class;
}

EventChannel* EventChannel::New()
{
    return static_cast<EventChannel*>(KestromAllocateObject(ManagedClass()));
}

void EventChannel::Add(KestromObject* listener)
{
    // Also true after a Release, which nulls only this field: the next Add then replaces both
    // pending lists with empty ones as well.
    if (listeners == nullptr)
    {
        listeners = ListenerList::New();
        pendingAdds = ListenerList::New();
        pendingRemoves = ListenerList::New();
    }
    (dispatching ? pendingAdds : listeners)->Append(listener);
}

// Takes off one occurrence: with A listed twice, [A, B, A] becomes [B, A]. During a dispatch the
// request is only queued, and without a listener list it is dropped.
void EventChannel::Remove(KestromObject* listener)
{
    if (listeners == nullptr)
        return;
    if (dispatching)
        pendingRemoves->Append(listener);
    else
        RemoveFirst(listener);
}

// Edits the list at once without looking at the dispatch flag, so Remove tests the flag first and
// EndDispatch clears it first. An absent listener is ignored.
void EventChannel::RemoveFirst(KestromObject* listener)
{
    if (listeners == nullptr)
        return;
    const int32_t at = listeners->IndexOfItem(listener);
    if (at >= 0)
        listeners->RemoveAtIndex(at);
}

void EventChannel::Raise(EventArgs* args)
{
    ListenerList* ran = ListenerList::New();
    // The walk holds its own reference: Release and Filter swap the field rather than change the
    // list, so either one called by a listener leaves this loop on the original list.
    ListenerList* walked = listeners;
    if (walked == nullptr)
        return;
    // Ends the dispatch on every way out, a listener's exception included.
    struct DispatchEnd
    {
        EventChannel* channel;
        ListenerList* ran;
        ~DispatchEnd() { channel->EndDispatch(ran); }
    } end{this, ran};
    dispatching = true;
    for (int32_t i = 0; i < walked->Count(); ++i)
    {
        KestromObject* listener = walked->At(i);
        if (listener == nullptr)
            continue;
        if (IEventListener::Accepts(listener, args))
            IEventListener::Invoke(listener, args, this);
        // Only noted here. Removing now would shift the rest down: taking B out of [A, B, C] at
        // index 1 puts C there while i goes on to 2, and C would be skipped. A one-shot listener
        // that has running time is not noted and stays listed.
        if (IEventListener::IsOneShot(listener) && !IEventListener::HasRunningTime(listener))
            ran->Append(listener);
    }
}

void EventChannel::EndDispatch(ListenerList* ran)
{
    // Has to come first: with the flag still set, the Remove calls below would append to the very
    // list being walked, and that loop would not end.
    dispatching = false;
    for (int32_t i = 0; i < ran->Count(); ++i)
        RemoveFirst(ran->At(i));
    // A release during the dispatch dropped the pending lists with the listeners.
    if (pendingRemoves == nullptr || pendingAdds == nullptr)
        return;
    // Local references, because Add may find no listener list and then put new pending lists in
    // the fields; the loops and the Clear calls keep to the lists they started with.
    ListenerList* removes = pendingRemoves;
    ListenerList* adds = pendingAdds;
    // Removals go first whatever the order of the requests, so a listener that was both removed
    // and added during the dispatch ends up on the list, at its end.
    for (int32_t i = 0; i < removes->Count(); ++i)
        Remove(removes->At(i));
    removes->Clear();
    for (int32_t i = 0; i < adds->Count(); ++i)
        Add(adds->At(i));
    adds->Clear();
}

void EventChannel::OnAfterDeserialize()
{
    if (authored == nullptr)
        return;
    for (int32_t i = 0; i < authored->Count(); ++i)
    {
        KestromObject* listener = authored->At(i);
        // The search keeps a second run, or an entry stored twice, from adding a listener again:
        // with A already listed, [A, B] adds only B. Empty slots are passed over.
        if (listener != nullptr && (listeners == nullptr || listeners->IndexOfItem(listener) < 0))
            Add(listener);
    }
}

bool EventChannel::HasListeners() const
{
    // Listeners waiting in the pending additions do not count until the dispatch ends.
    return listeners != nullptr && listeners->Count() > 0;
}

// The pending lists are not filtered, so listeners added during a dispatch join afterwards without
// passing this test.
template <class Keep> void EventChannel::Filter(Keep keep)
{
    if (listeners == nullptr)
        return;
    ListenerList* kept = ListenerList::New();
    for (int32_t i = 0; i < listeners->Count(); ++i)
        if (keep(listeners->At(i)))
            kept->Append(listeners->At(i));
    listeners = kept;
}

void EventChannel::Compact()
{
    Filter([](KestromObject* listener) { return !IEventListener::IsRemoved(listener); });
}

void EventChannel::KeepPersistent()
{
    Filter([](KestromObject* listener) { return IEventListener::IsKept(listener); });
}

void EventChannel::PrepareAll()
{
    if (listeners == nullptr)
        return;
    for (int32_t i = 0; i < listeners->Count(); ++i)
        IEventListener::Prepare(listeners->At(i));
}

KestromObject* EventChannel::FindByName(KestromString* name)
{
    if (listeners == nullptr)
        return nullptr;
    for (int32_t i = 0; i < listeners->Count(); ++i)
        if (ManagedObjectEquals(ManagedStringObject(IEventListener::NameOf(listeners->At(i))),
                                ManagedStringObject(name)))
            return listeners->At(i);
    return nullptr;
}

KestromClass* ChannelOps::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<ChannelOps>(GameImage(), "", "ChannelOps", nullptr)
                                       .Method<&ChannelOps::OrNew>("OrNew")
                                       .Method<&ChannelOps::Release>("Release")
                                       .Method<&ChannelOps::ReleaseKeep>("ReleaseKeep")
                                       .Method<&ChannelOps::Compact>("Compact")
                                       .Method<&ChannelOps::KeepPersistent>("KeepPersistent")
                                       .Method<&ChannelOps::PrepareAll>("PrepareAll")
                                       .Done();
    return s_Class;
}

// The new channel is stored nowhere here; a caller that wants to keep it has to write the result
// back to its field.
EventChannel* ChannelOps::OrNew(EventChannel* channel)
{
    return channel != nullptr ? channel : EventChannel::New();
}

// Returns null so that the caller can empty its field by assigning the result. The channel object
// loses its list too, so another holder of it sees no listeners.
EventChannel* ChannelOps::Release(EventChannel* channel)
{
    ReleaseKeep(channel);
    return nullptr;
}

void ChannelOps::ReleaseKeep(EventChannel* channel)
{
    if (channel != nullptr)
        channel->Release();
}

// A field without a channel stays empty; nothing is created just to be cleaned up.
void ChannelOps::Compact(EventChannel* channel)
{
    if (channel != nullptr)
        channel->Compact();
}

void ChannelOps::KeepPersistent(EventChannel* channel)
{
    if (channel != nullptr)
        channel->KeepPersistent();
}

void ChannelOps::PrepareAll(EventChannel* channel)
{
    if (channel != nullptr)
        channel->PrepareAll();
}

namespace
{
const KestromImageRegistrar s_EventChannelRegistrar(
    []
    {
        EventChannel::ManagedClass();
        ChannelOps::ManagedClass();
    });
} // namespace
