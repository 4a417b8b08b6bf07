// The processor's main-thread step, its command execution, the queueing of materials and the
// hand-over between the two threads (see SubstanceSystem.h).
#include "Runtime/Graphics/Procedural/SubstanceSystem.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/formats/ImageView.h"
#include "Runtime/Graphics/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Procedural/ProceduralTexture.h"
#include "Runtime/Graphics/Procedural/SubstancePackage.h"
#include "Runtime/Graphics/Procedural/SubstanceWorkItems.h"
#include "Runtime/Graphics/Texture/TextureImageRoutines.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Objects/Behaviours/FrameClock.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Player/Platform/PlayerPlatformQueries.h"

namespace
{
// Borrowed: setting or clearing it never deletes a processor, so whoever made one also destroys
// it.
SubstanceSystem* s_Processor = nullptr;
bool (*s_IsPlaying)() = nullptr;

// Materials and textures are held by ID in the queues and lists and looked up again here at each
// use, because an object may be destroyed while work for it is under way. Null covers both a
// missing object and one of another type.
template <class T> T* FindLive(int32_t instanceID)
{
    Object* object = FindLiveObject(instanceID);
    return object != nullptr && object->Is<T>() ? static_cast<T*>(object) : nullptr;
}
} // namespace

SubstanceSystem* GetSubstanceProcessor()
{
    return s_Processor;
}

void SetSubstanceProcessor(SubstanceSystem* system)
{
    s_Processor = system;
}

void SetProceduralPlayModeQuery(bool (*isPlaying)())
{
    s_IsPlaying = isPlaying;
}

// A null query falls back to the player's own answer, so passing null to the setter undoes an
// earlier override.
bool ProceduralIsPlaying()
{
    return s_IsPlaying != nullptr ? s_IsPlaying() : IsPlaying();
}

// The registry lock covers just the lookup and does not keep the returned object alive, so keep
// the ID rather than the pointer. ID 0 means no object and is answered without taking the lock.
Object* FindLiveObject(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    ObjectRegistryAutoLock lock;
    const InstanceIDMap* map = GetInstanceIDMap();
    return map != nullptr ? map->Find(instanceID) : nullptr;
}

// The engine hands this pointer back as the user data of OnOutputCompleted, so the object must
// stay at one address for as long as the context lives.
SubstanceSystem::SubstanceSystem()
{
    substanceContextInit(&m_EngineContext, &OnMalloc, &OnFree, &OnOutputCompleted, this);
}

// The worker must have ended before this runs: the queues are walked without a lock, and nothing
// here calls StopWorker.
SubstanceSystem::~SubstanceSystem()
{
    // ExecuteCommands resets a queue once it has run, so what is found here are commands that were
    // not carried out and still own their work items, result buffers and ID lists.
    for (SubstanceCommandQueue* queue : {&m_WorkerQueue, &m_WorkerBatch, &m_MainQueue})
        for (SubstanceCommand& command : *queue)
        {
            DestroyWorkItem(command.workItem);
            if (command.kind == kCommandDeliverResult)
                OnFree(command.result.buffer);
            delete command.materialIDs;
        }
    for (SubstanceWorkItem* item : m_AwaitingPacking)
        DestroyWorkItem(item);
    for (auto& entry : m_Delivered)
        for (auto& pair : entry.second)
            OnFree(pair.second.buffer);
    for (auto& entry : m_CurrentResults)
        OnFree(entry.second.buffer);
    substanceContextRelease(m_EngineContext);
}

