#pragma once
// GC handles: 32-bit values made of a slot index, the slot's generation and a
// weak bit, so a freed or stale handle never reaches another object. Strong
// slots live in chunks the collector scans; weak slots in chunks it does not
// scan, each registered as a disappearing link. Chunks never move.
#include <cstdint>

struct KestromObject;

// 0 is never a valid handle.
uint32_t KestromHandleNew(KestromObject* object);
uint32_t KestromHandleNewWeak(KestromObject* object);
// Null for a collected weak target and for a freed, stale or unknown handle.
KestromObject* KestromHandleGetTarget(uint32_t handle);
void KestromHandleFree(uint32_t handle);

// Handles in use, strong and weak (for tests and leak checks).
uint32_t KestromHandleCountInUse(bool weak);
