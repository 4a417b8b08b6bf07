#pragma once
// The engine's wrappers over the runtime's objects, strings, arrays, threads,
// collection and heap walks.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Mono/ScriptingTypes.h"

struct KestromLivenessState;

ScriptingClassPtr GetScriptingObjectClass(ScriptingObjectPtr object);
ScriptingMethodPtr GetScriptingVirtualMethod(ScriptingObjectPtr object, ScriptingMethodPtr method);
// No constructor runs; null on failure.
ScriptingObjectPtr CreateScriptingObject(ScriptingClassPtr klass);
void* UnboxScriptingObject(ScriptingObjectPtr boxed);

ScriptingStringPtr CreateScriptingString(const char* text);
ScriptingStringPtr CreateScriptingStringWithLength(const char* bytes, int32_t length);
int32_t GetScriptingStringLength(ScriptingStringPtr string);
const uint16_t* GetScriptingStringChars(ScriptingStringPtr string);
// An engine string (label "String"); "" for null.
core::string ScriptingStringToUTF8(ScriptingStringPtr string);
core::string ScriptingUTF16ToUTF8(const uint16_t* units, int32_t length);

// Null and an error for a negative length or one the runtime cannot hold; the
// element size is not used.
ScriptingArrayPtr CreateScriptingArray(ScriptingClassPtr elementClass, int32_t elementSize, int64_t length);
uint32_t GetScriptingArrayLength(ScriptingArrayPtr array);
uint32_t GetScriptingArraySizeOrZero(ScriptingArrayPtr array);
inline void* GetScriptingArrayElementPtr(ScriptingArrayPtr array, uint32_t index, int32_t elementSize)
{
    return reinterpret_cast<char*>(array) + kKestromArrayHeaderSize + static_cast<size_t>(index) * elementSize;
}
void SetScriptingArrayObjectElement(ScriptingArrayPtr array, uint32_t index, ScriptingObjectPtr object);
ScriptingObjectPtr GetScriptingArrayObjectElement(ScriptingArrayPtr array, uint32_t index);

// The memory clean-up's empty preparation step.
int PrepareScriptingGarbageCollection();
void CollectScriptingGarbage();

ScriptingThreadPtr GetCurrentScriptingThread();
ScriptingThreadPtr AttachScriptingThread(ScriptingDomainPtr domain);
void DetachScriptingThread(ScriptingThreadPtr thread);
bool IsCurrentThreadAttachedToScripting();

typedef void (*ScriptingLivenessReport)(ScriptingObjectPtr* objects, int32_t count, void* userData);
typedef void (*ScriptingWorldCallback)();
KestromLivenessState* BeginScriptingLiveness(ScriptingClassPtr filter, int32_t capacity, ScriptingLivenessReport report,
                                             void* userData, ScriptingWorldCallback stopWorld,
                                             ScriptingWorldCallback startWorld);
void FindScriptingLivenessFromRoot(ScriptingObjectPtr root, KestromLivenessState* state);
void FindScriptingLivenessFromStatics(KestromLivenessState* state);
void EndScriptingLiveness(KestromLivenessState* state);
