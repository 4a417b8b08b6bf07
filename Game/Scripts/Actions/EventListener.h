#pragma once
// What an event channel asks of the entries it holds: the one listener interface. The data-driven
// entries that run an action implement it; so does anything else that wants a channel's raises.
// The static calls reach the object's own implementation.
#include "Game/Scripts/Actions/EventValue.h"

struct EventChannel;

struct IEventListener : KestromObject
{
    static KestromClass* ManagedClass();

    static bool Accepts(KestromObject* listener, EventArgs* args);
    static void Invoke(KestromObject* listener, EventArgs* args, EventChannel* channel);
    static bool IsOneShot(KestromObject* listener);
    // Its time value differs from 0 by the shared tolerance or more.
    static bool HasRunningTime(KestromObject* listener);
    // Kept across the clean-up a cut's new pieces get.
    static bool IsKept(KestromObject* listener);
    static bool IsRemoved(KestromObject* listener);
    static void Prepare(KestromObject* listener);
    static KestromString* NameOf(KestromObject* listener);

    bool Accepts(EventArgs*) { return true; }
    void Invoke(EventArgs*, EventChannel*) {}
    bool get_IsOneShot() { return false; }
    bool HasRunningTime() { return false; }
    bool get_IsKept() { return false; }
    bool get_IsRemoved() { return false; }
    void Prepare() {}
    KestromString* get_Name() { return nullptr; }
};
