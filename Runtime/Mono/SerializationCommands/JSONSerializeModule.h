#pragma once
// The JSON forms of managed fields: the tables of the JSON reading and writing
// kinds, and the builder that adds both lists to every script class's record.
#include <cstdint>

#include "Runtime/Mono/SerializationCommands/SerializationCommandTables.h"

void FillJSONReadCommandTable(SerializationCommandTable& table);
void FillJSONWriteCommandTable(SerializationCommandTable& table);
// Runs once the managed assemblies are loaded: (re)fills and registers both
// tables. They live until the process ends.
void BuildJSONCommandTables();
void BuildJSONFieldCommands(ScriptingClassPtr klass, ScriptClassCommandLists& lists, uint8_t& depthWarning);

namespace JSONSerializeModule
{
// Hooks the table build into the scripting manager's after-load callbacks and
// the field-command builder into the per-class records; Cleanup undoes both.
void Initialize();
void Cleanup();
void NoOp();
} // namespace JSONSerializeModule
