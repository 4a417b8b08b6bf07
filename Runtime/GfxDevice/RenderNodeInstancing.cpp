// Instanced render-node runs: batching by draw and property keys, the
// per-instance arrays and one instanced draw per batch.
#include "Runtime/GfxDevice/RenderNodeInstancing.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceUtilities.h"

// A sink that doesn't override this makes every user property take its default value.
bool RenderNodeInstanceSink::GetBlockValue(const ShaderPropertySheet*, int, InstancedPropertyKind, float*)
{
    return false;
}

// Returning false sends FillBatch on to FillInstanceDefault.
bool RenderNodeInstanceSink::GetDefaultValue(int, InstancedPropertyKind, float*)
{
    return false;
}

// The binary search needs layout.properties sorted by ascending nameID; blockValues may come in
// any order.
bool PropertyBlockFitsInstancingLayout(const InstancingLayout& layout, const InstancedProperty* blockValues, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const InstancedProperty* entry =
            std::lower_bound(layout.properties.begin(), layout.properties.end(), blockValues[i].nameID,
                             [](const InstancedProperty& p, int id) { return p.nameID < id; });
        if (entry == layout.properties.end() || entry->nameID != blockValues[i].nameID)
            continue; // the pass does not read it
        // A float value for an entry the layout holds as a vector fails here, as does any value
        // whose entry is kInstancedPropertyOther, even if both kinds are equal.
        if (entry->kind == kInstancedPropertyOther || entry->kind != blockValues[i].kind)
            return false;
    }
    return true;
}

namespace
{
// Every kind other than float and vector yields 16, so kInstancedPropertyOther has to be filtered
// out beforehand, as FillBatch does.
int InstanceFloatsOf(InstancedPropertyKind kind)
{
    return kind == kInstancedPropertyFloat ? 1 : (kind == kInstancedPropertyVector ? 4 : 16);
}

void FillInstanceDefault(InstancedPropertyKind kind, float* out)
{
    std::fill(out, out + InstanceFloatsOf(kind), 0.0f);
    // Elements 0, 5, 10 and 15 are the diagonal of the 4x4 matrix.
    if (kind == kInstancedPropertyMatrix)
        out[0] = out[5] = out[10] = out[15] = 1.0f;
}

const RenderNodeView& InstancedNodeAt(const RenderNodeView* nodes, const RenderNodeRun& run, int item)
{
    return nodes[run.items[item].node];
}

// Both the block pointer and the key must match before one node's looked-up values are copied to
// another.
bool SamePropertyBatch(const RenderNodeView& a, const RenderNodeView& b)
{
    return a.customProperties == b.customProperties && a.propertyKey == b.propertyKey;
}

// Builds all arrays of one draw batch from the items starting at firstItem. The caller must set
// data.instanceCount first, as it sizes every array.
void FillBatch(const RenderNodeInstancing& instancing, const RenderNodeView* nodes, const RenderNodeRun& run,
               int firstItem, InstanceBatchData& data)
{
    const InstancingLayout& layout = *instancing.layout;
    const int count = data.instanceCount;
    data.arrays.clear();
    for (const InstancedProperty& property : layout.properties)
    {
        if (property.kind == kInstancedPropertyOther)
            continue;
        InstanceArray array;
        array.nameID = property.nameID;
        array.kind = property.kind;
        const int floats = InstanceFloatsOf(property.kind);
        array.values.resize(size_t(count) * size_t(floats));
        std::vector<float> fallback(static_cast<size_t>(floats));
        // The fallback is resolved once per property, before any node is looked at, and serves
        // each node whose block lacks the value.
        if (!instancing.sink->GetDefaultValue(property.nameID, property.kind, fallback.data()))
            FillInstanceDefault(property.kind, fallback.data());
        // One look-up per property batch: its nodes share the block.
        for (int i = 0; i < count;)
        {
            // The sink writes straight into the first instance's slot, and the value is then
            // copied to the neighbours that share the block. For five nodes with blocks A A A B B
            // there are two look-ups, at instances 0 and 3. Equal blocks that are not adjacent are
            // looked up again.
            const RenderNodeView& node = InstancedNodeAt(nodes, run, firstItem + i);
            float* out = array.values.data() + size_t(i) * size_t(floats);
            if (!instancing.sink->GetBlockValue(node.customProperties, property.nameID, property.kind, out))
                std::copy(fallback.begin(), fallback.end(), out);
            int j = i + 1;
            for (; j < count && SamePropertyBatch(node, InstancedNodeAt(nodes, run, firstItem + j)); ++j)
                std::copy(out, out + floats, out + size_t(j - i) * size_t(floats));
            i = j;
        }
        data.arrays.push_back(std::move(array));
    }

    const uint32_t mask = layout.builtinMask;
    // Adds the array of a built-in value if the layout uses it and returns its storage, or null so
    // that the loop below skips the value.
    auto add = [&](uint32_t bit, int nameID, InstancedPropertyKind kind) -> float*
    {
        if (!(mask & bit))
            return nullptr;
        InstanceArray array;
        array.nameID = nameID;
        array.kind = kind;
        array.values.resize(size_t(count) * size_t(InstanceFloatsOf(kind)));
        data.arrays.push_back(std::move(array));
        // The pointer stays valid while later calls grow data.arrays: moving an InstanceArray
        // moves its vector, which keeps its heap buffer.
        return data.arrays.back().values.data();
    };
    // The order of these calls is the order in which the built-in arrays follow the user
    // properties.
    float* lod = add(kInstancingLODFade, instancing.ids.lodFadeArray, kInstancedPropertyFloat);
    float* flip = add(kInstancingSpriteFlip, instancing.ids.spriteFlipArray, kInstancedPropertyVector);
    float* color = add(kInstancingSpriteColor, instancing.ids.spriteRendererColorArray, kInstancedPropertyVector);
    float* toWorld = add(kInstancingObjectToWorld, instancing.ids.objectToWorldArray, kInstancedPropertyMatrix);
    float* toObject = add(kInstancingWorldToObject, instancing.ids.worldToObjectArray, kInstancedPropertyMatrix);
    for (int i = 0; i < count; ++i)
    {
        const RenderNodeView& node = InstancedNodeAt(nodes, run, firstItem + i);
        if (lod)
            lod[i] = QuantizeLODFade(node.lodFade);
        if (flip)
        {
            const Vector4f v = InstanceSpriteFlip(node.spriteFlipX, node.spriteFlipY);
            std::copy(v.GetPtr(), v.GetPtr() + 4, flip + i * 4);
        }
        if (color)
            std::copy(node.spriteColor.GetPtr(), node.spriteColor.GetPtr() + 4, color + i * 4);
        if (toWorld)
            std::copy(node.world.GetPtr(), node.world.GetPtr() + 16, toWorld + i * 16);
        if (toObject)
        {
            Matrix4x4f inverse;
            // The inverse is computed per instance, and only when the layout asks for it.
            // InvertAffine relies on the world matrix being affine.
            node.world.InvertAffine(inverse);
            std::copy(inverse.GetPtr(), inverse.GetPtr() + 16, toObject + i * 16);
        }
    }
}
} // namespace

