// Instancing layout, built-in instance values and batched instanced draws.
#include "Runtime/GfxDevice/InstancedDrawing.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Turns a pass's instanced parameters into a layout and draws a mesh in batches bounded by it.
// BuildInstancingLayout finds the instance limit and the bytes per instance; DrawMeshInstanced
// slices the instances by that limit and has the sink prepare each slice before its draw. Apart
// from that, this flag caches whether the device supports instancing and is refreshed by a
// capabilities callback. DrawMeshInstanced does not consult it, which leaves that question to the
// caller.
bool g_InstancingSupported = false;

// The flag follows the capabilities each time a device has finished them.
void ListenForFinishedCaps(void*)
{
    // This only subscribes; the flag stays false until FinishInitialization runs the callbacks.
    GetGraphicsCapsReadyCallbacks().Register(&UpdateInstancingSupportFromCaps);
}
void StopListeningForFinishedCaps(void*)
{
    GetGraphicsCapsReadyCallbacks().Unregister(&UpdateInstancingSupportFromCaps);
    // Cleared so that the answer from the last device does not outlive the subscription.
    g_InstancingSupported = false;
}
RegisterRuntimeInitializeAndCleanup s_InstancingSupportHooks(&ListenForFinishedCaps, &StopListeningForFinishedCaps);

// Every kind other than float and matrix is treated as a vector and so counts 16 bytes.
InstancedPropertyKind KindOf(const GpuProgramParameters::ValueParameter& value)
{
    switch (value.GetKind())
    {
    case kGpuValueFloat:
        return kInstancedPropertyFloat;
    case kGpuValueMatrix:
        return kInstancedPropertyMatrix;
    default:
        return kInstancedPropertyVector;
    }
}

// Expects a per-instance kind: kInstancedPropertyOther would count as 64 bytes, so sizes are
// summed before such entries join the list.
int BytesOf(InstancedPropertyKind kind)
{
    return kind == kInstancedPropertyFloat ? 4 : (kind == kInstancedPropertyVector ? 16 : 64);
}

// Sorted by name ID, stable, first entry of a name kept.
void SortUnique(dynamic_array<InstancedProperty>& properties)
{
    // std::unique drops only neighbouring duplicates, hence the sort; stability makes the entry
    // added first the one that survives.
    std::stable_sort(properties.begin(), properties.end(),
                     [](const InstancedProperty& a, const InstancedProperty& b) { return a.nameID < b.nameID; });
    InstancedProperty* end =
        std::unique(properties.begin(), properties.end(),
                    [](const InstancedProperty& a, const InstancedProperty& b) { return a.nameID == b.nameID; });
    properties.resize(size_t(end - properties.begin()));
}
} // namespace

