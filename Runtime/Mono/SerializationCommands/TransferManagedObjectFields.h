#pragma once
// Transfers every serialized field of one managed object with one visitor,
// through the cached command list of its class (or a temporary one).
#include "Runtime/Mono/SerializationCommands/SerializationCommandTables.h"

class BinaryReadTransfer;
class BinaryWriteTransfer;
class TypeTreeBuildTransfer;
class SafeReadTransfer;
class InstanceIDRemapTransfer;
class JSONReadTransfer;
class JSONWriteTransfer;

void TransferManagedObjectFields(BinaryReadTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                                 ScriptClassCommandSlot* cache);
void TransferManagedObjectFields(BinaryWriteTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                                 ScriptClassCommandSlot* cache);
// Byte offsets of the managed fields are recorded in the instance's range.
void TransferManagedObjectFields(TypeTreeBuildTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                                 ScriptClassCommandSlot* cache);
void TransferManagedObjectFields(SafeReadTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                                 ScriptClassCommandSlot* cache);
void TransferManagedObjectFields(InstanceIDRemapTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                                 ScriptClassCommandSlot* cache);
// The JSON kinds have lists once their module is initialised; until then
// these log that the kind has no table and change nothing.
void TransferManagedObjectFields(JSONReadTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                                 ScriptClassCommandSlot* cache);
void TransferManagedObjectFields(JSONWriteTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                                 ScriptClassCommandSlot* cache);

// Runs a list with any visitor the list's kind serves.
void RunManagedObjectCommands(void* transfer, TransferKindKey key, ScriptingObjectPtr object, ScriptingClassPtr klass,
                              ScriptClassCommandSlot* cache);
