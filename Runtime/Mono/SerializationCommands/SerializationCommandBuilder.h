#pragma once
// The walk that turns a managed class's serialized fields into commands.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Mono/SerializationCommands/ManagedSerializationClasses.h"
#include "Runtime/Mono/SerializationCommands/SerializationCommand.h"

struct CommandBuildContext
{
    ScriptingClassPtr walked = nullptr;
    ScriptingClassPtr listed = nullptr;
    const ManagedSerializationClasses* classes = nullptr;
    int32_t depth = 0;
    TransferKindKey key = 0;
    const SerializationCommandTable* table = nullptr;
};

struct SerializableFieldInfo
{
    ScriptingFieldPtr field = nullptr;
    ScriptingClassPtr fieldClass = nullptr;
    ScriptingTypePtr type = nullptr;
    int32_t typeCode = 0;
    int32_t flags = 0;
    const char* name = nullptr;
    TransferKindKey key = 0;
    int32_t extraMetaFlags = 0;
    int32_t depth = 0;
    const ManagedSerializationClasses* classes = nullptr;
    const SerializableFieldInfo* enclosing = nullptr;
};

// Nesting deeper than this drops class, array and list fields.
constexpr int32_t kMaxSerializationDepth = 8;

void BuildSerializationCommands(const CommandBuildContext& context, SerializationCommandList& list,
                                uint8_t& depthWarning, bool baseLevel, const SerializableFieldInfo* enclosing);
// A class's whole list for one key, from depth 0 (the list's flag carries the warning state).
void BuildClassCommandList(ScriptingClassPtr klass, TransferKindKey key, const SerializationCommandTable& table,
                           SerializationCommandList& list);
bool IsSerializableNestedClass(ScriptingClassPtr klass);
core::string FormatSerializedFieldPath(const SerializableFieldInfo& info);

// The instance ID of the script asset of a class, the depth warning's context
// on the main thread; installed by the script cache (null: no context).
typedef int32_t (*ScriptAssetForClassFunction)(ScriptingClassPtr klass);
void SetScriptAssetForClassFunction(ScriptAssetForClassFunction function);