void BuildInstancingLayout(const dynamic_array<GpuProgramParameters::ValueParameter>& instancedValues,
                           const dynamic_array<int>& otherIDs, const InstancingBuiltinIDs& ids,
                           InstancingLayout& layout)
{
    struct Builtin
    {
        int id;
        uint32_t bit;
        int bytes;
    } builtins[] = {{ids.lodFadeArray, kInstancingLODFade, 4},
                    {ids.spriteFlipArray, kInstancingSpriteFlip, 16},
                    {ids.spriteRendererColorArray, kInstancingSpriteColor, 16},
                    {ids.objectToWorldArray, kInstancingObjectToWorld, 64},
                    {ids.worldToObjectArray, kInstancingWorldToObject, 64}};

    // Starts from an empty layout, so a reused object carries nothing over.
    layout = InstancingLayout();
    for (const GpuProgramParameters::ValueParameter& value : instancedValues)
    {
        // The smallest positive array bounds a batch, since every array must hold all its
        // instances: sizes 500, 250 and 0 give 250.
        if (value.arraySize > 0 && (layout.maxInstances == 0 || value.arraySize < layout.maxInstances))
            layout.maxInstances = value.arraySize;
        bool builtin = false;
        // An ID of -1 is unregistered and must not match. Built-in arrays are recorded in the mask
        // and kept out of the property list.
        for (const Builtin& b : builtins)
            if (b.id != -1 && value.nameID == b.id)
            {
                layout.builtinMask |= b.bit;
                builtin = true;
            }
        if (!builtin)
            layout.properties.push_back({value.nameID, KindOf(value)});
    }
    // Duplicates go before counting, so a name used by several parameters is counted once.
    SortUnique(layout.properties);

    layout.propertyCount = int(layout.properties.size());
    for (const InstancedProperty& property : layout.properties)
        layout.bytesPerInstance += BytesOf(property.kind);
    // Adds each built-in once from its mask bit. One float property plus the object-to-world array
    // gives a count of 2 and 4 + 64 = 68 bytes.
    for (const Builtin& b : builtins)
        if (layout.builtinMask & b.bit)
        {
            ++layout.propertyCount;
            layout.bytesPerInstance += b.bytes;
        }

    // The pass's other values; an instanced entry of the same name wins.
    for (int id : otherIDs)
        layout.properties.push_back({id, kInstancedPropertyOther});
    // Puts the higher kind first within a name, an order the stable sort in SortUnique preserves.
    // A name present as vector (2) and other (0) stays a vector. The count and bytes above are not
    // updated for the added entries.
    std::stable_sort(layout.properties.begin(), layout.properties.end(),
                     [](const InstancedProperty& a, const InstancedProperty& b)
                     { return a.nameID != b.nameID ? a.nameID < b.nameID : a.kind > b.kind; });
    SortUnique(layout.properties);
}

// Maps each flag to a sign: flipping X alone gives (-1, 1, 0, 0).
Vector4f InstanceSpriteFlip(bool flipX, bool flipY)
{
    return Vector4f(1.0f - 2.0f * (flipX ? 1.0f : 0.0f), 1.0f - 2.0f * (flipY ? 1.0f : 0.0f), 0.0f, 0.0f);
}

void DrawMeshInstanced(GfxDevice& device, const InstancingLayout& layout, int instanceCount,
                       const InstancedMeshDraw& mesh, InstanceBatchSink& sink)
{
    if (instanceCount <= 0)
        return;
    // A copy, because the instance fields change per batch while the caller's range must stay as
    // it was.
    DrawBuffersRange range = mesh.range;
    // Without per-instance arrays there is nothing to batch over: one plain draw.
    if (layout.maxInstances <= 0)
    {
        range.instanceCount = 1;
        range.baseInstance = 0;
        device.DrawBuffers(mesh.indexBuffer, mesh.streams, mesh.streamCount, &range, 1, mesh.declaration, 1);
        return;
    }
    // Each batch's sheet holds its own instances from element 0, so one base of 0 serves all.
    sink.SetBaseInstance(device, 0.0f);
    // With a limit of 250, 600 instances are drawn as 250 from 0, 250 from 250 and 100 from 500.
    for (int first = 0; first < instanceCount; first += layout.maxInstances)
    {
        const int count = std::min(layout.maxInstances, instanceCount - first);
        // Must precede the draw, which uses the values the sink sets up; first indexes the whole
        // instance list, not the batch.
        sink.PrepareBatch(device, first, count);
        range.instanceCount = uint32_t(count);
        range.baseInstance = 0;
        device.DrawBuffers(mesh.indexBuffer, mesh.streams, mesh.streamCount, &range, 1, mesh.declaration,
                           mesh.instanceFactor);
    }
}

bool IsInstancingSupported()
{
    return g_InstancingSupported;
}

void UpdateInstancingSupportFromCaps()
{
    // Assigned rather than only switched on, so a later device without the bit turns instancing
    // off again.
    g_InstancingSupported = (GetGraphicsCaps().shaderCaps & kShaderCapsInstancing) != 0;
}
