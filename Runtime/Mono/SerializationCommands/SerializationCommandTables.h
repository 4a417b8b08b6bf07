#pragma once
// The command table of every transfer kind, the builders that add lists for
// further kinds, and the per-class record of finished lists.
#include <cstdint>

#include "Runtime/Mono/SerializationCommands/SerializationCommand.h"

// A kind's registration function fills its table's rows and general operations.
typedef void (*SerializationCommandTableFiller)(SerializationCommandTable& table);
// Fills a table: the rows of every kind with single/array/fixed operations
// from the given per-row arrays (null where the kind has none).
void FillSerializationCommandTable(SerializationCommandTable& table, const SerializationCommandFunction* single,
                                   const SerializationCommandFunction* array,
                                   const SerializationCommandFunction* fixedBuffer);

void InitSerializationCommandTables();
void FreeSerializationCommandTables();
void RegisterSerializationCommandTable(uint8_t kind, SerializationCommandTable* table);
// Null for a kind out of range or never registered (an error is logged).
SerializationCommandTable* GetSerializationCommandTable(TransferKindKey key);

struct ScriptClassCommandLists
{
    static constexpr int32_t kSlotCapacity = 9;
    struct Slot
    {
        TransferKindKey key = 0;
        SerializationCommandList list;
    };
    int32_t slotCount = 0;
    Slot slots[kSlotCapacity];
};

typedef void (*ExtraCommandListBuilder)(ScriptingClassPtr klass, ScriptClassCommandLists& lists, uint8_t& depthWarning);
void RegisterExtraCommandListBuilder(ExtraCommandListBuilder builder);
bool UnregisterExtraCommandListBuilder(ExtraCommandListBuilder builder);

ScriptClassCommandLists* CreateScriptClassCommandLists(ScriptingClassPtr klass, uint8_t& depthWarning);
void FreeScriptClassCommandLists(ScriptClassCommandLists* lists);
// False (and an error) when the record is full or the kind has no table.
bool AddScriptClassCommandList(SerializationCommandTable& table, TransferKindKey key, ScriptingClassPtr klass,
                               ScriptClassCommandLists& lists, uint8_t& depthWarning);
bool AddScriptClassCommandListForKind(TransferKindKey key, ScriptingClassPtr klass, ScriptClassCommandLists& lists,
                                      uint8_t& depthWarning);
const SerializationCommandList* FindScriptClassCommandList(const ScriptClassCommandLists& lists, TransferKindKey key);

// The slot a script cache keeps its record in, and the class the record is
// built for; the script cache owns both and frees the record with itself.
struct ScriptClassCommandSlot
{
    ScriptingClassPtr klass = nullptr;
    ScriptClassCommandLists* lists = nullptr; // installed by compare-and-swap
};
// Null without a slot or for a key the record has no list for.
const SerializationCommandList* GetScriptClassCommandList(ScriptClassCommandSlot* slot, TransferKindKey key,
                                                          uint8_t& depthWarning);
void ReleaseScriptClassCommandSlot(ScriptClassCommandSlot& slot);
