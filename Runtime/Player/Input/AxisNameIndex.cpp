// Building the axis name table.
#include "Runtime/Player/Input/AxisNameIndex.h"

void AxisNameIndex::Rebuild(const dynamic_array<InputAxis>& axes)
{
    uint32_t slotCount = 8;
    while (slotCount < axes.size() * 2)
        slotCount <<= 1;
    m_Mask = slotCount - 1;
    m_Slots.resize(slotCount);
    for (Slot& slot : m_Slots)
        slot = Slot{NameKey{0, 0, 0}, -1};
    m_Next.resize(axes.size());

    // The last axis of each slot's chain while building, so chains keep project order.
    dynamic_array<int32_t> tails(kMemTempAlloc);
    tails.resize_initialized(slotCount, -1);
    for (size_t i = 0; i < axes.size(); ++i)
    {
        m_Next[i] = -1;
        const core::string& name = axes[i].GetName();
        const NameKey key = MakeKey(name.c_str(), name.size());
        for (uint32_t s = SlotOf(key);; s = (s + 1) & m_Mask)
        {
            Slot& slot = m_Slots[s];
            if (slot.first == -1)
            {
                slot = Slot{key, static_cast<int32_t>(i)};
                tails[s] = static_cast<int32_t>(i);
                break;
            }
            if (slot.key == key && axes[slot.first].GetName() == name)
            {
                m_Next[tails[s]] = static_cast<int32_t>(i);
                tails[s] = static_cast<int32_t>(i);
                break;
            }
        }
    }
    m_BuiltData = axes.data();
    m_BuiltSize = axes.size();
    m_BuiltGeneration = InputAxis::GetNameGeneration();
    m_Built = true;
}
