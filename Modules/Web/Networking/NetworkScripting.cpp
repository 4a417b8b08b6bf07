// The managed BitStream over a state packer and the scripts' own state packing.
#include "Modules/Web/Networking/NetworkScripting.h"

#include "Modules/Web/Networking/StatePacker.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/Scripts/MonoScriptCache.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
// The managed stream's first field points at the packer while the script's call runs.
StatePacker*& PackerSlot(ScriptingObjectPtr stream)
{
    // The managed class has to keep this pointer as its first field, directly after the object
    // header. Returning a reference lets the same helper read, set and clear it.
    return *reinterpret_cast<StatePacker**>(reinterpret_cast<char*>(stream) + kKestromObjectHeaderSize);
}

// Every stream call from a script goes through here. The null test on the object comes first
// because looking into the slot dereferences it.
StatePacker& PackerOf(ScriptingObjectPtr stream)
{
    if (stream == nullptr || PackerSlot(stream) == nullptr)
        RaiseNullReferenceException("The BitStream is only valid inside the OnSerializeNetworkView call it was "
                                    "passed to.");
    return *PackerSlot(stream);
}

bool BitStream_get_isReading(ScriptingObjectPtr self)
{
    return PackerOf(self).IsReading();
}

bool BitStream_get_isWriting(ScriptingObjectPtr self)
{
    return !PackerOf(self).IsReading();
}

void BitStream_Serializeb(ScriptingObjectPtr self, bool* value)
{
    // One call serves both directions: when writing, the script's variable is the source; when
    // reading, the result is stored back through the pointer.
    PackerOf(self).Serialize(*value);
}

void BitStream_Serializei(ScriptingObjectPtr self, int32_t* value)
{
    PackerOf(self).Serialize(*value);
}

void BitStream_Serializef(ScriptingObjectPtr self, float* value, float maxDelta)
{
    // The script picks the tolerance itself, where the built-in kinds pass fixed ones such as
    // 0.0001f.
    PackerOf(self).Serialize(*value, maxDelta);
}

void BitStream_Serializev(ScriptingObjectPtr self, Vector3f* value, float maxDelta)
{
    PackerOf(self).Serialize(*value, maxDelta);
}

void BitStream_Serializeq(ScriptingObjectPtr self, Quaternionf* value, float maxDelta)
{
    PackerOf(self).Serialize(*value, maxDelta);
}

void BitStream_Serializen(ScriptingObjectPtr self, NetworkViewID* value)
{
    PackerOf(self).Serialize(*value);
}
} // namespace

bool HasScriptStatePacking(const MonoBehaviour& behaviour)
{
    return behaviour.GetInstance() != nullptr && behaviour.GetMethod(kSlotSerializeNetView) != nullptr;
}

bool SerializeScriptState(MonoBehaviour& behaviour, StatePacker& packer, const NetworkMessageInfo& info)
{
    ScriptingMethodPtr method = behaviour.GetMethod(kSlotSerializeNetView);
    ScriptingClassPtr streamClass = GetCoreScriptingClasses().bitStream;
    ScriptingObjectPtr instance = behaviour.GetInstance();
    // Tested before the stream object is created, so a missing piece costs no allocation and runs
    // no script code.
    if (method == nullptr || streamClass == nullptr || instance == nullptr)
        return false;
    ScriptingObjectPtr stream = CreateScriptingObject(streamClass);
    // Has to be set before the invocation, or PackerOf would raise on the script's first use of
    // the stream.
    PackerSlot(stream) = &packer;
    // The runtime takes a mutable pointer, so the script works on a copy and the caller's info
    // stays unchanged.
    NetworkMessageInfo copy = info;
    // The stream is a reference type and goes in as the object itself; the info is a value type
    // and goes in as a pointer to its bytes.
    void* arguments[2] = {stream, &copy};
    ScriptingExceptionPtr exception = nullptr;
    // A script exception comes back through the last parameter, so control returns here and the
    // slot is cleared whether or not the script raised.
    RuntimeInvokeMethod(method, instance, arguments, &exception);
    // A script that kept the stream finds it empty afterwards.
    PackerSlot(stream) = nullptr;
    if (exception != nullptr)
    {
        LogManagedException(exception, behaviour.GetInstanceID(), nullptr);
        return false;
    }
    return true;
}

void RegisterNetworkingInternalCalls()
{
    // The casts drop the signatures, so the compiler can't compare them with the managed
    // declarations; a changed parameter list has to be changed on both sides. The vector,
    // quaternion and view ID entries receive their values by pointer.
    static const InternalCallEntry kCalls[] = {
        {"OrvixEngine.BitStream::get_isReading", reinterpret_cast<const void*>(&BitStream_get_isReading)},
        {"OrvixEngine.BitStream::get_isWriting", reinterpret_cast<const void*>(&BitStream_get_isWriting)},
        {"OrvixEngine.BitStream::Serializeb", reinterpret_cast<const void*>(&BitStream_Serializeb)},
        {"OrvixEngine.BitStream::Serializei", reinterpret_cast<const void*>(&BitStream_Serializei)},
        {"OrvixEngine.BitStream::Serializef", reinterpret_cast<const void*>(&BitStream_Serializef)},
        {"OrvixEngine.BitStream::INTERNAL_CALL_Serializev", reinterpret_cast<const void*>(&BitStream_Serializev)},
        {"OrvixEngine.BitStream::INTERNAL_CALL_Serializeq", reinterpret_cast<const void*>(&BitStream_Serializeq)},
        {"OrvixEngine.BitStream::INTERNAL_CALL_Serializen", reinterpret_cast<const void*>(&BitStream_Serializen)},
    };
    RegisterInternalCallTable(kCalls);
}
