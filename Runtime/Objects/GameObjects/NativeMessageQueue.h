#pragma once
// Script messages that native code outside the player loop asks to have
// delivered to a game object by name; the player loop delivers them once per
// frame on the main thread, where script calls are allowed.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"

struct KestromObject;

enum NativeMessageArgumentKind : int32_t
{
    kNativeArgumentInt = 2,
    kNativeArgumentFloat = 3,
    kNativeArgumentString = 4,
    kNativeArgumentArray = 5,
};

// Any other kind passes no argument. Inside a queue entry the string bytes and
// the element array belong to the entry.
struct NativeMessageArgument
{
    int32_t kind;
    int32_t intValue;
    float floatValue;
    uint64_t stringLength;
    char* string;
    int32_t arrayCount;
    NativeMessageArgument* array;
};

struct NativeMessageEntry
{
    uint64_t objectNameLength;
    char* objectName;
    uint64_t methodNameLength;
    char* methodName;
    NativeMessageArgument argument;
};

class NativeMessageQueue
{
public:
    NativeMessageQueue();
    ~NativeMessageQueue();
    NativeMessageQueue(const NativeMessageQueue&) = delete;
    NativeMessageQueue& operator=(const NativeMessageQueue&) = delete;

    // Any thread: copies the names and the argument (recursively) into the entry.
    void Enqueue(const char* objectName, const char* methodName, const NativeMessageArgument& argument);
    size_t GetCount();

    // Takes every queued entry out under the lock.
    void TakeEntries(dynamic_array<NativeMessageEntry>& entries);

private:
    Mutex m_Mutex;
    dynamic_array<NativeMessageEntry> m_Entries;
};

// Created on the first call.
NativeMessageQueue& GetNativeMessageQueue();
// Frees the queue; the next GetNativeMessageQueue makes a new one.
void DestroyNativeMessageQueue();

// Delivers and frees every queued entry (player loop, main thread).
void DeliverNativeMessages(NativeMessageQueue& queue);
// A managed value for the argument, or null; nesting deeper than ten levels gives null.
KestromObject* ConvertNativeMessageArgument(const NativeMessageArgument& argument);
// Frees what an entry owns.
void FreeNativeMessageEntry(NativeMessageEntry& entry);
