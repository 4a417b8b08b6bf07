#pragma once
// The one global array through which every subsystem reaches the managers by a
// fixed slot (ManagerSlots.def): a manager pointer per slot (null while not loaded) and
// the type record of each slot's class (null for a class this system does not have).
#include <cstdint>

#include "Runtime/Objects/Types/NumberedListChecks.h"

class Object;
struct ObjectTypeInfo;

enum ManagerSlot : int32_t
{
#define MANAGER_SLOT(slot, Name, ClassName, Scope) k##Name##Slot = slot,
#include "Runtime/Objects/Managers/ManagerSlots.def"
#undef MANAGER_SLOT
};

enum class ManagerSlotScope : uint8_t
{
    Global,
    Level,
};

struct ManagerSlotEntry
{
    int32_t slot;
    const char* name;
    const char* className;
    ManagerSlotScope scope;
};

inline constexpr ManagerSlotEntry kManagerSlotTable[] = {
#define MANAGER_SLOT(slot, Name, ClassName, Scope) {slot, #Name, ClassName, ManagerSlotScope::Scope},
#include "Runtime/Objects/Managers/ManagerSlots.def"
#undef MANAGER_SLOT
};

constexpr int32_t kManagerSlotCount = int32_t(sizeof(kManagerSlotTable) / sizeof(kManagerSlotTable[0]));

constexpr int32_t CountGlobalManagerSlots()
{
    int32_t count = 0;
    for (const ManagerSlotEntry& entry : kManagerSlotTable)
        count += entry.scope == ManagerSlotScope::Global ? 1 : 0;
    return count;
}

// The project-wide managers come first; the active scene's follow them.
constexpr int32_t kGlobalManagerSlotCount = CountGlobalManagerSlots();
constexpr int32_t kFirstLevelManagerSlot = kGlobalManagerSlotCount;

// The slot tables are indexed by slot: rows must be in slot order, globals first.
constexpr bool AreManagerSlotsInOrder()
{
    for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
    {
        const ManagerSlotEntry& entry = kManagerSlotTable[slot];
        if (entry.slot != slot || (entry.scope == ManagerSlotScope::Global) != (slot < kGlobalManagerSlotCount))
            return false;
    }
    return true;
}
static_assert(AreManagerSlotsInOrder(), "ManagerSlots.def: rows out of slot order, or a global after a level slot");
static_assert(FindRepeatedListName(kManagerSlotTable, &ManagerSlotEntry::className) < 0,
              "ManagerSlots.def gives one class two slots");

struct ManagerTable
{
    Object* managers[kManagerSlotCount];
    const ObjectTypeInfo* types[kManagerSlotCount];
};

// The class name of a slot; null for a slot outside the table.
const char* GetManagerSlotClassName(int32_t slot);

// Clears every manager and fills the types by exact class name. Run once all
// classes are registered and numbered.
void InitializeManagerTypeTable();

// Null for an empty slot or a slot outside the table.
Object* GetManagerFromTable(int32_t slot);
Object* GetManagerPtrFromTable(int32_t slot);
bool IsManagerInTable(int32_t slot);
void SetManagerInTable(int32_t slot, Object* manager);
const ObjectTypeInfo* GetManagerTypeFromTable(int32_t slot);
ManagerTable& GetManagerTable();

// Clears every slot that holds the manager (its destruction).
void RemoveManagerFromTable(const Object* manager);
