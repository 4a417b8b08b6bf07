// Remote procedure calls into script methods: the parameters are decoded from the call's bits one
// per method parameter, by the parameter's type code, into storage the collector scans, and the
// method is called on the behaviour's script; an enumerator it returns runs as a coroutine.
#include <cstring>
#include <string>
#include <vector>

#include "Modules/Web/Networking/NetworkManager.h"
#include "Modules/Web/Networking/NetworkScripting.h"
#include "Modules/Web/Networking/StatePacker.h"
#include "Runtime/Mono/Behaviours/Coroutine.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/Scripts/MonoScriptCache.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"

using namespace NetKit;

namespace
{
// The longest string a call may carry.
const uint32_t kMaxRPCStringLength = 4096;

// Array elements that are copied as they are: plain numbers and the value types the calls know.
bool IsCopyableElement(ScriptingClassPtr element)
{
    // A null element class counts as not copyable, so the array case gives up before it asks for
    // an element size.
    if (element == nullptr)
        return false;
    switch (GetScriptingTypeEnum(GetScriptingClassType(element)))
    {
    case kKestromTypeBoolean:
    case kKestromTypeU1:
    case kKestromTypeI4:
    case kKestromTypeR4:
        return true;
    case kKestromTypeValueType:
    {
        // Value types are matched by class pointer, not by size or layout, so a script's own
        // struct of three floats is refused although Vector3 passes. NetworkMessageInfo can be a
        // parameter but not an element, because it is filled in locally and has no form in the
        // bits.
        const CoreScriptingClasses& core = GetCoreScriptingClasses();
        return element == core.networkPlayer || element == core.networkViewID || element == core.vector3 ||
               element == core.quaternion;
    }
    default:
        // String arrays among them: their elements would be references taken from the network.
        return false;
    }
}

// One parameter read from the packer into the arena; null when the type is not one a call can
// carry or the bits ran out.
void* ReadArgument(ScriptingTypePtr type, StatePacker& packer, BitStream& stream, RPCArguments& arena,
                   const NetworkMessageInfo& info)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    ScriptingClassPtr klass = GetScriptingClassFromType(type);
    switch (GetScriptingTypeEnum(type))
    {
    case kKestromTypeBoolean:
    {
        // The value is placed in the arena, not in a local, because the returned pointer goes into
        // the argument array and has to stay valid until the method has been invoked.
        bool* value = arena.New<bool>();
        packer.Serialize(*value);
        return packer.IsOk() ? value : nullptr;
    }
    case kKestromTypeI4:
    {
        int32_t* value = arena.New<int32_t>();
        packer.Serialize(*value);
        return packer.IsOk() ? value : nullptr;
    }
    case kKestromTypeR4:
    {
        float* value = arena.New<float>();
        packer.Serialize(*value, 0.0f);
        return packer.IsOk() ? value : nullptr;
    }
    case kKestromTypeString:
    {
        std::string text;
        if (!stream.ReadCompressedString(text, kMaxRPCStringLength))
            return nullptr;
        // A string is passed as the object reference itself, with no arena cell of its own. It
        // stays reachable once Read stores it in the argument array, which is arena memory.
        return CreateScriptingStringWithLength(text.data(), static_cast<int32_t>(text.size()));
    }
    case kKestromTypeValueType:
    {
        if (klass == nullptr)
            return nullptr;
        if (klass == core.networkMessageInfo)
        {
            // The message info takes no bits from the call. A method can declare it at any
            // position without shifting the parameters behind it.
            NetworkMessageInfo* value = arena.New<NetworkMessageInfo>();
            *value = info;
            return value;
        }
        if (klass == core.networkPlayer)
        {
            // A player is read as one int32_t, exactly like an int parameter.
            int32_t* value = arena.New<int32_t>();
            packer.Serialize(*value);
            return packer.IsOk() ? value : nullptr;
        }
        if (klass == core.networkViewID)
        {
            NetworkViewID* value = arena.New<NetworkViewID>();
            packer.Serialize(*value);
            return packer.IsOk() ? value : nullptr;
        }
        if (klass == core.vector3)
        {
            Vector3f* value = arena.New<Vector3f>();
            packer.Serialize(*value, 0.0f);
            return packer.IsOk() ? value : nullptr;
        }
        if (klass == core.quaternion)
        {
            Quaternionf* value = arena.New<Quaternionf>();
            packer.Serialize(*value, 0.0f);
            return packer.IsOk() ? value : nullptr;
        }
        // Any other value type refuses the whole call: its width in the bits is unknown, so the
        // parameters after it could not be located either.
        return nullptr;
    }
    case kKestromTypeSZArray:
    {
        ScriptingClassPtr element = GetScriptingClassOrElementClassFromType(type);
        if (!IsCopyableElement(element))
            return nullptr;
        int32_t count = 0;
        packer.Serialize(count);
        // Kept in 64 bits so that the product below is compared whole: 2,000,000,000 elements of
        // 12 bytes make 192,000,000,000 bits, which would not fit in 32.
        const int64_t elementSize = GetScriptingClassArrayElementSize(element);
        // The elements must be in the bits that are left: a negative or larger count is refused
        // before anything is allocated.
        if (!packer.IsOk() || count < 0 || elementSize <= 0 ||
            static_cast<int64_t>(count) * elementSize * 8 > static_cast<int64_t>(stream.GetNumberOfUnreadBits()))
            return nullptr;
        ScriptingArrayPtr array = CreateScriptingArray(element, static_cast<int32_t>(elementSize), count);
        if (array == nullptr)
            return nullptr;
        // An empty array is a valid argument, but it has no element 0 whose address could be
        // taken.
        if (count > 0)
            packer.Serialize(
                static_cast<uint8_t*>(GetScriptingArrayElementPtr(array, 0, static_cast<int32_t>(elementSize))),
                static_cast<int32_t>(count * elementSize));
        return packer.IsOk() ? array : nullptr;
    }
    default:
        return nullptr;
    }
}
} // namespace

