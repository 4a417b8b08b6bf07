// The registry of command tables, the extra list builders and the per-class
// record of finished lists.
#include "Runtime/Mono/SerializationCommands/SerializationCommandTables.h"

#include <atomic>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Mono/SerializationCommands/ManagedFieldTables.h"
#include "Runtime/Mono/SerializationCommands/ManagedSerializationClasses.h"
#include "Runtime/Mono/SerializationCommands/SerializationCommandBuilder.h"

namespace
{
// Meta flags of a row: only bool and char are marked (as a JSON boolean and a character).
constexpr uint32_t EntryMetaFlags(int32_t entry)
{
    // Adding zero for the other rows leaves their operations as the only thing that tells them
    // apart.
    return entry == kEntryBoolean ? 0x100 : entry == kEntryChar ? 0x2000000 : 0;
}

// Indexed by transfer kind, with null standing for a kind that has no table. Built on first use,
// so it does not depend on the order in which source files run their static initialisers.
dynamic_array<SerializationCommandTable*>& Registry()
{
    static dynamic_array<SerializationCommandTable*> s_Registry(kMemSerialization);
    return s_Registry;
}

dynamic_array<ExtraCommandListBuilder>& ExtraBuilders()
{
    static dynamic_array<ExtraCommandListBuilder> s_Builders(kMemSerialization);
    return s_Builders;
}

// The keys each new record starts with, five of its nine slots. The swapped read has a table but
// no list here, so looking its key up in a record gives null. Remap is listed under its full key
// (263), not its bare kind (7), and lookups compare whole keys.
const TransferKindKey kCoreKeys[] = {kTransferKindBinaryRead, kTransferKindBinaryWrite, kTransferKindTypeTree,
                                     kTransferKeyRemap, kTransferKindSafeRead};
} // namespace

void FillSerializationCommandTable(SerializationCommandTable& table, const SerializationCommandFunction* single,
                                   const SerializationCommandFunction* array,
                                   const SerializationCommandFunction* fixedBuffer)
{
    const ManagedSerializationClasses& classes = GetManagedSerializationClasses();
    table.entries.clear();
    // The three arrays are read with the same index as classes.entries, so each needs
    // kEntryTypeCount elements. Rows are packed: if entry 3 has no class, entry 4 lands at
    // position 3, so a row's position must not be taken for its entry number.
    for (int32_t i = 0; i < kEntryTypeCount; ++i)
    {
        // A class the loaded assemblies lack has no row.
        if (classes.entries[i] == nullptr)
            continue;
        SerializationCommandTableEntry entry;
        entry.klass = classes.entries[i];
        entry.single = single[i];
        entry.array = array[i];
        entry.fixedBuffer = fixedBuffer[i];
        entry.metaFlags = EntryMetaFlags(i);
        table.entries.push_back(entry);
    }
    // Both general entries are reset here, so a filler has to set their operations after this
    // call; anything it put there earlier is lost.
    table.nestedClass = SerializationCommandTableEntry();
    table.engineObject = SerializationCommandTableEntry();
    table.engineObject.klass = classes.engineObject;
    table.engineObject.holdsReferences = 1;
}

void RegisterSerializationCommandTable(uint8_t kind, SerializationCommandTable* table)
{
    dynamic_array<SerializationCommandTable*>& registry = Registry();
    // The gap up to the new kind is filled with nulls. Registering kind 9 in a registry of eight
    // entries adds two and leaves index 8 null.
    while (registry.size() <= kind)
        registry.push_back(nullptr);
    // Only the pointer is stored, and a table it replaces is not deleted. Passing null withdraws a
    // kind, which is how an owner outside the built-in set takes its table back.
    registry[kind] = table;
}

SerializationCommandTable* GetSerializationCommandTable(TransferKindKey key)
{
    const uint8_t kind = TransferKindOf(key);
    dynamic_array<SerializationCommandTable*>& registry = Registry();
    // The size test has to come first, since the registry is only as long as the highest kind
    // registered so far.
    if (kind >= registry.size() || registry[kind] == nullptr)
    {
        LogMessage("Managed fields cannot be transferred: no command table for this transfer kind", 0, __FILE__,
                   __LINE__, 1);
        return nullptr;
    }
    return registry[kind];
}

void InitSerializationCommandTables()
{
    // Makes a second call start afresh: the built-in tables of an earlier call are deleted before
    // their entries are overwritten.
    FreeSerializationCommandTables();
    struct Kind
    {
        uint8_t kind;
        void (*fill)(SerializationCommandTable&);
    };
    const Kind kinds[] = {{kTransferKindBinaryRead, &FillBinaryReadCommandTable},
                          {kTransferKindBinaryReadSwapped, &FillBinaryReadCommandTable},
                          {kTransferKindBinaryWrite, &FillBinaryWriteCommandTable},
                          {kTransferKindTypeTree, &FillTypeTreeCommandTable},
                          {kTransferKindRemap, &FillRemapCommandTable},
                          {kTransferKindSafeRead, &FillSafeReadCommandTable}};
    for (const Kind& kind : kinds)
    {
        // Both binary read kinds share a filler but get a table each, so deleting every built-in
        // entry later frees no table twice.
        SerializationCommandTable* table = new SerializationCommandTable();
        kind.fill(*table);
        RegisterSerializationCommandTable(kind.kind, table);
    }
}

