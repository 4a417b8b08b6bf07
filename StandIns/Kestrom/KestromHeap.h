#pragma once
// The managed heap over the Boehm-Demers-Weiser collector: object, string and
// array allocation, scanned native blocks, thread attachment and the stress mode
// that collects before every invocation and poisons what it frees.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "StandIns/Kestrom/KestromLayout.h"

// Starts the collector once: the runtime's start does (on the main thread), and every allocation
// path calls it. Nothing starts it before then, so a run without managed code never pays for it.
void KestromEnsureCollector();
bool KestromIsCollectorRunning();

// Zero-filled instance of a class (no constructor). Never null: an exhausted
// heap is fatal for the collector.
KestromObject* KestromAllocateObject(KestromClass* klass);
// System.Object.MemberwiseClone: a new instance of the object's class holding a copy of its fields
// (references copied, not their objects); the monitor is not copied. Class instances only (an array
// or a string keeps its length in its own header). Null for null.
KestromObject* KestromMemberwiseClone(const KestromObject* object);
// A string of length UTF-16 units, zero-filled; null for a negative length.
KestromString* KestromAllocateString(int32_t length);
// A one-dimensional array of the array class; null when the byte size overflows.
KestromArray* KestromAllocateArray(KestromClass* arrayClass, uint64_t length);

// A block the collector scans but never frees (static fields, root tables).
void* KestromAllocateRoots(size_t bytes);
void* KestromReallocateRoots(void* block, size_t oldBytes, size_t newBytes);
void KestromFreeRoots(void* block);

// Managed allocations made so far by the calling thread (objects, strings, arrays).
uint64_t KestromGetAllocationCount();

// Full collection; on the main thread the pending finalisers run afterwards.
void KestromCollect();
// Finalisers run only on the main thread; other threads leave them pending.
void KestromRunPendingFinalizers();
// GC.SuppressFinalize: the object's class finaliser no longer runs when it is collected.
void KestromSuppressFinalize(KestromObject* object);

// Stress mode: collect before every invocation and poison freed objects.
void KestromSetStressMode(bool enabled);
// Read before every invocation, so it is an inline load.
inline std::atomic<bool> g_KestromStressMode{false};
inline bool KestromGetStressMode()
{
    return g_KestromStressMode.load(std::memory_order_relaxed);
}
// The byte a poisoned object is filled with.
enum : unsigned char
{
    kKestromPoisonByte = 0xDB,
};

// Threads. The main thread is attached when the collector starts; the record
// is null on threads that are not attached.
struct KestromThread;
KestromThread* KestromThreadCurrent();
KestromThread* KestromThreadAttach();
void KestromThreadDetach(KestromThread* thread);
bool KestromIsMainThread();
