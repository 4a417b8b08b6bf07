#pragma once
// A named game event's listeners: raised with an argument dictionary, it invokes each listener that
// accepts the arguments. Adds and removals made while it dispatches wait until the dispatch ends,
// so a raise walks the list it started with; one-shot listeners leave after they ran.
// The listener list is typed by the interface, which the serializer cannot store: a level's own
// listeners are stored as the concrete `ActionListener`s of `authored`, which join the list once the
// channel is loaded (or copied with its object).
#include "Game/Scripts/Actions/EventListener.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"

struct ActionListener;

struct EventChannel : KestromObject
{
    // Null until the first Add; the pending lists come with it.
    ManagedList<IEventListener>* listeners;
    bool dispatching;
    ManagedList<IEventListener>* pendingAdds;
    ManagedList<IEventListener>* pendingRemoves;
    // The designer's listeners, as stored; null or empty when none was authored.
    ManagedList<ActionListener>* authored;

    static KestromClass* ManagedClass();
    static EventChannel* New();

    void Add(KestromObject* listener);
    void Remove(KestromObject* listener);
    // A listener's exception reaches the caller; the channel is left out of its dispatch and the
    // changes asked for during it are applied first, so later changes are not deferred for good.
    void Raise(EventArgs* args);
    bool HasListeners() const;
    // The listeners not marked removed, in order.
    void Compact();
    // The listeners whose keep flag is set, in order.
    void KeepPersistent();
    void PrepareAll();
    // The first listener of the name (ordinal), or null.
    KestromObject* FindByName(KestromString* name);
    void Release() { listeners = nullptr; }
    // After a load: each authored listener joins the list, once however often it runs.
    void OnAfterDeserialize();
    void OnBeforeSerialize() {}
    void ReleaseAll() { Release(); }

    int32_t Count() const { return listeners == nullptr ? 0 : listeners->Count(); }
    KestromObject* ListenerAt(int32_t index) const { return listeners->At(index); }

private:
    void RemoveFirst(KestromObject* listener);
    void EndDispatch(ManagedList<IEventListener>* ran);
    template <class Keep> void Filter(Keep keep);
};
static_assert(sizeof(EventChannel) == 56, "four lists and the flag follow the header");

// Null-tolerant forms for the hubs' channel fields, which stay empty until first used.
struct ChannelOps
{
    static KestromClass* ManagedClass();

    static EventChannel* OrNew(EventChannel* channel);
    // Drops the channel's list; the field becomes null.
    static EventChannel* Release(EventChannel* channel);
    static void ReleaseKeep(EventChannel* channel);
    static void Compact(EventChannel* channel);
    static void KeepPersistent(EventChannel* channel);
    static void PrepareAll(EventChannel* channel);
};
