#pragma once
// Tests: managers produced into manager-table slots for the test's lifetime; the table is emptied
// and the managers destroyed when it ends.
#include <vector>

#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Player/TestSupport/PlayerTestSupport.h"

class InstalledManagers
{
public:
    ~InstalledManagers()
    {
        for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
            SetManagerInTable(slot, nullptr);
        for (Object* manager : m_Managers)
            DestroyAndFreeObject(manager);
    }

    template <class T> T* Install(int32_t slot)
    {
        T* manager = ProduceManager<T>();
        SetManagerInTable(slot, manager);
        m_Managers.push_back(manager);
        return manager;
    }

private:
    std::vector<Object*> m_Managers;
};
