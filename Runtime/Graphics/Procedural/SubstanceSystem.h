#pragma once
// The processor behind procedural materials: it has their packages linked and their textures
// generated on a worker thread, and hands the results back to their textures on the main thread.
// The two threads talk through two command queues (SubstanceCommands.h). The player makes no
// processor, so GetSubstanceProcessor answers null there and every entry point returns at once;
// tests make one, with its worker, through TestSupport/ProceduralTestFactory.h.
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Graphics/Procedural/SubstanceCommands.h"

class Object;
class ProceduralMaterial;
struct SubstanceLinkedData;

struct SubstanceProgress
{
    float* target = nullptr;
    float scale = 1.0f;
    float total = 0;
    float done = 0;
};

class SubstanceSystem
{
public:
    SubstanceSystem();
    ~SubstanceSystem();
    SubstanceSystem(const SubstanceSystem&) = delete;
    SubstanceSystem& operator=(const SubstanceSystem&) = delete;

    // Main thread.
    void Update(bool blocking);
    bool IsBusy() const;
    void WaitForAll(SubstanceProgress* progress);
    void AddLoad() { m_LoadCounter.fetch_add(1); }
    int32_t GetLoadCounter() const { return m_LoadCounter.load(); }
    bool QueueSubstance(ProceduralMaterial& material, bool immediate);
    bool QueueForPacking(ProceduralMaterial& material);
    void AddAnimated(ProceduralMaterial& material);
    void RemoveAnimated(int32_t instanceID);
    const std::vector<int32_t>& GetAnimated() const { return m_Animated; }
    void ReleaseEngineHandle(SubstanceHandle* handle);
    void ReleaseInputImages(SubstanceHandle* handle);
    // The handle's entry of handle materials.
    void RemoveHandleMaterial(SubstanceHandle* handle, int32_t materialID);
    void ForgetHandle(SubstanceHandle* handle);
    void ClearCurrentPackage(SubstanceLinkedData* linked);

    // Either thread.
    void ExecuteCommands(SubstanceCommandQueue& queue);
    ProceduralMaterial* IntegrateWorkItem(SubstanceWorkItem* item);
    // Main thread onto the worker queue; adds 1 to pending commands.
    void PostToWorker(const SubstanceCommand& command);
    void PostToMain(const SubstanceCommand& command, bool lock);
    void LockMainQueue();
    void UnlockMainQueue();
    static void* OnMalloc(size_t size, size_t alignment);
    static void OnFree(void* memory);

    // Worker: waits for a hand-over and runs it; false once asked to stop.
    bool RunWorkerBatch();
    // Runs a handed-over batch when there is one, without waiting (a test acting as the worker).
    bool TryRunHandedOverBatch();
    void StopWorker();

    // Worker work (commands 1, 3, 6).
    void PackQueued();
    void RunGeneration(SubstanceWorkItem* item);
    void ReleaseWorkItem(SubstanceWorkItem* item);
    void MakePackageCurrent(SubstanceLinkedData* linked);
    void SetPackageBudget(SubstanceLinkedData* linked, bool active, bool raise);

    SubstanceContext* GetEngineContext() const { return m_EngineContext; }
    // 1 one core, 2 half of them, else all.
    void SetProcessorUsage(int32_t usage) { m_ProcessorUsage = usage; }
    // Tests: the core count budgets are made for (0: the machine's).
    void SetProcessorCount(int32_t count) { m_ProcessorCount = count; }
    void SetReady(int32_t ready) { m_Ready.store(ready); }

    // Inspection (tests).
    int32_t GetPendingCommands() const { return m_PendingCommands.load(); }
    int32_t GetOutputsAwaitingUpload() const { return m_OutputsAwaitingUpload.load(); }
    int32_t GetFencesPending() const { return m_FencesPending.load(); }
    SubstanceCommandQueue& GetWorkerQueue() { return m_WorkerQueue; }
    SubstanceCommandQueue& GetMainQueue() { return m_MainQueue; }
    std::atomic<int32_t>& GetMainQueueLock() { return m_MainQueueLock; }
    size_t GetAwaitingPacking() const { return m_AwaitingPacking.size(); }
    std::map<int32_t, SubstanceResult>& GetCurrentResults() { return m_CurrentResults; }
    // Appends a delivered result as command 12 does.
    // A generation's results arrive one output at a time, the first opening the generation: results of
    // two generations of one material can wait in one entry, and each generation counts once.
    void DeliverResult(int32_t materialID, int32_t textureID, const SubstanceResult& result,
                       bool opensGeneration = true);
    std::map<int32_t, std::vector<std::pair<int32_t, SubstanceResult>>>& GetDeliveredResults() { return m_Delivered; }

