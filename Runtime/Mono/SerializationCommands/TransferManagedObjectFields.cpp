// Entry points of the managed-field transfers.
#include "Runtime/Mono/SerializationCommands/TransferManagedObjectFields.h"

#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/SerializationCommands/ManagedArrayAccessor.h"
#include "Runtime/Mono/SerializationCommands/ManagedSerializationClasses.h"
#include "Runtime/Mono/SerializationCommands/SerializationCommandBuilder.h"
#include "Runtime/Serialize/SafeRead/SafeReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/InstanceIDRemapTransfer.h"
#include "Runtime/Serialize/TypeTree/TypeTreeBuildTransfer.h"

void RunManagedObjectCommands(void* transfer, TransferKindKey key, ScriptingObjectPtr object, ScriptingClassPtr klass,
                              ScriptClassCommandSlot* cache)
{
    if (klass == nullptr)
        return;
    uint8_t depthWarning = 0;
    const SerializationCommandList* list = GetScriptClassCommandList(cache, key, depthWarning);
    SerializationCommandList temporary;
    if (list == nullptr)
    {
        SerializationCommandTable* table = GetSerializationCommandTable(key);
        if (table == nullptr)
            return;
        BuildClassCommandList(klass, key, *table, temporary);
        list = &temporary;
    }
    CommandRunState state;
    state.ownerIsObject = true;
    state.owner = object;
    state.ownerClass = klass;
    state.embeddedOffset = -1;
    state.transfer = transfer;
    RunSerializationCommands(*list, state);
}

void TransferManagedObjectFields(BinaryReadTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                                 ScriptClassCommandSlot* cache)
{
    // Data of the other byte order has no cached list; it is read through a
    // list of the swapping kind built for this call.
    const TransferKindKey key = transfer.ConvertEndianness() ? kTransferKindBinaryReadSwapped : kTransferKindBinaryRead;
    RunManagedObjectCommands(&transfer, key, object, klass, cache);
}

void TransferManagedObjectFields(BinaryWriteTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                                 ScriptClassCommandSlot* cache)
{
    RunManagedObjectCommands(&transfer, kTransferKindBinaryWrite, object, klass, cache);
}

void TransferManagedObjectFields(TypeTreeBuildTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                                 ScriptClassCommandSlot* cache)
{
    if (object != nullptr && klass != nullptr)
        transfer.SetSecondRange(object, static_cast<size_t>(GetScriptingClassInstanceSize(klass)));
    RunManagedObjectCommands(&transfer, kTransferKindTypeTree, object, klass, cache);
}

void TransferManagedObjectFields(SafeReadTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                                 ScriptClassCommandSlot* cache)
{
    RunManagedObjectCommands(&transfer, kTransferKindSafeRead, object, klass, cache);
}

void TransferManagedObjectFields(InstanceIDRemapTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                                 ScriptClassCommandSlot* cache)
{
    RunManagedObjectCommands(&transfer, kTransferKeyRemap, object, klass, cache);
}

void TransferManagedObjectFields(JSONReadTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                                 ScriptClassCommandSlot* cache)
{
    RunManagedObjectCommands(&transfer, kTransferKindJSONRead, object, klass, cache);
}

void TransferManagedObjectFields(JSONWriteTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                                 ScriptClassCommandSlot* cache)
{
    RunManagedObjectCommands(&transfer, kTransferKindJSONWrite, object, klass, cache);
}
