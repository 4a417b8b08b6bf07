#pragma once
// The notice that a level is about to load, heard by whatever must not carry state into the next
// level (drag captures, input locks). The scene flow raises it; until the scene flow is in place the
// game raises it nowhere else. Handlers take no arguments; the list is swapped atomically.
#include <cstdint>

#include "StandIns/Kestrom/KestromDelegates.h"

struct LevelLoadingHandler : KestromDelegate
{
    static KestromClass* ManagedClass();
};

struct LevelLoading
{
    static KestromClass* ManagedClass();
    static void add_Loading(LevelLoadingHandler* handler);
    static void remove_Loading(LevelLoadingHandler* handler);
    // Calls every handler read once, first subscriber first.
    static void Raise();
    // How many handlers are subscribed (each subscription counts once).
    static int32_t SubscriberCount();
};
