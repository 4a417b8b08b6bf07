#pragma once
// Commands that transfer managed fields: one flat record per field, callback
// or nested value, run in order against an owner (object or embedded value).
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/ScriptingTypes.h"

// Transfer kind in the low byte; the high byte marks lists that keep only
// what can hold object references.
typedef uint16_t TransferKindKey;
enum : TransferKindKey
{
    kTransferKindBinaryRead = 1,
    kTransferKindBinaryReadSwapped = 2,
    kTransferKindBinaryWrite = 3,
    kTransferKindSafeRead = 5,
    kTransferKindTypeTree = 6,
    kTransferKindRemap = 7,
    kTransferKindJSONWrite = 8,
    kTransferKindJSONRead = 9,
    kTransferKindReferencesOnly = 0x100,
    kTransferKeyRemap = kTransferKindRemap | kTransferKindReferencesOnly, // 263
};
inline uint8_t TransferKindOf(TransferKindKey key)
{
    return static_cast<uint8_t>(key & 0xff);
}
inline bool IsReferencesOnlyKey(TransferKindKey key)
{
    return (key & 0xff00) != 0;
}

struct SerializationCommandArgs;
struct CommandRunState;
typedef void (*SerializationCommandFunction)(const SerializationCommandArgs& args, CommandRunState& state);

struct SerializationCommandArgs
{
    ScriptingFieldPtr field = nullptr;
    const char* fieldName = nullptr;
    const char* fieldClassName = nullptr;
    ScriptingClassPtr fieldClass = nullptr;
    int32_t typeCode = 0;
    int32_t fieldOffset = 0;
    uint32_t metaFlags = 0;
    ScriptingClassPtr valueClass = nullptr;
    int32_t valueTypeCode = 0;
    const char* elementClassName = nullptr;
    SerializationCommandFunction elementOperation = nullptr;
    int32_t nestedCommandCount = 0;
    bool valueClassIsValueType = false;
    // The field holds a corlib List (decided once, when the list is built).
    bool fieldIsList = false;
    ScriptingMethodPtr method = nullptr;
    uint8_t before = 0;
    uint8_t after = 0;
};

struct SerializationCommand
{
    SerializationCommandFunction function = nullptr;
    SerializationCommandArgs args;
};

struct SerializationCommandList
{
    dynamic_array<SerializationCommand> commands{kMemDynamicArray};
    uint8_t depthWarningLogged = 0;
};

struct CommandCursor
{
    const SerializationCommand* first = nullptr;
    const SerializationCommand* current = nullptr;
    const SerializationCommand* end = nullptr;
    int32_t remaining = 0;
    int32_t length = 0;
};

// The current managed array of an array or list field and its element count
// (-1 when the field holds none).
struct ManagedArrayHolder
{
    ScriptingArrayPtr array = nullptr;
    int32_t count = -1;
};

struct CommandRunState
{
    bool ownerIsObject = true;
    // The managed object, or the base of the storage that embeds a value.
    void* owner = nullptr;
    ScriptingClassPtr ownerClass = nullptr;
    int32_t embeddedOffset = -1;
    CommandCursor* cursor = nullptr;
    void* transfer = nullptr;
    ManagedArrayHolder* holder = nullptr;
};

// Where a field of the state's owner lives. Struct field offsets count from
// the start of a boxed instance, whose header is not part of embedded storage.
inline void* CommandFieldAddress(const SerializationCommandArgs& args, const CommandRunState& state)
{
    char* base = static_cast<char*>(state.owner);
    if (state.ownerIsObject)
        return base + args.fieldOffset;
    return base + state.embeddedOffset + args.fieldOffset - kKestromObjectHeaderSize;
}

struct SerializationCommandTableEntry
{
    ScriptingClassPtr klass = nullptr;
    SerializationCommandFunction single = nullptr;
    SerializationCommandFunction array = nullptr;
    SerializationCommandFunction fixedBuffer = nullptr;
    uint32_t metaFlags = 0;
    uint32_t holdsReferences = 0;
};

struct SerializationCommandTable
{
    dynamic_array<SerializationCommandTableEntry> entries{kMemSerialization};
    SerializationCommandFunction callback = nullptr;
    SerializationCommandFunction arrayWrapper = nullptr;
    SerializationCommandTableEntry nestedClass;
    SerializationCommandTableEntry engineObject;
};