void FreeSerializationCommandTables()
{
    dynamic_array<SerializationCommandTable*>& registry = Registry();
    // The JSON kinds own their tables; only the built-in ones are freed here.
    for (uint8_t kind : {1, 2, 3, 5, 6, 7})
        if (kind < registry.size())
        {
            delete registry[kind];
            registry[kind] = nullptr;
        }
}

void RegisterExtraCommandListBuilder(ExtraCommandListBuilder builder)
{
    // A builder registered twice would run twice per record and use up two of its slots, so a
    // repeat is ignored. One unregister call is therefore enough to remove it.
    for (ExtraCommandListBuilder existing : ExtraBuilders())
        if (existing == builder)
            return;
    ExtraBuilders().push_back(builder);
}

bool UnregisterExtraCommandListBuilder(ExtraCommandListBuilder builder)
{
    dynamic_array<ExtraCommandListBuilder>& builders = ExtraBuilders();
    for (size_t i = 0; i < builders.size(); ++i)
        if (builders[i] == builder)
        {
            builders.erase(builders.begin() + i);
            return true;
        }
    return false;
}

bool AddScriptClassCommandList(SerializationCommandTable& table, TransferKindKey key, ScriptingClassPtr klass,
                               ScriptClassCommandLists& lists, uint8_t& depthWarning)
{
    // Checked before the slot is taken, because slotCount is also the index of the next free slot
    // and 9 would lie past the array.
    if (lists.slotCount >= ScriptClassCommandLists::kSlotCapacity)
    {
        LogMessage("A script class has no room for another command list", 0, __FILE__, __LINE__, 1);
        return false;
    }
    ScriptClassCommandLists::Slot& slot = lists.slots[lists.slotCount];
    slot.list.commands.clear();
    // The warning state goes in with the list and comes back out below. Once one list has set it,
    // the lists built after it for the same class start with it set.
    slot.list.depthWarningLogged = depthWarning;
    BuildClassCommandList(klass, key, table, slot.list);
    slot.key = key;
    depthWarning |= slot.list.depthWarningLogged;
    // Counted only after the list and key are in place, as lookups go by slotCount.
    ++lists.slotCount;
    return true;
}

bool AddScriptClassCommandListForKind(TransferKindKey key, ScriptingClassPtr klass, ScriptClassCommandLists& lists,
                                      uint8_t& depthWarning)
{
    SerializationCommandTable* table = GetSerializationCommandTable(key);
    return table != nullptr && AddScriptClassCommandList(*table, key, klass, lists, depthWarning);
}

ScriptClassCommandLists* CreateScriptClassCommandLists(ScriptingClassPtr klass, uint8_t& depthWarning)
{
    ScriptClassCommandLists* lists = new ScriptClassCommandLists();
    for (TransferKindKey key : kCoreKeys)
        AddScriptClassCommandListForKind(key, klass, *lists, depthWarning);
    // Iterates over a copy, so a builder that registers or removes builders does not disturb this
    // loop.
    dynamic_array<ExtraCommandListBuilder> builders(ExtraBuilders(), kMemTempAlloc);
    for (ExtraCommandListBuilder builder : builders)
        builder(klass, *lists, depthWarning);
    return lists;
}

void FreeScriptClassCommandLists(ScriptClassCommandLists* lists)
{
    delete lists;
}

const SerializationCommandList* FindScriptClassCommandList(const ScriptClassCommandLists& lists, TransferKindKey key)
{
    // The first match wins; adding a key again takes another slot but does not change what is
    // found. The pointer returned points into the record and dies with it.
    for (int32_t i = 0; i < lists.slotCount; ++i)
        if (lists.slots[i].key == key)
            return &lists.slots[i].list;
    return nullptr;
}

const SerializationCommandList* GetScriptClassCommandList(ScriptClassCommandSlot* slot, TransferKindKey key,
                                                          uint8_t& depthWarning)
{
    if (slot == nullptr || slot->klass == nullptr)
        return nullptr;
    std::atomic_ref<ScriptClassCommandLists*> installed(slot->lists);
    // Acquire pairs with the release in the exchange below, so a thread that sees the pointer also
    // sees the finished lists behind it.
    ScriptClassCommandLists* lists = installed.load(std::memory_order_acquire);
    if (lists == nullptr)
    {
        // Built without a lock, so two threads may both get here for one class; the exchange
        // decides whose record stays.
        ScriptClassCommandLists* built = CreateScriptClassCommandLists(slot->klass, depthWarning);
        ScriptClassCommandLists* expected = nullptr;
        if (installed.compare_exchange_strong(expected, built, std::memory_order_acq_rel))
            lists = built;
        else
        {
            FreeScriptClassCommandLists(built);
            // The failed exchange has stored the winner's pointer in expected. This thread's own
            // record was never visible to others, so it can be deleted at once.
            lists = expected;
        }
    }
    return FindScriptClassCommandList(*lists, key);
}

void ReleaseScriptClassCommandSlot(ScriptClassCommandSlot& slot)
{
    // A plain read and write, unlike the atomic access above, so no other thread may be using the
    // slot. List pointers handed out earlier become invalid, while klass stays set and a later
    // request builds a new record.
    FreeScriptClassCommandLists(slot.lists);
    slot.lists = nullptr;
}
