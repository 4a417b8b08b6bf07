// The manager table and its slot classes.
#include "Runtime/Objects/Managers/ManagerTable.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

// Constant-initialised: all null until InitializeManagerTypeTable.
static ManagerTable s_ManagerTable = {};

// Asserts on a bad slot and answers false, which makes the getters return null and the setter do
// nothing. Both -1 and kManagerSlotCount are refused.
static bool IsValidSlot(int32_t slot)
{
    if (slot >= 0 && slot < kManagerSlotCount)
        return true;
    AssertString("Manager table slot out of range");
    return false;
}

const char* GetManagerSlotClassName(int32_t slot)
{
    // Checks the range itself instead of calling IsValidSlot, so a bad slot gives null without an
    // assert.
    return slot >= 0 && slot < kManagerSlotCount ? kManagerSlotTable[slot].className : nullptr;
}

void InitializeManagerTypeTable()
{
    for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
    {
        // Only the pointers are dropped and no manager is destroyed, so running this after loading
        // would lose the managers.
        s_ManagerTable.managers[slot] = nullptr;
        s_ManagerTable.types[slot] = FindTypeByName(kManagerSlotTable[slot].className, false);
    }
}

Object* GetManagerFromTable(int32_t slot)
{
    return IsValidSlot(slot) ? s_ManagerTable.managers[slot] : nullptr;
}

Object* GetManagerPtrFromTable(int32_t slot)
{
    return GetManagerFromTable(slot);
}

bool IsManagerInTable(int32_t slot)
{
    return GetManagerFromTable(slot) != nullptr;
}

void SetManagerInTable(int32_t slot, Object* manager)
{
    // The previous manager is overwritten, not destroyed; passing null empties the slot.
    if (IsValidSlot(slot))
        s_ManagerTable.managers[slot] = manager;
}

const ObjectTypeInfo* GetManagerTypeFromTable(int32_t slot)
{
    return IsValidSlot(slot) ? s_ManagerTable.types[slot] : nullptr;
}

ManagerTable& GetManagerTable()
{
    return s_ManagerTable;
}

void RemoveManagerFromTable(const Object* manager)
{
    // Goes on after a match, since nothing stops one manager from being set in several slots.
    for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
    {
        if (s_ManagerTable.managers[slot] == manager)
            s_ManagerTable.managers[slot] = nullptr;
    }
}