// Requests for less than 16 byte alignment are raised to 16: 4 becomes 16, while 64 stays 64.
// Running out of memory is logged and answered with null, so the engine gets to handle the
// failure.
void* SubstanceSystem::OnMalloc(size_t size, size_t alignment)
{
    void* memory = AllocateMemory(size, alignment < 16 ? 16 : alignment, kMemSubstance,
                                  kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
    if (memory == nullptr)
        ErrorString(FormatString("Could not allocate %d bytes in OnMalloc (SubstanceSystem)", int(size)).c_str());
    return memory;
}

void SubstanceSystem::OnFree(void* memory)
{
    if (memory != nullptr)
        ENGINE_FREE(kMemSubstance, memory);
}

// Takes ownership of the result's buffer. The linked UID is mapped to the texture it feeds and the
// result is kept under that texture's ID; a UID that is unknown or has no texture has no use for
// its pixels, so they are freed at once.
void SubstanceSystem::OnOutputCompleted(SubstanceHandle*, uint32_t outputUID, const SubstanceTexture& result,
                                        void* userData)
{
    SubstanceSystem& system = *static_cast<SubstanceSystem*>(userData);
    auto output = system.m_OutputsByLinkedUID.find(outputUID);
    if (output == system.m_OutputsByLinkedUID.end() || output->second.textureID == 0)
    {
        OnFree(result.buffer);
        return;
    }
    SubstanceResult& slot = system.m_CurrentResults[output->second.textureID];
    // An output computed twice replaces its earlier result, whose buffer would otherwise leak.
    // When both results name the same buffer it must survive, since the slot is about to hold it
    // again.
    if (slot.buffer != nullptr && slot.buffer != result.buffer)
        OnFree(slot.buffer);
    slot = result;
}

bool SubstanceSystem::IsBusy() const
{
    return m_PendingCommands.load() > 0 || m_OutputsAwaitingUpload.load() > 0 || m_FencesPending.load() > 0;
}

// Takes no lock because the worker does not touch m_WorkerQueue; it sees commands only after
// Update has swapped them into m_WorkerBatch. Calling this from the worker would break that.
void SubstanceSystem::PostToWorker(const SubstanceCommand& command)
{
    m_PendingCommands.fetch_add(1);
    m_WorkerQueue.Push(command);
}

// Pass false for lock when the caller already holds the main queue, for instance to post several
// commands as one group. The lock is not recursive, so passing true while holding it would wait
// forever.
void SubstanceSystem::PostToMain(const SubstanceCommand& command, bool lock)
{
    if (lock)
        LockMainQueue();
    m_PendingCommands.fetch_add(1);
    m_MainQueue.Push(command);
    if (lock)
        UnlockMainQueue();
}

// For the worker only: the signal that ends the wait is given by the main thread in Update, so the
// main thread would wait on itself here.
void SubstanceSystem::LockMainQueue()
{
    for (;;)
    {
        int32_t expected = 0;
        if (m_MainQueueLock.compare_exchange_strong(expected, 1))
            return;
        // The flag goes up before the wait so that Update knows to signal. If the main thread let
        // go of the lock just before this store, the worker sleeps until the next Update, which
        // takes the lock, drains the queue and then sees the flag. The loop then tries the lock
        // again.
        m_WorkerWaiting.store(1);
        m_HandshakeSemaphore.WaitForSignal();
    }
}

// No signal is needed, since the main thread does not wait for this lock; Update simply tries
// again on its next call.
void SubstanceSystem::UnlockMainQueue()
{
    m_MainQueueLock.store(0);
}

// The order of the steps matters. Draining the main queue first lets follow-up commands it posts
// join this call's hand-over to the worker, and lets results it delivers be uploaded at the end of
// the same call.
void SubstanceSystem::Update(bool blocking)
{
    // All packing requests since the last call become one pack command. Three materials queued in
    // one frame give three add commands followed by a single pack, which therefore runs when all
    // three have been added.
    if (m_PackRequests.exchange(0) >= 1)
    {
        SubstanceCommand pack;
        pack.kind = kCommandPackQueued;
        PostToWorker(pack);
    }

    // The main thread tries the lock once and never waits for the worker.
    int32_t expected = 0;
    if (m_MainQueueLock.compare_exchange_strong(expected, 1))
    {
        ExecuteCommands(m_MainQueue);
        // The lock is released before the signal, so that the woken worker can find it free.
        m_MainQueueLock.store(0);
        int32_t waiting = 1;
        if (m_WorkerWaiting.compare_exchange_strong(waiting, 0))
            m_HandshakeSemaphore.Signal();
    }

    if (!m_WorkerQueue.Empty())
    {
        int32_t idle = 0;
        // m_WorkerBusy stays 1 from here until the worker has finished the batch, and during that
        // time m_WorkerBatch belongs to the worker. The swap leaves the main thread with the
        // emptied queue of the last batch. While the worker is busy, commands gather in
        // m_WorkerQueue for a later call.
        if (m_WorkerBusy.compare_exchange_strong(idle, 1))
        {
            m_WorkerQueue.Swap(m_WorkerBatch);
            m_WorkSemaphore.Signal();
        }
    }

    // Must be reached even when no batch could be handed over: a worker asking for texture pixels
    // is blocked in the middle of its batch and stays busy until it is answered.
    ServeTextureInputRequest();

    if (!m_Waiting && !blocking && ProceduralIsPlaying())
    {
        const float time = float(GetFrameClock().GetFrameTime());
        // The index moves on only past live materials; erasing a dead one brings the next into the
        // same place.
        for (size_t i = 0; i < m_Animated.size();)
        {
            if (ProceduralMaterial* material = FindLive<ProceduralMaterial>(m_Animated[i]))
            {
                material->UpdateAnimation(time);
                ++i;
            }
            else
                m_Animated.erase(m_Animated.begin() + std::ptrdiff_t(i));
        }
    }

    UploadDelivered();
}

void SubstanceSystem::UploadDelivered()
{
    // At most 40 materials a step, so that a large generation spreads its uploads over frames.
    const size_t n = std::min<size_t>(m_Delivered.size(), 40);
    // Each round takes the first entry, because the round ends by erasing it. With 100 materials
    // waiting and no new ones arriving, three calls handle 40, 40 and 20.
    for (size_t i = 0; i < n; ++i)
    {
        auto entry = m_Delivered.begin();
        ProceduralMaterial* material = FindLive<ProceduralMaterial>(entry->first);
        // Counts generations, not outputs. If results of two generations gathered in this entry,
        // the material's pending count must fall by 2, or it would go on looking busy.
        int32_t generations = 1;
        auto counted = m_DeliveredGenerations.find(entry->first);
        if (counted != m_DeliveredGenerations.end())
        {
            generations = counted->second > 0 ? counted->second : 1;
            m_DeliveredGenerations.erase(counted);
        }
        // The material is gone, so its results have no destination. The buffers are freed and the
        // whole entry is taken off the upload count, without which IsBusy would stay true.
        if (material == nullptr)
        {
            for (auto& pair : entry->second)
                OnFree(pair.second.buffer);
            m_OutputsAwaitingUpload.fetch_sub(int32_t(entry->second.size()));
        }
        else
        {
            // Buffers remain owned here after UploadResult and are freed once the material's
            // bookkeeping is done. Those whose texture no longer lives are freed right away.
            std::vector<void*> uploaded;
            for (auto& pair : entry->second)
            {
                if (ProceduralTexture* texture = FindLive<ProceduralTexture>(pair.first))
                {
                    texture->UploadResult(pair.second);
                    uploaded.push_back(pair.second.buffer);
                }
                else
                    OnFree(pair.second.buffer);
                m_OutputsAwaitingUpload.fetch_sub(1);
            }
            ProceduralMaterialData& data = material->GetData();
            // The flag is cleared with the first delivery after linking, so each material lowers
            // the shared awaitingFirstResults count once, however many generations follow.
            if (data.Has(kProceduralLinked))
            {
                data.flags &= ~kProceduralLinked;
                if (data.linked != nullptr)
                    data.linked->awaitingFirstResults.fetch_sub(1);
            }
            material->AddPendingGenerations(-generations);
            for (void* buffer : uploaded)
                OnFree(buffer);
        }
        m_Delivered.erase(entry);
    }
    // The fence goes in only when the last waiting output has been uploaded, so one fence covers
    // uploads spread over several calls. m_FencesPending is raised before the command is posted
    // and keeps IsBusy true until the worker has waited for it.
    if (n >= 1 && m_OutputsAwaitingUpload.load() == 0)
    {
        m_FencesPending.fetch_add(1);
        SubstanceCommand wait;
        wait.kind = kCommandWaitForFence;
        if (GfxDevice* device = GetGfxDevicePointer())
            wait.fence = device->InsertCPUFence();
        PostToWorker(wait);
    }
}

// Two generations of three outputs each, delivered before an upload, leave six results in one
// entry, a generation count of 2 and six outputs awaiting upload. The maps have no lock, so this
// belongs to the main thread.
void SubstanceSystem::DeliverResult(int32_t materialID, int32_t textureID, const SubstanceResult& result,
                                    bool opensGeneration)
{
    m_Delivered[materialID].push_back({textureID, result});
    if (opensGeneration)
        ++m_DeliveredGenerations[materialID];
    m_OutputsAwaitingUpload.fetch_add(1);
}

void SubstanceSystem::WaitForAll(SubstanceProgress* progress)
{
    // Keeps the Update calls below from advancing animations while the outstanding work is
    // drained.
    m_Waiting = true;
    size_t c = m_AwaitingPacking.size();
    if (progress != nullptr)
        progress->total += float(c);
    while (IsBusy())
    {
        // On another thread the loop merely sleeps and checks, and relies on the main thread going
        // on to call Update.
        if (Thread::CurrentThreadIsMainThread())
            Update(false);
        if (progress != nullptr)
        {
            const size_t r = m_AwaitingPacking.size();
            progress->done = std::min(progress->done + float(c) - float(r), progress->total);
            // With nothing to count the progress reads 1, which also avoids dividing zero by zero.
            // Otherwise 2 done of 8 with a scale of 0.5 reports 0.125.
            if (progress->target != nullptr)
                *progress->target = progress->total == 0 ? 1.0f : progress->done * progress->scale / progress->total;
            c = r;
        }
        Thread::Sleep(0.001);
    }
    m_Waiting = false;
}

void SubstanceSystem::ExecuteCommands(SubstanceCommandQueue& queue)
{
    for (uint32_t i = 0; i < queue.Count(); ++i)
    {
        ExecuteCommand(queue[i]);
        // Lowered after the command has run, so anything it posted or delivered is already
        // counted. Lowering it first would let IsBusy answer false between two linked steps.
        m_PendingCommands.fetch_sub(1);
    }
    queue.Reset();
}

// Both threads use this one switch, and the queue a command was posted to decides where it runs.
// Commands that queue a material or deliver a result must come through the main queue, because
// they touch m_WorkerQueue or m_Delivered without a lock.
void SubstanceSystem::ExecuteCommand(SubstanceCommand& command)
{
    switch (command.kind)
    {
    case kCommandAddHandleMaterials:
        if (command.materialIDs != nullptr)
        {
            std::lock_guard<std::mutex> guard(m_HandleMaterialsLock);
            // The IDs are merged into the handle's set, so repeated ones collapse, and the list
            // that carried them is deleted afterwards.
            m_HandleMaterials[command.handle].insert(command.materialIDs->begin(), command.materialIDs->end());
        }
        delete command.materialIDs;
        break;
    case kCommandReleaseWorkItem:
        ReleaseWorkItem(command.workItem);
        break;
    case kCommandReportError:
    {
        Object* material = FindLiveObject(command.materialID);
        const char* name = material != nullptr ? material->GetName() : "INVALID";
        ErrorStringObject(FormatString("%s Material(%s) Error Code (%u)", command.text != nullptr ? command.text : "",
                                       name, command.code)
                              .c_str(),
                          material != nullptr ? command.materialID : 0);
        break;
    }
    case kCommandPackQueued:
        PackQueued();
        break;
    case kCommandSetReady:
        // Ends with m_Ready at 1 whatever it held before; a failed exchange reloads the current
        // value and tries again.
        for (int32_t ready = m_Ready.load(); !m_Ready.compare_exchange_weak(ready, 1);)
        {
        }
        break;
    case kCommandGenerate:
        RunGeneration(command.workItem);
        break;
    case kCommandQueueImmediate:
        if (ProceduralMaterial* material = FindLive<ProceduralMaterial>(command.materialID))
            QueueSubstance(*material, true);
        break;
    case kCommandAddToPacking:
        // The list takes over the work item from the command.
        m_AwaitingPacking.push_back(command.workItem);
        break;
    case kCommandIntegrateAndQueue:
        // The work item is destroyed by the call, and a material that has died meanwhile gives
        // null, so nothing is queued for it.
        if (ProceduralMaterial* material = IntegrateWorkItem(command.workItem))
            QueueSubstance(*material, false);
        break;
    case kCommandReleaseEngineHandle:
        substanceHandleRelease(command.handle);
        break;
    case kCommandIntegrate:
        IntegrateWorkItem(command.workItem);
        break;
    case kCommandDeliverResult:
        DeliverResult(command.materialID, command.textureID, command.result, command.code != 0);
        break;
    case kCommandWaitForFence:
        // A fence of 0 has nothing to wait for, but the count below must still fall, or WaitForAll
        // would not return.
        if (command.fence != 0)
            if (GfxDevice* device = GetGfxDevicePointer())
                device->WaitOnCPUFence(command.fence);
        m_FencesPending.fetch_sub(1);
        break;
    case kCommandGenerationSkipped:
        // A skipped generation delivers no results, so UploadDelivered will not lower the pending
        // count for it; it is done here.
        if (ProceduralMaterial* material = FindLive<ProceduralMaterial>(command.materialID))
            material->AddPendingGenerations(-1);
        break;
    default:
        break;
    }
}

// Consumes the work item even when its material no longer lives, so callers must not use the item
// afterwards.
ProceduralMaterial* SubstanceSystem::IntegrateWorkItem(SubstanceWorkItem* item)
{
    if (item == nullptr)
        return nullptr;
    ProceduralMaterial* material = FindLive<ProceduralMaterial>(item->instanceID);
    if (material != nullptr)
        material->ApplyWorkItem(*item);
    DestroyWorkItem(item);
    return material;
}

// Matches by linked data when it is given, otherwise by material ID. It sees only commands not yet
// handed over; a batch the worker is running is not searched. The pointer returned through found
// is for immediate use, as later changes to the queue may move commands.
bool SubstanceSystem::WorkerQueueHolds(int32_t kind, int32_t materialID, SubstanceLinkedData* linked,
                                       SubstanceCommand** found)
{
    for (SubstanceCommand& command : m_WorkerQueue)
        if (command.kind == kind && command.workItem != nullptr &&
            (linked != nullptr ? command.workItem->linked == linked : command.workItem->instanceID == materialID))
        {
            if (found != nullptr)
                *found = &command;
            return true;
        }
    return false;
}

// A material whose linked data has an engine handle can go straight to the worker; one without
// linked data must be packed first. True means only that the material was already waiting to be
// packed; false covers both newly queued work and a broken material.
bool SubstanceSystem::QueueSubstance(ProceduralMaterial& material, bool immediate)
{
    ProceduralMaterialData& data = material.GetData();
    if (data.Has(kProceduralBroken))
        return false;
    if (data.Has(kProceduralFrozen))
        RaiseInvalidOperationException(
            "ProceduralMaterial %s has been frozen with FreezeAndReleaseSourceData() and %s() cannot be used anymore.",
            material.GetName(), "QueueSubstance");
    const bool playing = ProceduralIsPlaying();
    if (data.linked != nullptr && data.linked->handle != nullptr)
    {
        SubstanceCommand* queued = nullptr;
        if (immediate)
        {
            ReleaseInputImages(data.linked->handle);
            // The search is by linked data, so several materials sharing one linked result post a
            // single command between them.
            if (!WorkerQueueHolds(kCommandReleaseWorkItem, 0, data.linked, nullptr))
            {
                SubstanceCommand release;
                release.kind = kCommandReleaseWorkItem;
                release.workItem = CopyWorkItemFromMaterial(material);
                PostToWorker(release);
            }
        }
        else if (WorkerQueueHolds(kCommandGenerate, material.GetInstanceID(), nullptr, &queued))
        {
            // A generation not yet handed over is refreshed with the material's present state
            // instead of queueing another. Changing a material twice before the hand-over thus
            // generates once with the later values, and the second request's pending count is
            // taken back.
            CopyFromMaterial(*queued->workItem, material);
            material.AddPendingGenerations(-1);
        }
        else
        {
            SubstanceCommand generate;
            generate.kind = kCommandGenerate;
            generate.workItem = CopyWorkItemFromMaterial(material);
            PostToWorker(generate);
        }
        return false;
    }
    if (playing && (data.loadingBehavior == 0 || data.loadingBehavior == 5))
        data.flags |= kProceduralExplicit;
    const bool already = QueueForPacking(material);
    if (already && !(playing && data.loadingBehavior == 3))
        material.AddPendingGenerations(-1);
    return already;
}

// Linked data, even without a handle, rules out packing again. True is returned only when an add
// command for this material is still in the worker queue, in which case the earlier request serves
// both.
bool SubstanceSystem::QueueForPacking(ProceduralMaterial& material)
{
    const ProceduralMaterialData& data = material.GetData();
    if (data.Has(kProceduralBroken) || data.linked != nullptr)
        return false;
    if (WorkerQueueHolds(kCommandAddToPacking, material.GetInstanceID(), nullptr, nullptr))
        return true;
    SubstanceCommand pack;
    pack.kind = kCommandAddToPacking;
    pack.workItem = CopyWorkItemFromMaterial(material);
    PostToWorker(pack);
    // Raised after the add command is posted; the next Update turns it into the pack command
    // behind it.
    m_PackRequests.fetch_add(1);
    return false;
}

void SubstanceSystem::AddAnimated(ProceduralMaterial& material)
{
    if (!material.GetData().Has(kProceduralAnimated))
        return;
    // A second entry would advance the material's animation twice in each Update.
    if (std::find(m_Animated.begin(), m_Animated.end(), material.GetInstanceID()) == m_Animated.end())
        m_Animated.push_back(material.GetInstanceID());
}

void SubstanceSystem::RemoveAnimated(int32_t instanceID)
{
    auto found = std::find(m_Animated.begin(), m_Animated.end(), instanceID);
    if (found != m_Animated.end())
        m_Animated.erase(found);
}

void SubstanceSystem::ReleaseEngineHandle(SubstanceHandle* handle)
{
    if (handle == nullptr)
        return;
    // A running batch may be using this handle, so the release is queued and happens after that
    // batch. On the worker itself, or with the worker idle, it can be released directly.
    if (Thread::CurrentThreadIsMainThread() && m_WorkerBusy.load() > 0)
    {
        SubstanceCommand release;
        release.kind = kCommandReleaseEngineHandle;
        release.handle = handle;
        PostToWorker(release);
        return;
    }
    substanceHandleRelease(handle);
}

void SubstanceSystem::ReleaseInputImages(SubstanceHandle* handle)
{
    // The IDs are copied so that the handle lock is not held while objects are looked up, which
    // takes the registry lock.
    std::set<int32_t> ids;
    {
        std::lock_guard<std::mutex> guard(m_HandleMaterialsLock);
        ids = m_HandleMaterials[handle];
    }
    for (int32_t id : ids)
        if (ProceduralMaterial* material = FindLive<ProceduralMaterial>(id))
            for (ProceduralInputImage& image : material->GetData().inputImages)
                image.decodedImage.clear();
}

void SubstanceSystem::RemoveHandleMaterial(SubstanceHandle* handle, int32_t materialID)
{
    std::lock_guard<std::mutex> guard(m_HandleMaterialsLock);
    auto entry = m_HandleMaterials.find(handle);
    if (entry != m_HandleMaterials.end())
        entry->second.erase(materialID);
}

// Handles are keyed by address, so an entry left behind could pass its material IDs on to a later
// handle created at the same address.
void SubstanceSystem::ForgetHandle(SubstanceHandle* handle)
{
    std::lock_guard<std::mutex> guard(m_HandleMaterialsLock);
    m_HandleMaterials.erase(handle);
}

void SubstanceSystem::ClearCurrentPackage(SubstanceLinkedData* linked)
{
    SubstanceLinkedData* expected = linked;
    // Clears the current package only if it is still this one. A separate test and store could
    // wipe out another package made current in between.
    m_CurrentPackage.compare_exchange_strong(expected, nullptr);
}

bool SubstanceSystem::RunWorkerBatch()
{
    m_WorkSemaphore.WaitForSignal();
    // Tested after waking because StopWorker uses the same semaphore as a hand-over. A batch
    // handed over by then is left unrun, and the destructor frees what it holds.
    if (m_StopWorker.load())
        return false;
    ExecuteCommands(m_WorkerBatch);
    // Must come last: once this is 0, Update may swap m_WorkerBatch away.
    m_WorkerBusy.store(0);
    return true;
}

bool SubstanceSystem::TryRunHandedOverBatch()
{
    if (!m_WorkSemaphore.TryWaitForSignal())
        return false;
    ExecuteCommands(m_WorkerBatch);
    m_WorkerBusy.store(0);
    return true;
}

void SubstanceSystem::StopWorker()
{
    // Set before the signal, so the woken worker sees it instead of running a batch and waiting
    // again.
    m_StopWorker.store(true);
    m_WorkSemaphore.Signal();
}

void SubstanceSystem::ServeTextureInputRequest()
{
    TextureInputRequest& request = m_TextureInputRequest;
    int32_t asked = 1;
    // Taking the flag from 1 to 0 claims the request so that it is served once. Every path from
    // here on must signal the handshake semaphore, because the worker is blocked until it does.
    if (!request.flag.compare_exchange_strong(asked, 0))
        return;
    // Negative sizes count as 0. A request of 64 by 32 gets 64 * 32 * 4 = 8192 zeroed bytes.
    request.pixels.assign(size_t(std::max(request.width, 0)) * size_t(std::max(request.height, 0)) * 4, 0);
    Texture* texture = request.textureID != 0 ? ResolveTextureReference(request.textureID) : nullptr;
    if (texture != nullptr)
    {
        ImageView view(request.width, request.height, request.width * 4, kTexFormatRGBA32, request.pixels.data());
        if (!request.pixels.empty() && texture->ExtractImage(view, 2, true, 0))
        {
            if (texture->GetUsageMode() == 3)
                UnpackNormalMapAG(request.pixels.data(), request.pixels.size() / 4);
            // The engine reads images bottom row first.
            const size_t row = size_t(request.width) * 4;
            // Only half the rows are visited, each swapped with its mirror. With 5 rows, 0 trades
            // with 4 and 1 with 3, while row 2 stays in place.
            for (int32_t y = 0; y < request.height / 2; ++y)
                std::swap_ranges(request.pixels.begin() + std::ptrdiff_t(row * y),
                                 request.pixels.begin() + std::ptrdiff_t(row * (y + 1)),
                                 request.pixels.begin() + std::ptrdiff_t(row * (request.height - 1 - y)));
            m_HandshakeSemaphore.Signal();
            return;
        }
        Object* material = FindLiveObject(request.materialID);
        const char* name = material != nullptr ? material->GetName() : "";
        ErrorStringObject(FormatString(texture->IsReadable()
                                           ? "ProceduralMaterial(%s): Texture input is compressed in undecompressable "
                                             "format, you should switch it to RAW, then reimport the material"
                                           : "ProceduralMaterial(%s): Unexpected error (Texture input is not in RAM), "
                                             "try a reimport",
                                       name)
                              .c_str(),
                          texture->GetInstanceID());
    }
    // Reached when there is no texture or its pixels could not be extracted. Setting red and alpha
    // over the zeroed image makes it opaque red, so the worker still gets an image of the size it
    // asked for.
    for (size_t i = 0; i < request.pixels.size(); i += 4)
    {
        request.pixels[i] = 255;
        request.pixels[i + 3] = 255;
    }
    m_HandshakeSemaphore.Signal();
}
