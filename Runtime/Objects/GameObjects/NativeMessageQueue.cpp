// The queue of script messages from native code and its per-frame delivery.
#include "Runtime/Objects/GameObjects/NativeMessageQueue.h"

#include <cstring>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/GameObjects/ScriptingBridgeAccess.h"
#include "Runtime/Objects/GameObjects/TransformAccess.h"

// Carries messages from native code on different threads to script receivers on the main thread.
// Enqueue makes deep copies of the names and the argument and appends them under the queue's
// mutex; DeliverNativeMessages takes the whole batch, finds each target by path, converts the
// argument to a script object and sends it. The memory of an entry belongs to the queue until
// TakeEntries hands it over, and the new holder then releases it with FreeNativeMessageEntry. The
// queue is created on first use and destroyed by the cleanup hook.
static const MemoryLabel kNativeMessageLabel = kMemManager;
enum
{
    // Counts nested conversions, the outermost argument being 1. In a chain of nested arrays the
    // tenth is still created, but its elements are at depth 11 and become null.
    kMaxArgumentDepth = 10
};

static NativeMessageQueue* s_NativeMessageQueue = nullptr;
// Producers on other threads may be the first to ask for the queue.
static Mutex s_NativeMessageQueueCreation;
// Main thread only, like the conversion.
static int32_t s_ConversionDepth = 0;

static char* CopyBytes(const char* bytes, uint64_t length)
{
    // One byte more than the length holds the terminator, so 5 bytes take 6. The length is passed
    // on its own, so zero bytes inside a string argument survive the copy.
    char* copy = static_cast<char*>(ENGINE_MALLOC(kNativeMessageLabel, size_t(length) + 1));
    if (length != 0)
        memcpy(copy, bytes, size_t(length));
    copy[length] = '\0';
    return copy;
}

static void CopyArgument(NativeMessageArgument& to, const NativeMessageArgument& from)
{
    to = from;
    // The assignment copied the caller's pointers too; they are cleared at once so that
    // FreeArgument never gets memory the entry does not own.
    to.string = nullptr;
    to.array = nullptr;
    if (from.kind == kNativeArgumentString && from.string != nullptr)
        to.string = CopyBytes(from.string, from.stringLength);
    else
        to.stringLength = 0;
    if (from.kind == kNativeArgumentArray && from.array != nullptr && from.arrayCount > 0)
    {
        to.array = static_cast<NativeMessageArgument*>(
            ENGINE_MALLOC(kNativeMessageLabel, sizeof(NativeMessageArgument) * size_t(from.arrayCount)));
        for (int32_t i = 0; i < from.arrayCount; ++i)
            CopyArgument(to.array[i], from.array[i]);
    }
    else
    {
        // Count and pointer are kept in agreement: an array argument with count -1 is stored as
        // null with count 0 and later converts to an empty array.
        to.arrayCount = 0;
    }
}

static void FreeArgument(NativeMessageArgument& argument)
{
    if (argument.array != nullptr)
    {
        for (int32_t i = 0; i < argument.arrayCount; ++i)
            FreeArgument(argument.array[i]);
        ENGINE_FREE(kNativeMessageLabel, argument.array);
    }
    ENGINE_FREE(kNativeMessageLabel, argument.string);
    argument.array = nullptr;
    argument.string = nullptr;
}

void FreeNativeMessageEntry(NativeMessageEntry& entry)
{
    FreeArgument(entry.argument);
    ENGINE_FREE(kNativeMessageLabel, entry.objectName);
    ENGINE_FREE(kNativeMessageLabel, entry.methodName);
    entry.objectName = nullptr;
    entry.methodName = nullptr;
}

NativeMessageQueue::NativeMessageQueue() : m_Mutex(), m_Entries(kNativeMessageLabel) {}

NativeMessageQueue::~NativeMessageQueue()
{
    // Entries still waiting own their copies, which have to be released here.
    for (NativeMessageEntry& entry : m_Entries)
        FreeNativeMessageEntry(entry);
}

void NativeMessageQueue::Enqueue(const char* objectName, const char* methodName, const NativeMessageArgument& argument)
{
    // Everything is copied before the lock is taken, which keeps these allocations out of it and
    // lets the caller reuse its buffers on return. A null object name stays null, while a null
    // method name becomes an empty string.
    NativeMessageEntry entry;
    entry.objectNameLength = objectName != nullptr ? strlen(objectName) : 0;
    entry.objectName = objectName != nullptr ? CopyBytes(objectName, entry.objectNameLength) : nullptr;
    entry.methodNameLength = methodName != nullptr ? strlen(methodName) : 0;
    entry.methodName = CopyBytes(methodName != nullptr ? methodName : "", entry.methodNameLength);
    CopyArgument(entry.argument, argument);

    Mutex::AutoLock lock(m_Mutex);
    m_Entries.push_back(entry);
}

