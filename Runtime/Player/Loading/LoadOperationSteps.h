#pragma once
// The steps every load shares: the loading thread's per-object filler of the
// integration queues, and the main thread's integration of what they hold
// within a budget. A plain load of listed objects is the smallest user.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/LoadOperations/LoadOperation.h"

class Object;

// A LoadProgress per-object callback; user data is the LoadOperation. Objects
// whose class is integrated as soon as it is read (clips, textures, meshes)
// go to the integration queue at once; the rest are handed over at the end.
void QueueLoadedAssetForIntegration(Object* object, void* operation);
// Hands over every object the persistent manager still holds for integration,
// in awake order (loading thread).
void QueueRemainingLoadedObjects(LoadOperation& operation);
// Integrates queued objects until both queues are empty (true) or the budget
// is spent or the persistent manager is busy (false).
bool IntegrateLoadedObjectsWithinBudget(LoadOperation& operation, int32_t budgetMilliseconds);

// Reads the listed objects on the loading thread and integrates them on the main thread.
class ObjectLoadOperation : public LoadOperation
{
public:
    explicit ObjectLoadOperation(const dynamic_array<int32_t>& instanceIDs);
    void PerformOnLoadingThread() override;
    bool IntegrateWithBudget(int32_t budgetMilliseconds) override;
    void IntegrateFinal() override;
};
