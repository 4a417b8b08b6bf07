// The tables of the binary, type-tree, safe-read and remap kinds.
#include "Runtime/Mono/SerializationCommands/ManagedFieldTables.h"

#include "Runtime/Mono/SerializationCommands/ManagedFieldGeneralOperations.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/InstanceIDRemapTransfer.h"
#include "Runtime/Serialize/TypeTree/TypeTreeBuildTransfer.h"

// The swapped kind shares the reader: it swaps every value it reads itself.
void FillBinaryReadCommandTable(SerializationCommandTable& table)
{
    ManagedFieldOps::FillKindTable<BinaryReadTransfer>(table);
}
void FillBinaryWriteCommandTable(SerializationCommandTable& table)
{
    ManagedFieldOps::FillKindTable<BinaryWriteTransfer>(table);
}
void FillTypeTreeCommandTable(SerializationCommandTable& table)
{
    ManagedFieldOps::FillKindTable<TypeTreeBuildTransfer>(table);
}
void FillSafeReadCommandTable(SerializationCommandTable& table)
{
    ManagedFieldOps::FillKindTable<SafeReadTransfer>(table);
}
void FillRemapCommandTable(SerializationCommandTable& table)
{
    ManagedFieldOps::FillKindTable<InstanceIDRemapTransfer>(table);
}
