#pragma once
// The "EventManager" pool of event-callback nodes, as start-up and tests see it.
#include <cstddef>

// True when the pool exists (created by the start-up hooks).
bool IsEventCallbackPoolCreated();
// Tests: create the pool when the start-up hooks have not; true when this call created it.
bool CreateEventCallbackPoolIfMissing();
void DestroyEventCallbackPool();
size_t GetEventCallbackPoolAllocatedBlockCount();
