#pragma once
// The record every script class gets once: its script type and the engine
// callbacks and message handlers it implements, found by name and checked
// once, so behaviours call them by slot. Shared by the class's script assets
// and behaviours; the scripting manager's map holds one reference.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Mono/SerializationCommands/SerializationCommandTables.h"

class Object;

enum ScriptType : int32_t
{
    kScriptTypeMonoBehaviour = 0,
    kScriptTypeScriptableObject = 1,
    kScriptTypeEditorScriptableObject = 2,
    kScriptTypeNotInitialized = -1,
    kScriptTypeNotDerived = -2,
    kScriptTypeClassDoesNotExist = -3,
    kScriptTypeClassIsAbstract = -4,
    kScriptTypeClassIsInterface = -5,
    kScriptTypeClassIsGeneric = -6,
    kScriptTypeMissing = -7,
};

enum ScriptMethodSlot : int32_t
{
    kSlotUpdate = 0,
    kSlotLateUpdate = 1,
    kSlotFixedUpdate = 2,
    kSlotAwake = 3,
    kSlotInternalAwake = 4,
    kSlotStart = 5,
    kSlotMain = 6,
    kSlotRenderObject = 7,
    kSlotOnEnable = 8,
    kSlotOnDisable = 9,
    kSlotOnDisableInternal = 10,
    kSlotCoroutineStart = 11,
    kSlotCoroutineMain = 12,
    kSlotRenderImage = 13,
    kSlotDrawGizmos = 14,
    kSlotGUI = 15,
    kSlotValidateProperties = 16,
    kSlotSerializeNetView = 17,
    kSlotNetworkInstantiate = 18,
    kSlotOnDestroy = 19,
    kSlotAudioFilterRead = 20,
    kSlotDidApplyAnimationProperties = 21,
    kSlotFirstAnimatorState = 22,
    kFixedMethodSlotCount = 29,
};

struct MonoScriptCache
{
    std::atomic<int32_t> refCount{1};
    ScriptingClassPtr klass = nullptr;
    // 29 fixed slots, then one per engine message (slot 29 + message ID).
    dynamic_array<ScriptingMethodPtr> methods{kMemDynamicArray};
    int32_t scriptType = kScriptTypeNotInitialized;
    uint64_t key = 0;
    uint8_t isStateMachineBehaviour = 0;
    uint8_t sharedBetweenAnimators = 0;
    int32_t executionOrder = 0;
    // The class's field command lists, freed with the cache.
    ScriptClassCommandSlot commands;

    ScriptingMethodPtr GetMethod(int32_t slot) const
    {
        return slot >= 0 && static_cast<size_t>(slot) < methods.size() ? methods[slot] : nullptr;
    }
};

inline uint64_t ScriptCacheKey(ScriptingClassPtr klass)
{
    return ~reinterpret_cast<uint64_t>(klass);
}

// A new cache (count 1) built for the class; not in the manager's map.
MonoScriptCache* CreateScriptCache(ScriptingClassPtr klass, Object* context, int32_t executionOrder);
// The class's cache from the manager's map, or a new one entered into it (the
// map's reference), found and made under the map's lock so two threads asking
// for one class get one cache. The editor flag is not used.
MonoScriptCache* GetOrCreateScriptCache(ScriptingClassPtr klass, bool isEditorScript, Object* context,
                                        int32_t executionOrder);
// A holder's reference; the cache joins the manager's map when missing there.
void RetainScriptCache(MonoScriptCache* cache);
// What a holder (a script asset, a behaviour) takes: GetOrCreateScriptCache, then its reference.
// Without a scripting manager there is no map to take a new cache's first reference, so that one
// is the holder's and the holder's release frees the cache.
MonoScriptCache* AcquireScriptCache(ScriptingClassPtr klass, bool isEditorScript, Object* context,
                                    int32_t executionOrder);
// Drops a holder's reference; the map lets go when only its reference is left.
void ReleaseScriptCache(MonoScriptCache* cache);
// Frees the cache, its table and its command lists (the count reached 0).
void DestroyScriptCache(MonoScriptCache* cache);

bool ScriptTypeIsValid(int32_t type);
core::string GetScriptTypeMessage(int32_t type, const char* className);

// The method to keep in a fixed slot, or null.
typedef ScriptingMethodPtr (*ScriptMethodChecker)(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context);
void RegisterScriptMethodSlot(int32_t index, ScriptMethodChecker checker, const char* name);
const char* GetScriptMethodSlotName(int32_t index);

bool CheckMethodSignature(ScriptingMethodPtr method, ScriptingClassPtr klass, const ScriptingClassPtr* expected,
                          int32_t count, Object* context);
bool ScriptMethodReturnsEnumerator(ScriptingMethodPtr method);
ScriptingArrayPtr GetScriptRequiredComponents(ScriptingClassPtr klass);

// Called with every new cache (animation flags and the like).
typedef void (*ScriptCacheCreatedCallback)(MonoScriptCache& cache);
void RegisterScriptCacheCreatedCallback(ScriptCacheCreatedCallback callback);
void UnregisterScriptCacheCreatedCallback(ScriptCacheCreatedCallback callback);