// The blocks are what keeps argument strings and arrays reachable, so the object has to outlive
// the invocation that uses Get().
RPCArguments::~RPCArguments()
{
    for (void* block : m_Blocks)
        KestromFreeRoots(block);
}

// Hands out consecutive pieces of the newest block. When a request doesn't fit, the rest of that
// block is given up and a new one is opened; earlier blocks stay where they are, so pointers
// already handed out remain valid.
void* RPCArguments::Allocate(size_t size)
{
    // Rounds up to the next multiple of 8: 1 becomes 8, 12 becomes 16, 24 stays 24.
    size = (size + 7) & ~static_cast<size_t>(7);
    if (m_Blocks.empty() || m_Used + size > m_BlockSize)
    {
        // A request of 2000 bytes gets a block of 2000 and fills it, so the next request opens a
        // normal block again.
        m_BlockSize = size > kBlockSize ? size : static_cast<size_t>(kBlockSize);
        void* block = KestromAllocateRoots(m_BlockSize);
        // The collector scans the block while it is still partly filled, so unused slots have to
        // read as null and not as stray pointers.
        std::memset(block, 0, m_BlockSize);
        m_Blocks.push_back(block);
        m_Used = 0;
    }
    void* memory = static_cast<char*>(m_Blocks.back()) + m_Used;
    m_Used += size;
    return memory;
}

bool RPCArguments::Read(ScriptingMethodPtr method, BitStream& stream, const NetworkMessageInfo& info)
{
    // No last state and no new state are given, since parameters are sent in full and not as
    // changes against an earlier call.
    StatePacker packer(stream, nullptr, nullptr, 0, true);
    const int32_t count = GetScriptingMethodParameterCount(method);
    // The pointer array comes from the arena before any parameter is read. A string stored for
    // parameter 0 is therefore already reachable when parameter 1 allocates. A method without
    // parameters leaves Get() null.
    m_Arguments = count > 0 ? static_cast<void**>(Allocate(sizeof(void*) * static_cast<size_t>(count))) : nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        // Parameters are read strictly in declaration order, as each read starts where the one
        // before stopped. Null means failure here, so the first refused parameter ends the call.
        m_Arguments[i] = ReadArgument(GetScriptingMethodParameterType(method, i), packer, stream, *this, info);
        if (m_Arguments[i] == nullptr)
            return false;
    }
    return true;
}

// False means the method was not run; true means it was, even when it raised.
bool NetworkManager::InvokeRPCMethod(MonoBehaviour& behaviour, ScriptingMethodPtr method, BitStream& stream,
                                     const SystemAddress& sender, const NetworkViewID& viewID, uint64_t timestampMs)
{
    ScriptingObjectPtr instance = behaviour.GetInstance();
    if (method == nullptr || instance == nullptr)
        return false;
    NetworkMessageInfo info;
    info.timestamp = static_cast<double>(timestampMs) / 1000.0;
    info.sender = GetPlayerIDFromAddress(sender);
    info.viewID = viewID;

    RPCArguments arguments;
    if (!arguments.Read(method, stream, info))
    {
        NetError("Failed to invoke arriving RPC method because the parameters didn't match the function "
                 "declaration. '%s' of '%s'.",
                 GetScriptingMethodName(method), GetScriptingClassName(GetScriptingMethodClass(method)));
        return false;
    }
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = RuntimeInvokeMethod(method, instance, arguments.Get(), &exception);
    if (exception != nullptr)
    {
        LogManagedException(exception, behaviour.GetInstanceID(), nullptr);
        // The script ran and its exception is already logged, so the call counts as delivered.
        return true;
    }
    // The instance is checked again because the method that just ran may have destroyed its own
    // behaviour, and a coroutine must not be started on it then.
    if (result != nullptr && behaviour.IsInstanceAlive() && ScriptMethodReturnsEnumerator(method))
    {
        Coroutine* coroutine = nullptr;
        behaviour.CreateCoroutine(result, method, coroutine);
    }
    return true;
}
