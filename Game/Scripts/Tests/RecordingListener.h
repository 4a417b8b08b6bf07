#pragma once
// Tests: a channel listener that writes each invocation into a shared log, with settable answers,
// and what it does when invoked (remove itself, add another, throw).
#include <functional>
#include <string>
#include <vector>

#include "Game/Scripts/Actions/EventChannel.h"

struct RecordingListener : KestromObject
{
    KestromString* name;
    bool oneShot;
    bool runningTime;
    bool kept;
    bool removed;
    bool refuses;
    int32_t prepared;

    static KestromClass* ManagedClass();
    // Named (its log entries carry the name).
    static RecordingListener* New(const char* name);

    bool Accepts(EventArgs*) { return !refuses; }
    void Invoke(EventArgs* args, EventChannel* channel);
    bool get_IsOneShot() { return oneShot; }
    bool HasRunningTime() { return runningTime; }
    bool get_IsKept() { return kept; }
    bool get_IsRemoved() { return removed; }
    void Prepare() { ++prepared; }
    KestromString* get_Name() { return name; }

    static std::vector<std::string>& Log();
    // What the next invocation of the listener of that name does besides logging.
    static std::function<void(EventChannel*, EventArgs*)>& OnInvoke(const std::string& name);
    static void Reset();
};

// The names of the channel's listeners, in order.
std::vector<std::string> ListenerNames(const EventChannel* channel);
