// Registration of the JSON kinds with the managed-field command machinery.
#include "Runtime/Mono/SerializationCommands/JSONSerializeModule.h"

#include "Runtime/Mono/ScriptingManagerCallbacks.h"

namespace
{
// Plugs the JSON reader and writer into the managed-field commands at two points: a callback after
// assemblies load fills and registers one table for each direction, and a builder adds both
// command lists to a class's record. The tables are function statics, so repeated builds refill
// the same storage and registered pointers stay valid. Any kind other than the reading one selects
// the writing table.
SerializationCommandTable& JSONTable(uint8_t kind)
{
    static SerializationCommandTable s_Read;
    static SerializationCommandTable s_Write;
    return kind == kTransferKindJSONRead ? s_Read : s_Write;
}
} // namespace

void BuildJSONCommandTables()
{
    SerializationCommandTable& read = JSONTable(kTransferKindJSONRead);
    FillJSONReadCommandTable(read);
    RegisterSerializationCommandTable(kTransferKindJSONRead, &read);
    SerializationCommandTable& write = JSONTable(kTransferKindJSONWrite);
    FillJSONWriteCommandTable(write);
    RegisterSerializationCommandTable(kTransferKindJSONWrite, &write);
}

void BuildJSONFieldCommands(ScriptingClassPtr klass, ScriptClassCommandLists& lists, uint8_t& depthWarning)
{
    AddScriptClassCommandListForKind(kTransferKindJSONRead, klass, lists, depthWarning);
    AddScriptClassCommandListForKind(kTransferKindJSONWrite, klass, lists, depthWarning);
}

namespace JSONSerializeModule
{
void Initialize()
{
    GetScriptingManagerAfterLoadCallbacks().Register(&BuildJSONCommandTables);
    RegisterExtraCommandListBuilder(&BuildJSONFieldCommands);
}

void Cleanup()
{
    // Only the two hooks are removed; tables already registered stay registered.
    GetScriptingManagerAfterLoadCallbacks().Unregister(&BuildJSONCommandTables);
    UnregisterExtraCommandListBuilder(&BuildJSONFieldCommands);
}

void NoOp()
{
}
} // namespace JSONSerializeModule