size_t NativeMessageQueue::GetCount()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Entries.size();
}

void NativeMessageQueue::TakeEntries(dynamic_array<NativeMessageEntry>& entries)
{
    Mutex::AutoLock lock(m_Mutex);
    // The swap leaves the queue with whatever the caller's array held, so that array must be
    // passed in empty.
    entries.swap(m_Entries);
}

NativeMessageQueue& GetNativeMessageQueue()
{
    Mutex::AutoLock lock(s_NativeMessageQueueCreation);
    // Test and creation happen under one lock, so two threads asking at once get the same queue.
    if (s_NativeMessageQueue == nullptr)
        s_NativeMessageQueue = EngineNew<NativeMessageQueue>(kNativeMessageLabel);
    return *s_NativeMessageQueue;
}

void DestroyNativeMessageQueue()
{
    Mutex::AutoLock lock(s_NativeMessageQueueCreation);
    EngineDelete(s_NativeMessageQueue, kNativeMessageLabel);
    s_NativeMessageQueue = nullptr;
}

KestromObject* ConvertNativeMessageArgument(const NativeMessageArgument& argument)
{
    ScriptingBridgeAccess* bridge = GetScriptingBridgeAccess();
    KestromObject* result = nullptr;
    // The counter goes up even when the limit is passed or there is no bridge, and comes down at
    // the single exit below; an early return in between would leave it too high for later
    // messages.
    if (++s_ConversionDepth <= kMaxArgumentDepth && bridge != nullptr)
    {
        switch (argument.kind)
        {
        case kNativeArgumentInt:
            result = bridge->CreateBoxedInt32(argument.intValue);
            break;
        case kNativeArgumentFloat:
            result = bridge->CreateBoxedSingle(argument.floatValue);
            break;
        case kNativeArgumentString:
            result = argument.string != nullptr ? bridge->CreateString(argument.string, size_t(argument.stringLength))
                                                : bridge->CreateString("", 0);
            break;
        case kNativeArgumentArray:
        {
            // A negative count or a missing element array makes an empty array.
            const int32_t count = argument.array != nullptr && argument.arrayCount > 0 ? argument.arrayCount : 0;
            result = bridge->CreateObjectArray(count);
            for (int32_t i = 0; result != nullptr && i < count; ++i)
                bridge->SetObjectArrayElement(result, i, ConvertNativeMessageArgument(argument.array[i]));
            break;
        }
        default:
            break;
        }
    }
    --s_ConversionDepth;
    return result;
}

static GameObject* FindTargetGameObject(const char* objectName)
{
    TransformAccess* access = GetTransformAccess();
    if (access == nullptr)
        return nullptr;
    Orvix::Component* transform = access->FindActiveTransformWithPath(objectName != nullptr ? objectName : "");
    return transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
}

void DeliverNativeMessages(NativeMessageQueue& queue)
{
    // Delivered outside the lock: a receiver may queue further messages, which
    // then wait for the next frame instead of growing the array being walked.
    dynamic_array<NativeMessageEntry> entries(kNativeMessageLabel);
    queue.TakeEntries(entries);
    for (NativeMessageEntry& entry : entries)
    {
        const char* objectName = entry.objectName != nullptr ? entry.objectName : "";
        GameObject* gameObject = FindTargetGameObject(entry.objectName);
        if (gameObject == nullptr)
        {
            PrintConsole("SendMessage: object %s not found!\n", objectName);
            continue;
        }
        KestromObject* argument = ConvertNativeMessageArgument(entry.argument);
        ScriptingBridgeAccess* bridge = GetScriptingBridgeAccess();
        if (bridge == nullptr || !bridge->SendScriptMessage(*gameObject, entry.methodName, argument))
            PrintConsole("SendMessage: object %s does not have receiver for function %s!\n", objectName,
                         entry.methodName);
    }
    // Freeing after the walk also covers messages skipped by the continue above. For 3 entries the
    // body runs with i at 2, 1 and 0; for none the loop ends at its first test.
    for (size_t i = entries.size(); i-- > 0;)
        FreeNativeMessageEntry(entries[i]);
}

static RegisterRuntimeInitializeAndCleanup s_NativeMessageQueueHooks(
    nullptr, [](void*) { DestroyNativeMessageQueue(); }, 0);