    // The generation in progress (worker).
    SubstanceWorkItem* GetGenerating() const { return m_Generating; }
    std::map<uint32_t, ProceduralOutput>& GetOutputsByLinkedUID() { return m_OutputsByLinkedUID; }

    // The texture-input request (one slot): the worker fills it and waits; the main thread serves it.
    struct TextureInputRequest
    {
        int32_t materialID = 0;
        int32_t textureID = 0;
        int32_t width = 0;
        int32_t height = 0;
        std::vector<uint8_t> pixels; // RGBA32
        std::atomic<int32_t> flag{0};
    };
    TextureInputRequest& GetTextureInputRequest() { return m_TextureInputRequest; }
    void ServeTextureInputRequest();

private:
    friend void PackSubstances(SubstanceSystem& system, std::vector<SubstanceWorkItem*>& items);
    static void OnOutputCompleted(SubstanceHandle* handle, uint32_t outputUID, const SubstanceTexture& result,
                                  void* userData);
    bool GenerateWorkItem(SubstanceWorkItem& item);
    void UploadDelivered();
    void ExecuteCommand(SubstanceCommand& command);
    bool WorkerQueueHolds(int32_t kind, int32_t materialID, SubstanceLinkedData* linked, SubstanceCommand** found);

    SubstanceContext* m_EngineContext = nullptr;
    std::atomic<int32_t> m_LoadCounter{0};
    std::map<uint32_t, ProceduralOutput> m_OutputsByLinkedUID;
    Semaphore m_WorkSemaphore;
    Semaphore m_HandshakeSemaphore;
    std::atomic<int32_t> m_PendingCommands{0};
    std::atomic<int32_t> m_WorkerBusy{0};
    SubstanceCommandQueue m_WorkerQueue;
    SubstanceCommandQueue m_WorkerBatch;
    SubstanceCommandQueue m_MainQueue;
    std::atomic<int32_t> m_MainQueueLock{0};
    std::atomic<int32_t> m_WorkerWaiting{0};
    std::atomic<int32_t> m_PackRequests{0};
    std::vector<SubstanceWorkItem*> m_AwaitingPacking;
    SubstanceWorkItem* m_Generating = nullptr;
    std::map<int32_t, SubstanceResult> m_CurrentResults;
    std::map<int32_t, std::vector<std::pair<int32_t, SubstanceResult>>> m_Delivered;
    std::map<int32_t, int32_t> m_DeliveredGenerations;
    std::atomic<int32_t> m_OutputsAwaitingUpload{0};
    std::atomic<int32_t> m_FencesPending{0};
    std::atomic<int32_t> m_Ready{0};
    TextureInputRequest m_TextureInputRequest;
    std::vector<int32_t> m_Animated;
    std::atomic<SubstanceLinkedData*> m_CurrentPackage{nullptr};
    int32_t m_ProcessorUsage = 3;
    int32_t m_ProcessorCount = 0;
    bool m_Waiting = false;
    std::atomic<bool> m_StopWorker{false};
    // The last release of linked data may come on the worker (a work item outliving its material).
    std::mutex m_HandleMaterialsLock;
    std::map<SubstanceHandle*, std::set<int32_t>> m_HandleMaterials;
};

// The processor, or null: the player makes none.
SubstanceSystem* GetSubstanceProcessor();
// Tests: installs (or, with null, removes) the processor the entry points find.
void SetSubstanceProcessor(SubstanceSystem* system);

// Whether the engine plays, as the processor and materials ask it; unset, the player's answer.
void SetProceduralPlayModeQuery(bool (*isPlaying)());
bool ProceduralIsPlaying();
// A live object of that ID, never loaded.
Object* FindLiveObject(int32_t instanceID);
