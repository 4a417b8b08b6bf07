#pragma once
// The commands the processor's two threads hand each other, and the growable queue they travel in.
#include <cstdint>

#include "Runtime/Graphics/Procedural/ProceduralRecords.h"
#include "StandIns/ProceduralKit/ProceduralKit.h"

// The result of one computed output, as the engine describes it.
typedef SubstanceTexture SubstanceResult;

enum SubstanceCommandKind : int32_t
{
    kCommandAddHandleMaterials = 0,
    kCommandReleaseWorkItem = 1,
    kCommandReportError = 2,
    kCommandPackQueued = 3,
    kCommandNothing = 4,
    kCommandSetReady = 5,
    kCommandGenerate = 6,
    kCommandQueueImmediate = 7,
    kCommandAddToPacking = 8,
    kCommandIntegrateAndQueue = 9,
    kCommandReleaseEngineHandle = 10,
    kCommandIntegrate = 11,
    kCommandDeliverResult = 12,
    kCommandWaitForFence = 13,
    kCommandGenerationSkipped = 14,
};

struct SubstanceCommand
{
    int32_t kind = kCommandNothing;
    SubstanceWorkItem* workItem = nullptr;
    int32_t materialID = 0;
    int32_t textureID = 0;
    uint32_t code = 0;
    const char* text = nullptr; // a literal
    SubstanceResult result = {};
    SubstanceHandle* handle = nullptr;
    uint32_t fence = 0;
    std::set<int32_t>* materialIDs = nullptr; // kind 0, owned by the command
};

// A growable array of commands (doubling from 1).
class SubstanceCommandQueue
{
public:
    SubstanceCommandQueue() = default;
    ~SubstanceCommandQueue();
    SubstanceCommandQueue(const SubstanceCommandQueue&) = delete;
    SubstanceCommandQueue& operator=(const SubstanceCommandQueue&) = delete;

    void Push(const SubstanceCommand& command);
    // Empties the queue, freeing its buffer when its capacity is above 32.
    void Reset();
    void Swap(SubstanceCommandQueue& other);

    uint32_t Count() const { return m_Count; }
    uint32_t Capacity() const { return m_Capacity; }
    bool Empty() const { return m_Count == 0; }
    SubstanceCommand& operator[](uint32_t index) { return m_Data[index]; }
    SubstanceCommand* begin() { return m_Data; }
    SubstanceCommand* end() { return m_Data + m_Count; }

private:
    SubstanceCommand* m_Data = nullptr;
    uint32_t m_Count = 0;
    uint32_t m_Capacity = 0;
};
