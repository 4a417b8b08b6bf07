// Filling and draining a load's integration queues.
#include "Runtime/Player/Loading/LoadOperationSteps.h"
#include "Runtime/Player/Loading/ProceduralLoading.h"

#include "Runtime/Core/Threads/TickTimebase.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Persistence/LoadProgress.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"

namespace
{
bool DerivesFromNamed(const Object& object, const char* className)
{
    const ObjectTypeInfo* type = FindTypeByName(className);
    return type != nullptr && object.IsDerivedFrom(type);
}

// Assets the main thread may take in while the rest of the load is still read.
bool IsIntegratedOnRead(const Object& object)
{
    return DerivesFromNamed(object, "AnimationClip") || DerivesFromNamed(object, "Texture") ||
           DerivesFromNamed(object, "AudioClip") || DerivesFromNamed(object, "Mesh");
}

double MillisecondsSince(uint64_t startTicks)
{
    return double(MachTicksToNanoseconds(GetMonotonicTicks() - startTicks)) / 1000000.0;
}
} // namespace

void QueueLoadedAssetForIntegration(Object* object, void* operation)
{
    // Textures whose upload the loading thread starts would wait in the upload
    // queue; no graphics upload runs on the loading thread yet.
    if (object != nullptr && IsIntegratedOnRead(*object))
    {
        const int32_t instanceID = object->GetInstanceID();
        static_cast<LoadOperation*>(operation)->GetIntegrationQueue().Push(&instanceID);
    }
}

void QueueRemainingLoadedObjects(LoadOperation& operation)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager == nullptr)
        return;
    dynamic_array<int32_t> instanceIDs(kMemTempAlloc);
    manager->QueueThreadedObjectIDs(instanceIDs);
    for (int32_t instanceID : instanceIDs)
        operation.GetIntegrationQueue().Push(&instanceID);
}

bool IntegrateLoadedObjectsWithinBudget(LoadOperation& operation, int32_t budgetMilliseconds)
{
    LoadItemQueue& uploads = operation.GetUploadWaitQueue();
    LoadItemQueue& integration = operation.GetIntegrationQueue();
    if (uploads.GetCount() == 0 && integration.GetCount() == 0)
        return true;
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager == nullptr)
        return false;
    const uint64_t start = GetMonotonicTicks();
    while (MillisecondsSince(start) < double(budgetMilliseconds))
    {
        // Nothing starts uploads on the loading thread yet, so the upload queue
        // stays empty and its fence test has nothing to wait for.
        if (integration.GetCount() == 0)
            break;
        // A frame never waits for a running load: the lock is tried, not taken.
        if (!manager->GetIntegrationLock().TryLock())
            return false;
        int32_t instanceID = 0;
        if (!integration.TryPop(&instanceID))
        {
            manager->GetIntegrationLock().Unlock();
            break;
        }
        // Releases the integration lock; an entry integrated earlier (it was
        // queued on read and again at hand-over) is left alone.
        manager->IntegrateThreadedObject(instanceID);
    }
    return uploads.GetCount() == 0 && integration.GetCount() == 0;
}

ObjectLoadOperation::ObjectLoadOperation(const dynamic_array<int32_t>& instanceIDs) : LoadOperation(0)
{
    GetInstanceIDs().assign(instanceIDs.begin(), instanceIDs.end());
}

void ObjectLoadOperation::PerformOnLoadingThread()
{
    PersistentManager* manager = GetPersistentManagerPtr();
    dynamic_array<int32_t>& instanceIDs = GetInstanceIDs();
    if (manager != nullptr && !instanceIDs.empty())
    {
        float progress = 0.0f;
        LoadProgress record;
        record.target = &progress;
        record.scale = 0.9f;
        record.total = float(instanceIDs.size());
        record.callbacks.push_back(LoadProgress::Callback{&QueueLoadedAssetForIntegration, this});
        manager->LoadObjectsThreaded(instanceIDs.data(), instanceIDs.size(), record, !GetLoadInRequestOrder());
        QueueRemainingLoadedObjects(*this);
    }
    instanceIDs.clear();
    SetProgress(1.0f);
}

bool ObjectLoadOperation::IntegrateWithBudget(int32_t budgetMilliseconds)
{
    // Procedural materials the objects queued must be done too.
    return ProceduralLoadingDone(IntegrateLoadedObjectsWithinBudget(*this, budgetMilliseconds));
}

void ObjectLoadOperation::IntegrateFinal()
{
}
