// The player's unused-asset collection operation.
#include "Runtime/Player/Loading/UnloadUnusedAssets.h"

#include "Runtime/Objects/LoadOperations/UnloadUnusedAssetsOperation.h"
#include "Runtime/Player/Loading/PreloadManager.h"
#include "Runtime/Player/Loading/UnusedAssetCollection.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"

namespace
{
// Splits the collection between two callbacks: streams are closed on the loading thread, and the
// mark-and-delete pass runs in the final integration, which reports full progress only after that
// pass has returned.
class PlayerUnloadUnusedAssetsOperation : public UnloadUnusedAssetsOperation
{
public:
    explicit PlayerUnloadUnusedAssetsOperation(bool includeManagedReferences)
        : UnloadUnusedAssetsOperation(includeManagedReferences)
    {
    }

    void PerformOnLoadingThread() override
    {
        // The persistent manager may be absent; the step then closes nothing and the operation
        // still goes on to its final part.
        if (PersistentManager* manager = GetPersistentManagerPtr())
            manager->UnloadStreams();
    }
    void IntegrateFinal() override
    {
        GarbageCollectSharedAssets(GetRunManagedCollection());
        SetProgress(1.0f);
    }
};
} // namespace

UnloadUnusedAssetsOperation* QueueUnloadUnusedAssets(bool includeManagedReferences)
{
    PlayerUnloadUnusedAssetsOperation* operation =
        CreateAsyncOperation<PlayerUnloadUnusedAssetsOperation>(kMemDefault, includeManagedReferences);
    // The operation is already fully constructed here, because the queue may pick it up from
    // another thread.
    GetPreloadManager().AddToQueue(operation);
    return operation;
}