// Cuts the run into batches of consecutive items with the same draw key and sub-mesh, up to the
// layout's limit. With a limit of 100, 250 matching nodes become batches of 100, 100 and 50 that
// start at instances 0, 100 and 200.
void DrawRenderNodeRunInstanced(GfxDevice& device, const RenderNodeView* nodes, const RenderNodeRun& run)
{
    const RenderNodeInstancing& instancing = *run.instancing;
    if (run.count <= 0 || !instancing.layout || !instancing.sink)
        return;
    // A layout without per-instance arrays still draws: one instance per batch.
    const int limit = std::max(instancing.layout->maxInstances, 1);
    // The winding is set once from the first item, so mirrored and unmirrored nodes must not be
    // mixed in one run.
    device.SetInvertWinding((InstancedNodeAt(nodes, run, 0).transformType & kTransformTypeOddNegativeScale) != 0);

    InstanceBatchData data;
    int instance = 0;
    // Kept across batches, because a batch that continues the same key and sub-mesh doesn't call
    // SetupPass again and reuses its answer.
    bool drawPass = false;
    const RenderNodeView* previous = nullptr;
    int previousSubMesh = -1;
    for (int i = 0; i < run.count;)
    {
        const RenderNodeView& node = InstancedNodeAt(nodes, run, i);
        const int subMesh = run.items[i].subMesh;
        int end = i + 1;
        while (end < run.count && end - i < limit && InstancedNodeAt(nodes, run, end).drawKey == node.drawKey &&
               run.items[end].subMesh == subMesh)
            ++end;

        data.firstInstance = instance;
        data.instanceCount = end - i;
        FillBatch(instancing, nodes, run, i, data);
        // The arrays are handed over for every batch, before any pass set-up, even when the pass
        // stays the same.
        instancing.sink->SetInstanceData(device, data);

        // Splitting at the instance limit alone doesn't set the pass up again; a new draw key or
        // sub-mesh does.
        if (!previous || previous->drawKey != node.drawKey || previousSubMesh != subMesh)
            drawPass = (instancing.sink->SetupPass(device, node, subMesh) & 1) != 0;
        previous = &node;
        previousSubMesh = subMesh;

        if (drawPass && node.mesh && subMesh >= 0 && subMesh < node.mesh->subMeshCount)
        {
            const RenderNodeSubMesh& sub = node.mesh->subMeshes[subMesh];
            // The added half keeps the value clear of rounding trouble: 200.5 still truncates to
            // 200 after a small error.
            instancing.sink->SetBaseInstance(device, float(instance) + 0.5f);
            DrawBuffersRange range = MakeSubMeshRange(sub);
            // MakeSubMeshRange describes one instance, so the batch's count and start are filled
            // in here.
            range.instanceCount = uint32_t(end - i);
            range.baseInstance = uint32_t(instance);
            device.DrawBuffers(node.mesh->indexBuffer, node.mesh->streams, node.mesh->streamCount, &range, 1,
                               node.mesh->declaration, run.instanceFactor);
        }
        // The number advances even when the batch was not drawn, so an instance number always
        // equals the item's position in the run.
        instance += end - i;
        i = end;
    }
}
