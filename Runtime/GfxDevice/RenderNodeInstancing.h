#pragma once
// Runs of render nodes drawn instanced: nodes cut into draw batches of one mesh
// and pass, their per-instance values gathered into arrays for the shader system.
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/InstancedDrawing.h"
#include "Runtime/GfxDevice/RenderNodeBatching.h"

// One per-instance array of a draw batch: floats 1, vectors 4, matrices 16 per instance.
struct InstanceArray
{
    int nameID = -1;
    InstancedPropertyKind kind = kInstancedPropertyFloat;
    std::vector<float> values;
};

struct InstanceBatchData
{
    int firstInstance = 0;
    int instanceCount = 0;
    std::vector<InstanceArray> arrays; // user properties in layout order, then the built-ins in use
};

// What the shader system does around each draw batch of an instanced run.
class RenderNodeInstanceSink
{
public:
    virtual ~RenderNodeInstanceSink() = default;
    // A user property's value in a node's property block; false when the block lacks it.
    virtual bool GetBlockValue(const ShaderPropertySheet* block, int nameID, InstancedPropertyKind kind, float* out);
    // The material's default; false leaves float 0, the zero vector or the identity.
    virtual bool GetDefaultValue(int nameID, InstancedPropertyKind kind, float* out);
    // Hands the batch's arrays to the device as an instance property sheet.
    virtual void SetInstanceData(GfxDevice& device, const InstanceBatchData& data) = 0;
    // Sets the pass up for a new draw key; bit 0 of the result: draw.
    virtual int SetupPass(GfxDevice& device, const RenderNodeView& node, int subMesh) = 0;
    virtual void SetBaseInstance(GfxDevice& device, float baseInstance) = 0;
};

struct RenderNodeInstancing
{
    const InstancingLayout* layout = nullptr;
    InstancingBuiltinIDs ids;
    RenderNodeInstanceSink* sink = nullptr;
};

// A property block fits a layout when none of its values is one the pass holds
// outside its instanced buffers or one of another kind than the instanced entry.
bool PropertyBlockFitsInstancingLayout(const InstancingLayout& layout, const InstancedProperty* blockValues, int count);

void DrawRenderNodeRunInstanced(GfxDevice& device, const RenderNodeView* nodes, const RenderNodeRun& run);
