// The command tables of the JSON kinds: the shared operations over the JSON
// reader and writer.
#include "Runtime/Mono/SerializationCommands/JSONSerializeModule.h"

#include "Runtime/Mono/SerializationCommands/ManagedFieldGeneralOperations.h"
#include "Runtime/Serialize/JSON/JSONReadTransfer.h"
#include "Runtime/Serialize/JSON/JSONWriteTransfer.h"
#include "Runtime/Serialize/Persistence/JSONReferenceTransfer.h"

void FillJSONReadCommandTable(SerializationCommandTable& table)
{
    ManagedFieldOps::FillKindTable<JSONReadTransfer>(table);
}

void FillJSONWriteCommandTable(SerializationCommandTable& table)
{
    ManagedFieldOps::FillKindTable<JSONWriteTransfer>(table);
}
