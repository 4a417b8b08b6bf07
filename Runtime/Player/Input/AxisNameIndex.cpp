// Building the axis name table: slots are found for every name first, then
// each name's axes are listed together.
#include "Runtime/Player/Input/AxisNameIndex.h"

void AxisNameIndex::Rebuild(const dynamic_array<InputAxis>& axes)
{
    uint32_t slotCount = 8;
    while (slotCount < axes.size() * 2)
        slotCount <<= 1;
    m_Mask = slotCount - 1;
    m_Slots.resize(slotCount);
    for (Slot& slot : m_Slots)
        slot = Slot{NameKey{0, 0, 0}, 0, 0};

    // Pass 1: the slot of each axis's name, counting the axes per name.
    dynamic_array<uint32_t> slotOfAxis(kMemTempAlloc);
    slotOfAxis.resize(axes.size());
    dynamic_array<int32_t> firstAxisOfSlot(kMemTempAlloc);
    firstAxisOfSlot.resize_initialized(slotCount, -1);
    for (size_t i = 0; i < axes.size(); ++i)
    {
        const core::string& name = axes[i].GetName();
        const NameKey key = MakeKey(name.c_str(), name.size());
        for (uint32_t s = SlotOf(key);; s = (s + 1) & m_Mask)
        {
            Slot& slot = m_Slots[s];
            if (slot.count == 0)
            {
                slot.key = key;
                firstAxisOfSlot[s] = static_cast<int32_t>(i);
            }
            else if (!(slot.key == key && axes[firstAxisOfSlot[s]].GetName() == name))
                continue;
            ++slot.count;
            slotOfAxis[i] = s;
            break;
        }
    }

    // Pass 2: each name's axes side by side, in project order.
    uint32_t next = 0;
    for (Slot& slot : m_Slots)
    {
        slot.begin = next;
        next += slot.count;
    }
    m_Members.resize(axes.size());
    dynamic_array<uint32_t> filled(kMemTempAlloc);
    filled.resize_initialized(slotCount, 0);
    for (size_t i = 0; i < axes.size(); ++i)
    {
        const uint32_t s = slotOfAxis[i];
        m_Members[m_Slots[s].begin + filled[s]++] = static_cast<int32_t>(i);
    }

    m_BuiltData = axes.data();
    m_BuiltSize = axes.size();
    m_BuiltGeneration = InputAxis::GetNameGeneration();
}
