#pragma once
// Device side of instanced drawing: the instancing layout of a pass, the
// per-instance values of the built-in arrays, and drawing a mesh in batches of
// at most the layout's instance count.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"

enum InstancingBuiltinArray
{
    kInstancingLODFade = 1 << 0,
    kInstancingSpriteFlip = 1 << 1,
    kInstancingSpriteColor = 1 << 2,
    kInstancingObjectToWorld = 1 << 3,
    kInstancingWorldToObject = 1 << 4,
};

enum InstancedPropertyKind
{
    kInstancedPropertyOther = 0, // a value of the pass that is not per instance
    kInstancedPropertyFloat = 1,
    kInstancedPropertyVector = 2,
    kInstancedPropertyMatrix = 3,
};

// Property IDs of the built-in instancing names, registered by the shader system at start-up.
struct InstancingBuiltinIDs
{
    int baseInstanceID = -1;
    int lodFadeArray = -1;
    int spriteFlipArray = -1;
    int spriteRendererColorArray = -1;
    int objectToWorldArray = -1;
    int worldToObjectArray = -1;
};

struct InstancedProperty
{
    int nameID;
    InstancedPropertyKind kind;
};

struct InstancingLayout
{
    int maxInstances = 0;
    uint32_t builtinMask = 0;
    int propertyCount = 0;
    int bytesPerInstance = 0;
    dynamic_array<InstancedProperty> properties;
};

// instancedValues: the value parameters of the pass's instanced constant buffers;
// otherIDs: the pass's other properties.
void BuildInstancingLayout(const dynamic_array<GpuProgramParameters::ValueParameter>& instancedValues,
                           const dynamic_array<int>& otherIDs, const InstancingBuiltinIDs& ids,
                           InstancingLayout& layout);

// Per-instance sprite flip value (LOD fade values: QuantizeLODFade).
Vector4f InstanceSpriteFlip(bool flipX, bool flipY);

// What the shader system does around each batch: fill and hand over the instance
// property sheet, and set orvix_BaseInstanceID in the per-draw sheet.
class InstanceBatchSink
{
public:
    virtual ~InstanceBatchSink() = default;
    virtual void PrepareBatch(GfxDevice& device, int firstInstance, int instanceCount) = 0;
    virtual void SetBaseInstance(GfxDevice& device, float baseInstance) = 0;
};

struct InstancedMeshDraw
{
    GfxBuffer* indexBuffer = nullptr;
    const VertexStreamSource* streams = nullptr;
    int streamCount = 0;
    DrawBuffersRange range;
    VertexDeclaration* declaration = nullptr;
    int instanceFactor = 1;
};

// Draws instanceCount instances in batches of at most the layout's instance count.
// A layout that allows no instances draws the mesh once without instancing.
void DrawMeshInstanced(GfxDevice& device, const InstancingLayout& layout, int instanceCount,
                       const InstancedMeshDraw& mesh, InstanceBatchSink& sink);

// Set from the capabilities once they are final (FinalizeGraphicsCaps).
bool IsInstancingSupported();
void UpdateInstancingSupportFromCaps();
