#pragma once
// The queued collection of unused assets. Its work happens in the final
// main-thread step, so the loading thread must not run ahead of it and there
// is nothing to integrate within a budget.
#include "Runtime/Objects/LoadOperations/PreloadManagerOperation.h"

class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    explicit UnloadUnusedAssetsOperation(bool runManagedCollection)
        : PreloadManagerOperation(0), m_RunManagedCollection(runManagedCollection)
    {
    }

    bool IntegrateWithBudget(int32_t) override { return true; }
    bool LetsLoadingThreadContinue() const override { return false; }

    bool GetRunManagedCollection() const { return m_RunManagedCollection; }

private:
    bool m_RunManagedCollection;
};
