// Forwarders to the runtime's object, string, array and thread operations.
#include "Runtime/Mono/ScriptingObjectApi.h"

#include <cinttypes>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/FormatToTempString.h"
#include "Runtime/Core/Strings/UTF8.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromRuntime.h"

ScriptingClassPtr GetScriptingObjectClass(ScriptingObjectPtr object)
{
    return RuntimeObjectGetClass(object);
}

ScriptingMethodPtr GetScriptingVirtualMethod(ScriptingObjectPtr object, ScriptingMethodPtr method)
{
    return RuntimeObjectGetVirtualMethod(object, method);
}

ScriptingObjectPtr CreateScriptingObject(ScriptingClassPtr klass)
{
    return RuntimeObjectNewNoThrow(klass);
}

void* UnboxScriptingObject(ScriptingObjectPtr boxed)
{
    return RuntimeObjectUnbox(boxed);
}

ScriptingStringPtr CreateScriptingString(const char* text)
{
    return RuntimeStringNew(text);
}

ScriptingStringPtr CreateScriptingStringWithLength(const char* bytes, int32_t length)
{
    return length < 0 ? nullptr : RuntimeStringNewWithLength(bytes, static_cast<uint32_t>(length));
}

int32_t GetScriptingStringLength(ScriptingStringPtr string)
{
    return RuntimeStringLength(string);
}

const uint16_t* GetScriptingStringChars(ScriptingStringPtr string)
{
    return RuntimeStringChars(string);
}

core::string ScriptingUTF16ToUTF8(const uint16_t* units, int32_t length)
{
    core::string result(kMemString);
    if (units != nullptr && length > 0)
        UTF16ToUTF8(units, static_cast<size_t>(length), result);
    return result;
}

core::string ScriptingStringToUTF8(ScriptingStringPtr string)
{
    if (string == nullptr)
        return core::string(kMemString);
    return ScriptingUTF16ToUTF8(RuntimeStringChars(string), RuntimeStringLength(string));
}

ScriptingArrayPtr CreateScriptingArray(ScriptingClassPtr elementClass, int32_t elementSize, int64_t length)
{
    (void)elementSize;
    // The runtime raises a managed exception for these; engine code has no
    // managed caller to take it.
    if (elementClass == nullptr || length < 0 || length > 2147483647)
    {
        ErrorString(FormatToTempString("Cannot create a managed array of length %" PRId64 ".", length).c_str());
        return nullptr;
    }
    try
    {
        return RuntimeArrayNew(elementClass, static_cast<uint64_t>(length));
    }
    catch (const KestromException&)
    {
        ErrorString(
            FormatToTempString("Out of memory creating a managed array of length %" PRId64 ".", length).c_str());
        return nullptr;
    }
}

uint32_t GetScriptingArrayLength(ScriptingArrayPtr array)
{
    return static_cast<uint32_t>(RuntimeArrayLength(array));
}

uint32_t GetScriptingArraySizeOrZero(ScriptingArrayPtr array)
{
    return array != nullptr ? GetScriptingArrayLength(array) : 0;
}

void SetScriptingArrayObjectElement(ScriptingArrayPtr array, uint32_t index, ScriptingObjectPtr object)
{
    *static_cast<ScriptingObjectPtr*>(GetScriptingArrayElementPtr(array, index, sizeof(ScriptingObjectPtr))) = object;
}

ScriptingObjectPtr GetScriptingArrayObjectElement(ScriptingArrayPtr array, uint32_t index)
{
    return *static_cast<ScriptingObjectPtr*>(GetScriptingArrayElementPtr(array, index, sizeof(ScriptingObjectPtr)));
}

int PrepareScriptingGarbageCollection()
{
    return 0;
}

void CollectScriptingGarbage()
{
    RuntimeCollectGarbage();
}

ScriptingThreadPtr GetCurrentScriptingThread()
{
    return RuntimeThreadCurrent();
}

ScriptingThreadPtr AttachScriptingThread(ScriptingDomainPtr domain)
{
    return RuntimeThreadAttach(domain);
}

void DetachScriptingThread(ScriptingThreadPtr thread)
{
    RuntimeThreadDetach(thread);
}

bool IsCurrentThreadAttachedToScripting()
{
    return RuntimeThreadCurrent() != nullptr;
}

KestromLivenessState* BeginScriptingLiveness(ScriptingClassPtr filter, int32_t capacity, ScriptingLivenessReport report,
                                             void* userData, ScriptingWorldCallback stopWorld,
                                             ScriptingWorldCallback startWorld)
{
    return RuntimeLivenessBegin(filter, capacity, report, userData, stopWorld, startWorld);
}

void FindScriptingLivenessFromRoot(ScriptingObjectPtr root, KestromLivenessState* state)
{
    RuntimeLivenessFromRoot(root, state);
}

void FindScriptingLivenessFromStatics(KestromLivenessState* state)
{
    RuntimeLivenessFromStatics(state);
}

void EndScriptingLiveness(KestromLivenessState* state)
{
    RuntimeLivenessEnd(state);
}
