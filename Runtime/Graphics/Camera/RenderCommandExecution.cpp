// Running a command buffer: the draw entries become render nodes, the device state is saved, the
// stream is walked record by record and the state is put back. The stream comes from outside the
// executor, so every record is checked before it is read: its bytes lie inside the stream, its
// table indices name entries, its counts fit, and records that would carry addresses are never
// read as such. A record that fails a check ends the walk with an error naming its kind and offset.
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Utilities/LogMessageOnce.h"
#include "Runtime/Core/Utilities/RectInt.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/ImageEffects.h"
#include "Runtime/Graphics/Camera/RenderCommandStream.h"
#include "Runtime/Graphics/Camera/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawData.h"
#include "Runtime/Graphics/Renderer/MeshRenderer.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/TextureCopy.h"
#include "Runtime/Objects/BaseClasses/Object.h"

namespace
{
// Stands in as the previous command until a record has run, so an unknown kind in the very first
// record is reported with previous command 40.
constexpr int32_t kFirstPreviousKind = 40;
// This and the next constant are indices into the pass context's keyword set; DrawMeshInstanced
// enables one of them for the length of its draw.
constexpr int32_t kKeywordInstancing = 25;
constexpr int32_t kKeywordProceduralInstancing = 26;
constexpr int32_t kShadowMapFormat = 3;
constexpr int32_t kMaxCubeFace = 5;
constexpr int32_t kMaxMipLevel = 15;
constexpr int32_t kMaxRandomWriteSlots = 8;
constexpr int32_t kMaxTemporarySize = 16384;
constexpr int32_t kMaxSampleCount = 8;

// Indexed by the drawName argument of ForEachPass: DrawRenderer passes 0, DrawMesh 1,
// DrawProcedural 2 or 3 and DrawMeshInstanced 4 or 5. The order here has to match those numbers.
const char* const kDrawNames[] = {"DrawRenderer",           "DrawMesh",          "DrawProcedural",
                                  "DrawProceduralIndirect", "DrawMeshInstanced", "DrawMeshInstancedIndirect"};

// Gives null for a null shader, for one without a runtime shader and for an active index outside
// the sub-shader count. ForEachPass takes null to mean that there is nothing to draw.
const RuntimeSubShader* ActiveSubShader(const Shader* shader)
{
    const RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return nullptr;
    const int index = shader->GetActiveSubShaderIndex();
    return index >= 0 && index < runtime->GetSubShaderCount() ? runtime->GetSubShader(index) : nullptr;
}

// Puts the raw index from a record straight into a FastPropertyName to get text for a message.
const char* PropertyNameText(int32_t nameID)
{
    FastPropertyName name;
    name.index = nameID;
    return name.GetName();
}
} // namespace

// Holds the state of a single run; Execute builds one on the stack. Walk sets m_Kind, m_Position
// and m_Payload for each record, and the handlers read their fields relative to m_Payload. A
// handler returns false only when a check has failed, which ends the walk. It returns true even
// when it draws or binds nothing, for example because an object is gone, so that the records after
// it still run.
class RenderCommandExecution
{
public:
    RenderCommandExecution(RenderingCommandBuffer& buffer, PassContext& context, RenderNodeQueue& queue, uint32_t flags)
        : m_Buffer(buffer), m_Context(context), m_Queue(queue), m_Device(GetGfxDevice()), m_Flags(flags)
    {
    }

    void Run()
    {
        // The order matters: the entry nodes need the resolved material table, and the state has
        // to be saved before the first record can change it. A rejected record just makes Walk
        // return, so the state is still restored after a walk that stopped early.
        PrepareBuiltinTargets();
        m_Buffer.ResolveTables();
        BuildEntryNodes();
        SaveState();
        Walk();
        if ((m_Flags & kRenderCommandExecuteNoRestore) == 0)
            RestoreState();
    }

private:
    // Reading: every read lies within a payload whose size was checked against the stream.
    template <class T> T Read(size_t offset) const
    {
        T value;
        // The copy avoids an unaligned access, since the stream guarantees no more than the
        // alignment that Walk applies to a payload. The offset counts bytes from the start of the
        // payload.
        std::memcpy(&value, m_Data + m_Payload + offset, sizeof(T));
        return value;
    }
    int32_t Int(size_t offset) const { return Read<int32_t>(offset); }
    float Float(size_t offset) const { return Read<float>(offset); }
    Matrix4x4f Matrix(size_t offset) const
    {
        Matrix4x4f matrix;
        // 64 bytes are the sixteen 4-byte floats of the matrix.
        std::memcpy(matrix.GetPtr(), m_Data + m_Payload + offset, 64);
        return matrix;
    }

    // Ends the walk: the record at m_Position of m_Kind cannot be run.
    bool Reject(const char* reason)
    {
        char text[512];
        // snprintf cuts the text at the buffer's size, so a long buffer name shortens the message
        // and cannot overrun it. The false result lets a check end with "return Reject(...)".
        snprintf(text, sizeof(text), "RenderingCommandBuffer: command %d at offset %zu %s in %s", m_Kind, m_Position,
                 reason, m_Buffer.m_Name.c_str());
        LogMessageOnce(text, kLogModeError);
        return false;
    }
    bool RejectIndex(const char* table, int32_t index, size_t count)
    {
        char reason[160];
        snprintf(reason, sizeof(reason), "names %s %d of %zu", table, index, count);
        return Reject(reason);
    }
    // An index into a table of `count` entries; -1 is allowed (none) where `optional`.
    bool CheckIndex(const char* table, int32_t index, size_t count, bool optional)
    {
        // The sign is tested before the cast, because a negative index would turn into a huge
        // size_t. With 3 entries, 0 to 2 pass, 3 and -2 fail, and -1 passes only where it is
        // optional.
        if ((optional && index == -1) || (index >= 0 && size_t(index) < count))
            return true;
        return RejectIndex(table, index, count);
    }
    // The checks measure the ID tables, while the handlers index the resolved tables such as
    // m_Materials, m_MaterialSharedData and m_MaterialShaders. The index is only good for those if
    // they are as long as the ID table.
    bool CheckMaterial(int32_t index) { return CheckIndex("material", index, m_Buffer.m_MaterialIDs.size(), false); }
    bool CheckEntry(int32_t index) { return CheckIndex("draw entry", index, m_Buffer.m_DrawEntries.size(), false); }
    bool CheckBlock(int32_t index, bool optional)
    {
        return CheckIndex("property block", index, m_Buffer.m_PropertyBlocks.size(), optional);
    }
    // Texture and render texture indices may be -1, because a reference can name its target by
    // type or by name ID instead of by table entry.
    bool CheckTexture(int32_t index) { return CheckIndex("texture", index, m_Buffer.m_TextureIDs.size(), true); }
    bool CheckRenderTexture(int32_t index)
    {
        return CheckIndex("render texture", index, m_Buffer.m_RenderTextureIDs.size(), true);
    }
    bool CheckRange(const char* what, int32_t value, int32_t low, int32_t high)
    {
        // Both bounds are inclusive.
        if (value >= low && value <= high)
            return true;
        char reason[160];
        snprintf(reason, sizeof(reason), "has %s %d outside %d..%d", what, value, low, high);
        return Reject(reason);
    }
    bool CheckTargetPlacement(int32_t mip, int32_t face, int32_t layer)
    {
        // -1 is accepted for the face and the layer but not for the mip level. The first failure
        // stops the chain, so a record is reported for one field only.
        return CheckRange("mip level", mip, 0, kMaxMipLevel) && CheckRange("cube face", face, -1, kMaxCubeFace) &&
               CheckRange("array layer", layer, -1, 2047);
    }
    // Meant for an index that CheckTexture has passed: it does no upper bound test of its own. The
    // result is null for -1 and can also be null for an entry in the table, so callers test the
    // pointer and not the index.
    Texture* TableTexture(int32_t index) const { return index >= 0 ? m_Buffer.m_Textures[size_t(index)] : nullptr; }
    RenderTexture* TableRenderTexture(int32_t index) const
    {
        return index >= 0 ? m_Buffer.m_RenderTextures[size_t(index)] : nullptr;
    }
    ShaderPropertySheet* Block(int32_t index) const
    {
        return index >= 0 ? m_Buffer.m_PropertyBlocks[size_t(index)] : nullptr;
    }

    void PrepareBuiltinTargets()
    {
        // Cleared first so that targets from an earlier run are not used when there is no render
        // manager or current camera. The slots then stay null, and ResolveRenderTarget reports
        // those that need a target.
        for (RenderTexture*& target : m_Buffer.m_BuiltinTargets)
            target = nullptr;
        RenderManager* manager = GetRenderManager();
        if (Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr)
            for (int type = 0; type < kRenderCommandBuiltinTargetCount; ++type)
                m_Buffer.m_BuiltinTargets[type] = camera->GetBuiltinRenderTexture(type);
    }

    void BuildEntryNodes()
    {
        const size_t count = m_Buffer.m_DrawEntries.size();
        // One slot for each draw entry, with -1 for an entry that has no node. Draw records hold
        // an entry index, which leads through this table to the node's index in the queue.
        m_Buffer.m_EntryNodes.resize_initialized(count, -1);
        if (count == 0)
            return;
        // Asks for room for the nodes already in the queue plus one for each entry: 10 nodes and 4
        // entries ask for 14.
        m_Queue.ReserveNodes(m_Queue.GetNodeCount() + int32_t(count));
        for (size_t i = 0; i < count; ++i)
            m_Buffer.m_EntryNodes[i] = BuildEntryNode(m_Buffer.m_DrawEntries[i]);
    }

    // Every -1 here means that the entry draws nothing. Records that name it are then skipped, and
    // the walk goes on.
    int32_t BuildEntryNode(const RenderCommandDrawEntry& entry)
    {
        // No record is being walked yet, so a bad material index cannot be rejected with a kind
        // and offset; the entry simply gets no node.
        const bool hasMaterial = entry.materialIndex >= 0 && size_t(entry.materialIndex) < m_Buffer.m_Materials.size();
        Material* material = hasMaterial ? m_Buffer.m_Materials[size_t(entry.materialIndex)] : nullptr;
        if (material == nullptr)
            return -1;
        // An instance ID of 0 means none. The renderer is tried first, so the mesh is used only
        // when the ID gives no Renderer.
        Object* rendererObject =
            entry.rendererInstanceID != 0 ? Object::IDToPointer(entry.rendererInstanceID) : nullptr;
        if (Renderer* renderer = dynamic_object_cast<Renderer>(rendererObject))
        {
            // The transform is brought up to date before flattening, because DrawRenderer later
            // hands the world matrix kept in the node to the device.
            renderer->UpdateTransformInfoIfDirty();
            renderer->PrepareForCurrentCamera();
            return renderer->FlattenToRenderNode(m_Queue, 0.0f);
        }
        Mesh* mesh =
            entry.meshInstanceID != 0 ? dynamic_object_cast<Mesh>(Object::IDToPointer(entry.meshInstanceID)) : nullptr;
        if (mesh == nullptr)
            return -1;
        // Tested once for the entry, before a node exists, so that a material without instancing
        // variants is reported here and its draw records find -1.
        if ((entry.flags & RenderCommandDrawEntry::kFlagInstanced) != 0 && !material->GetEnableInstancingVariants())
        {
            char text[512];
            snprintf(text, sizeof(text),
                     "CommandBuffer: material '%s' cannot be used with DrawMeshInstanced because it doesn't enable "
                     "instancing.",
                     material->GetName());
            LogMessageOnce(text, kLogModeError, material->GetInstanceID());
            return -1;
        }
        return AddMeshDrawNode(m_Queue, *mesh);
    }

    void SaveState()
    {
        m_Device.GetUserDepthBias(m_SavedDepthBias, m_SavedSlopeBias);
        m_SavedView = m_Device.GetViewMatrix();
        m_SavedWorld = m_Device.GetWorldMatrix();
        m_SavedProjection = m_Device.GetProjectionMatrix();
        m_SavedColorCount = m_Device.GetActiveRenderSurfaces(m_SavedColors, &m_SavedDepth);
        // The saved arrays hold kRenderCommandMaxColorTargets entries, so a count outside that
        // range is treated as no colour targets and never used as a loop bound.
        if (m_SavedColorCount < 0 || m_SavedColorCount > kRenderCommandMaxColorTargets)
            m_SavedColorCount = 0;
        // ActivateSurfaces takes textures alongside the surfaces, so the texture behind each saved
        // surface is looked up now for RestoreState.
        for (int i = 0; i < m_SavedColorCount; ++i)
            m_SavedTextures[i] = RenderTexture::FindBySurface(m_SavedColors[i]);
        m_SavedCubeFace = m_Device.GetBuiltinState().cubeFace;
        m_TargetsChanged = false;
        m_ShadowMap = nullptr;
    }

    void RestoreState()
    {
        if (m_ShadowMap != nullptr)
        {
            m_ShadowMap->SetShadowSamplingMode(0);
            m_ShadowMap->SetFilterMode(m_ShadowMapFilter);
        }
        // The targets are bound again only if a record has changed them, which spares an untouched
        // run the rebinding. The cube face is the saved one; the other placement arguments are 0.
        if (m_TargetsChanged)
            RenderTexture::ActivateSurfaces(m_SavedColorCount, m_SavedColors, m_SavedDepth, m_SavedTextures, 0,
                                            m_SavedCubeFace, 0, 0);
        m_Device.SetUserDepthBias(m_SavedDepthBias, m_SavedSlopeBias);
        m_Device.SetProjectionMatrix(m_SavedProjection);
        m_Device.SetViewMatrix(m_SavedView);
        m_Device.SetWorldMatrix(m_SavedWorld);
    }

    // The size of the record's payload at m_Payload, checked against the stream; false (reported)
    // when the record does not fit.
    bool MeasurePayload(size_t& bytes)
    {
        size_t elementSize = 0;
        const size_t head = RenderCommandPayloadSize(m_Kind, elementSize);
        // The first test guards the subtraction: aligning the payload can move it past the end,
        // and size_t would then wrap. With a 12-byte stream and a payload at 16, m_Size -
        // m_Payload would be huge instead of negative.
        if (m_Payload > m_Size || m_Size - m_Payload < head)
            return Reject("runs past the end of the stream");
        bytes = head;
        // Kinds without a trailing array have an element size of 0. Returning here also keeps the
        // division below from dividing by zero.
        if (elementSize == 0)
            return true;
        // Read only after the fixed part is known to fit, since the count lies in that part.
        const int32_t count = Int(RenderCommandCountOffset(m_Kind));
        const size_t left = m_Size - m_Payload - head;
        // Dividing the space left avoids the overflow that multiplying an unchecked count could
        // cause. With 40 bytes left and 16-byte elements, 40 / 16 is 2, so a count of 3 is
        // rejected. A negative count is caught before the cast.
        if (count < 0 || size_t(count) > left / elementSize)
        {
            char reason[160];
            snprintf(reason, sizeof(reason), "has a count of %d beyond the %zu bytes left", count, left);
            return Reject(reason);
        }
        bytes += size_t(count) * elementSize;
        return true;
    }

    void Walk()
    {
        m_Data = m_Buffer.m_Stream.data();
        m_Size = m_Buffer.m_Stream.size();
        int32_t previous = kFirstPreviousKind;
        m_Position = 0;
        while (m_Position < m_Size)
        {
            // If the stream ends inside the next kind field, there is no new kind to report, so
            // the message names the record before it.
            m_Kind = previous;
            if (m_Size - m_Position < sizeof(int32_t))
            {
                Reject("is followed by a record that runs past the end of the stream");
                return;
            }
            std::memcpy(&m_Kind, m_Data + m_Position, sizeof(int32_t));
            // The kind is checked before anything uses it, because the alignment, the payload size
            // and the dispatch all depend on it.
            if (m_Kind < 0 || m_Kind >= kRenderCommandKindCount)
            {
                char text[512];
                snprintf(text, sizeof(text), "Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s",
                         m_Kind, previous, m_Buffer.m_Name.c_str());
                LogMessageOnce(text, kLogModeError);
                return;
            }
            // The payload follows the 4-byte kind, aligned to 8 for kinds that carry addresses and
            // to 4 for the rest. For a record at 8 it starts at 12, or at 16 for an address kind.
            m_Payload = AlignRenderCommandOffset(m_Position + 4, IsAddressRenderCommand(m_Kind) ? 8 : 4);
            size_t bytes = 0;
            // The payload is measured before the handler runs, which is what lets handlers read
            // their fields without testing the stream's size again.
            if (!MeasurePayload(bytes) || !Dispatch())
                return;
            previous = m_Kind;
            // The next record starts on a 4-byte boundary: a payload of 5 bytes at offset 4 ends
            // at 9, so the walk goes on at 12. Rounding up may pass the end of the stream, which
            // also ends the loop.
            m_Position = AlignRenderCommandOffset(m_Payload + bytes, 4);
        }
    }

    bool Dispatch()
    {
        // The numbers given to Int, Float and Read in the cases and handlers are byte offsets in
        // the payload. They have to agree with the layout that the stream's writer uses and with
        // RenderCommandPayloadSize.
        switch (m_Kind)
        {
        case kRenderCommandDrawRenderer:
            return DrawRenderer();
        case kRenderCommandDrawMesh:
            return DrawMesh();
        case kRenderCommandDrawProcedural:
        case kRenderCommandDrawProceduralIndirect:
            return DrawProcedural(m_Kind == kRenderCommandDrawProceduralIndirect);
        case kRenderCommandDrawMeshInstanced:
            return DrawMeshInstanced(false);
        case kRenderCommandDrawMeshInstancedIndirect:
            return DrawMeshInstanced(true);
        case kRenderCommandSetComputeValueParam:
        case kRenderCommandSetComputeTextureParam:
        case kRenderCommandSetComputeBufferParam:
        case kRenderCommandDispatchCompute:
            return ComputeCommand();
        case kRenderCommandSetRenderTarget:
            return SetRenderTarget();
        case kRenderCommandSetRenderTargetMulti:
            return SetRenderTargetMulti();
        case kRenderCommandSetRandomWriteTarget:
            return SetRandomWriteTarget();
        case kRenderCommandClearRandomWriteTargets:
            m_Device.ClearRandomWriteTargets();
            return true;
        case kRenderCommandSetViewport:
            m_Device.SetViewport(RectInt(Int(0), Int(4), Int(8), Int(12)));
            return true;
        case kRenderCommandCopyTexture:
            return CopyTextureCommand();
        case kRenderCommandBlit:
            return Blit();
        case kRenderCommandClearRenderTarget:
            m_Device.Clear(uint32_t(Int(16)), ColorRGBA(Float(0), Float(4), Float(8), Float(12)), Float(20),
                           uint32_t(Int(24)));
            return true;
        case kRenderCommandGetTempRT:
            return GetTempRT();
        case kRenderCommandReleaseTempRT:
            return ReleaseTempRT();
        case kRenderCommandSetGlobalFloat:
            m_Context.GetProperties().SetFloat(Int(0), 0, Float(4));
            return true;
        case kRenderCommandSetGlobalVector:
            return SetGlobalVector();
        case kRenderCommandSetGlobalMatrix:
            return SetGlobalMatrix();
        case kRenderCommandSetGlobalTexture:
            return SetGlobalTexture();
        case kRenderCommandSetGlobalBuffer:
            m_Context.GetProperties().SetBuffer(Int(0), uint32_t(Int(4)), 0);
            return true;
        case kRenderCommandSetGlobalFloatArray:
            return SetGlobalArray(kShaderPropFloat);
        case kRenderCommandSetGlobalVectorArray:
            return SetGlobalArray(kShaderPropVector);
        case kRenderCommandSetGlobalMatrixArray:
            return SetGlobalArray(kShaderPropMatrix);
        case kRenderCommandSetKeyword:
            return SetKeyword();
        case kRenderCommandSetViewProjectionMatrices:
            return SetViewProjectionMatrices();
        case kRenderCommandSetDepthBias:
            m_Device.SetUserDepthBias(Float(0), Float(4));
            return true;
        case kRenderCommandSetShadowSamplingMode:
            return SetShadowSamplingMode();
        // Kinds without a case of their own land here, so a newly added kind is not run until it
        // gets a case.
        default:
            return AddressCommand();
        }
    }

    // Selected passes of the material at `materialIndex` are applied in turn and `draw` runs with
    // the vertex channels of each; an invalid pass is reported once and draws nothing.
    template <class Draw> void ForEachPass(int32_t materialIndex, int32_t pass, int drawName, Draw&& draw)
    {
        // The caller has to pass materialIndex through CheckMaterial first; it is used here
        // without another check.
        SharedMaterialData* data = m_Buffer.m_MaterialSharedData[size_t(materialIndex)];
        Shader* shader = m_Buffer.m_MaterialShaders[size_t(materialIndex)];
        const RuntimeSubShader* subShader = ActiveSubShader(shader);
        // A material that is gone, or a shader with no usable sub-shader, draws nothing and
        // reports nothing.
        if (data == nullptr || subShader == nullptr)
            return;
        const int count = subShader->GetPassCount();
        int first = 0, last = count;
        // -1 selects every pass. With 3 passes, -1 runs 0, 1 and 2, pass 1 runs only 1, and pass 3
        // is reported.
        if (pass != -1)
        {
            if (pass < 0 || pass >= count)
            {
                char text[160];
                snprintf(text, sizeof(text), "RenderingCommandBuffer: invalid pass index %i in %s", pass,
                         kDrawNames[drawName]);
                LogMessageOnce(text, kLogModeError);
                return;
            }
            first = pass;
            last = pass + 1;
        }
        for (int p = first; p < last; ++p)
        {
            // The pass is applied before draw runs, so whatever draw sets on the device comes on
            // top of it. A result of -1 means that the pass gave no vertex channels to draw with,
            // and it is skipped.
            const int channels = Material::SetPassWithSharedData(*data, m_Context, shader, *subShader->GetPass(p),
                                                                 nullptr, nullptr, nullptr);
            if (channels != -1)
                draw(channels);
        }
    }

    bool DrawRenderer()
    {
        const int32_t materialIndex = Int(0);
        const uint32_t word = uint32_t(Int(4));
        const int32_t entry = Int(8);
        if (!CheckMaterial(materialIndex) || !CheckEntry(entry))
            return false;
        const int32_t nodeIndex = m_Buffer.m_EntryNodes[size_t(entry)];
        // The index was valid but the entry has no node, so the record is passed over and does not
        // end the walk.
        if (nodeIndex < 0)
            return true;
        const RenderNode& node = m_Queue.GetNode(nodeIndex);
        // One word packs two 16-bit fields: the sub-mesh in the low half, read as signed, and the
        // pass in the high half. 0x00020001 means sub-mesh 1 and pass 2.
        int32_t subMesh = int16_t(word & 0xFFFFu);
        const int32_t passField = int32_t(word >> 16);
        // The pass field is unsigned, so "all passes" has a value of its own, which is turned into
        // the -1 that ForEachPass expects.
        const int32_t pass = passField == kRenderCommandAllPasses16 ? -1 : passField;
        // A sub-mesh past the end becomes the node's last one, and then the node's own start is
        // added. With 3 sub-meshes starting at 4, a request for 7 becomes 2 and then 6. A count of
        // 0 means no limit is applied.
        if (node.m_SubMeshCount != 0 && subMesh >= int32_t(node.m_SubMeshCount))
            subMesh = int32_t(node.m_SubMeshCount) - 1;
        subMesh += node.m_SubMeshStart;
        if (node.m_DrawCallback == nullptr)
            return true;
        SetWorldMatrixAndType(node.m_WorldMatrix, node.m_TransformType);
        ForEachPass(materialIndex, pass, 0,
                    [&](int channels) { node.m_DrawCallback(m_Queue, uint32_t(nodeIndex), channels, subMesh); });
        return true;
    }

    // The node of an entry when it draws from mesh data, else -1.
    int32_t MeshNode(int32_t entry) const
    {
        const int32_t nodeIndex = m_Buffer.m_EntryNodes[size_t(entry)];
        // Comparing the callback shows what kind of data the node holds. An entry made from a
        // renderer passes as well if its node draws through DrawMeshRenderNode.
        if (nodeIndex < 0 || m_Queue.GetNode(nodeIndex).m_DrawCallback != &DrawMeshRenderNode)
            return -1;
        return nodeIndex;
    }

    bool DrawMesh()
    {
        const int32_t materialIndex = Int(64);
        // The sub-mesh is unsigned, but the pass is signed so that it can hold -1 for all passes.
        const int32_t subMesh = Read<uint16_t>(68);
        const int32_t pass = Read<int16_t>(70);
        const int32_t block = Int(72);
        const int32_t entry = Int(76);
        if (!CheckMaterial(materialIndex) || !CheckBlock(block, true) || !CheckEntry(entry))
            return false;
        const int32_t nodeIndex = MeshNode(entry);
        if (nodeIndex < 0)
            return true;
        const Matrix4x4f world = Matrix(0);
        // The matrix comes from the record and not from the node, so its transform type has to be
        // worked out here; DrawRenderer can take both from the node.
        SetWorldMatrixAndType(world, int(ComputeTransformType(world, 1e-5f)));
        ShaderPropertySheet* properties = Block(block);
        ForEachPass(materialIndex, pass, 1,
                    [&](int channels)
                    {
                        // The block is set inside the callback, after the pass has been applied
                        // and right before the draw, and again for each pass.
                        if (properties != nullptr)
                            m_Device.SetShaderPropertiesShared(*properties);
                        DrawMeshRenderNode(m_Queue, uint32_t(nodeIndex), channels, subMesh);
                    });
        return true;
    }

    bool DrawProcedural(bool indirect)
    {
        const int32_t materialIndex = Int(64);
        const int32_t pass = Int(68);
        const int32_t topology = Int(72);
        const int32_t block = Int(84);
        if (!CheckMaterial(materialIndex) || !CheckBlock(block, true) ||
            !CheckRange("topology", topology, kPrimitiveTriangles, kPrimitivePoints))
            return false;
        if (m_Buffer.m_MaterialSharedData[size_t(materialIndex)] == nullptr)
            return true;
        // The fields at 76 and 80 are vertex and instance counts only in the direct form. In the
        // indirect form they are a buffer ID and an argument offset, so the limits do not apply to
        // them.
        if (!indirect &&
            (!CheckRange("vertex count", Int(76), 0, 1 << 24) || !CheckRange("instance count", Int(80), 0, 1 << 24)))
            return false;
        SetWorldMatrixAndType(Matrix(0), 1);
        ShaderPropertySheet* properties = Block(block);
        // The callback ignores the channels, since no vertex streams are bound for a draw without
        // a mesh.
        ForEachPass(materialIndex, pass, indirect ? 3 : 2,
                    [&](int)
                    {
                        if (properties != nullptr)
                            m_Device.SetShaderPropertiesShared(*properties);
                        if (indirect)
                            m_Device.DrawNullGeometryIndirect(GfxPrimitiveType(topology), ComputeBufferID(Int(76)),
                                                              uint32_t(Int(80)));
                        else
                            m_Device.DrawNullGeometry(GfxPrimitiveType(topology), Int(76), Int(80));
                    });
        return true;
    }

    bool DrawMeshInstanced(bool indirect)
    {
        const int32_t materialIndex = Int(0);
        const int32_t subMesh = Read<uint16_t>(4);
        const int32_t pass = Read<int16_t>(6);
        // The indirect form has a buffer ID and an argument offset at 8 and 12, which moves the
        // block and the entry to 16 and 20.
        const int32_t block = Int(indirect ? 16 : 8);
        const int32_t entry = Int(indirect ? 20 : 12);
        // The property block may be -1 only in the indirect form; the direct form has to name one.
        if (!CheckMaterial(materialIndex) || !CheckBlock(block, indirect) || !CheckEntry(entry))
            return false;
        const int32_t nodeIndex = MeshNode(entry);
        if (nodeIndex < 0)
            return true;
        const int keyword = indirect ? kKeywordProceduralInstancing : kKeywordInstancing;
        // The whole set is copied and put back after the passes, so a keyword that an earlier
        // SetKeyword record had already turned on stays on. Just disabling it afterwards would
        // lose that.
        const ShaderKeywordSet saved = m_Context.keywords;
        m_Context.keywords.Enable(keyword);
        ShaderPropertySheet* properties = Block(block);
        // The cast relies on MeshNode: a node with DrawMeshRenderNode as its callback carries a
        // MeshDrawData, as AddMeshDrawNode sets up.
        const MeshDrawData* data = static_cast<const MeshDrawData*>(m_Queue.GetNode(nodeIndex).m_CustomData);
        ForEachPass(materialIndex, pass, indirect ? 5 : 4,
                    [&](int channels)
                    {
                        MeshDrawBuffers buffers;
                        MeshDrawRange range;
                        // The buffers depend on the channels that the pass asks for, so they are
                        // looked up again for each pass. A sub-mesh without a range for them is
                        // left out.
                        if (data == nullptr || !MeshDrawData::GetSubMeshDrawRange(*data, uint32_t(channels), subMesh,
                                                                                  buffers, range, false))
                            return;
                        if (properties != nullptr)
                            m_Device.SetShaderPropertiesShared(*properties);
                        if (indirect)
                            m_Device.DrawBuffersIndirect(buffers.indexBuffer, buffers.streams, buffers.streamCount,
                                                         GfxPrimitiveType(range.topology), buffers.declaration,
                                                         ComputeBufferID(Int(8)), uint32_t(Int(12)));
                        // Instances drawn directly need the pass's instancing layout, which this
                        // executor does not build: only the indirect form draws here.
                    });
        m_Context.keywords = saved;
        return true;
    }

    bool ComputeCommand()
    {
        // Compute shaders are not objects that an instance ID can name here: the records are
        // checked for size and passed over.
        return true;
    }

    // Records that carry addresses (callbacks, buffers, markers): a stream is data, so an address
    // in it is never followed. Markers have no effect anyway.
    bool AddressCommand()
    {
        // The false from Reject is dropped on purpose here: the record's size is known, so it can
        // be reported and stepped over, and the walk goes on with the next one.
        if (m_Kind != kRenderCommandBeginMarker && m_Kind != kRenderCommandEndMarker)
            Reject("carries an address and is not run");
        return true;
    }

    // The target a reference names; false when a built-in or temporary target is missing
    // (reported once). `texture` comes in as the table's entry.
    bool ResolveRenderTarget(int32_t type, int32_t nameID, const char* label, RenderTexture*& texture)
    {
        // The type is looked at first, then the name ID, and only if neither names a target does
        // the table's entry stand.
        if (type == kRenderCommandTargetActive)
        {
            texture = GetRenderTextureFromSurface(0);
            return true;
        }
        if (type >= kRenderCommandTargetCameraCurrent && type < kRenderCommandBuiltinTargetCount)
        {
            texture = m_Buffer.m_BuiltinTargets[type];
            // A null texture is a valid answer for the current camera's target, and
            // SetRenderTargetMulti turns it into the back buffer. For the other built-in types
            // null means missing.
            if (texture != nullptr || type == kRenderCommandTargetCameraCurrent)
                return true;
            char text[512];
            snprintf(text, sizeof(text),
                     "CommandBuffer: built-in render texture type %i not found while executing %s (%s)", type,
                     m_Buffer.m_Name.c_str(), label);
            LogMessageOnce(text, kLogModeWarning);
            return false;
        }
        // Without a name the reference is the table's entry that the caller put into texture,
        // which may be null.
        if (nameID == -1)
            return true;
        const RenderCommandTempRT* pair = m_Buffer.FindTempRTPair(nameID);
        if (pair != nullptr && pair->texture != nullptr)
        {
            texture = pair->texture;
            return true;
        }
        // Cleared so that a caller that carries on after the failure does not use the table's
        // entry in place of the temporary that was asked for.
        texture = nullptr;
        char text[512];
        snprintf(text, sizeof(text), "CommandBuffer: temporary render texture %s not found while executing %s (%s)",
                 PropertyNameText(nameID), m_Buffer.m_Name.c_str(), label);
        LogMessageOnce(text, kLogModeWarning);
        return false;
    }

    bool SetRenderTarget()
    {
        const int32_t index = Int(0);
        // All fields are checked before the target is looked up, so a rejected record leaves the
        // current target bound.
        if (!CheckRenderTexture(index) || !CheckTargetPlacement(Int(12), Int(16), Int(20)))
            return false;
        RenderTexture* texture = TableRenderTexture(index);
        // A missing target has been reported already, so the record is skipped and the old target
        // stays. Returning false would stop the whole buffer.
        if (!ResolveRenderTarget(Int(4), Int(8), "SetRenderTarget", texture))
            return true;
        RenderTexture::ActivateAsTarget(texture, Int(12), Int(16), Int(20));
        m_TargetsChanged = true;
        return true;
    }

    bool SetRenderTargetMulti()
    {
        const int32_t count = Int(0);
        // Checked before the loops, because the count bounds both the reads from the payload and
        // the writes to the local arrays.
        if (count < 0 || count > kRenderCommandMaxColorTargets)
        {
            char reason[160];
            snprintf(reason, sizeof(reason), "asks for %d colour targets (at most %d)", count,
                     kRenderCommandMaxColorTargets);
            return Reject(reason);
        }
        for (int i = 0; i < count; ++i)
            if (!CheckRenderTexture(Int(4 + 4 * size_t(i))))
                return false;
        if (!CheckRenderTexture(Int(100)) || !CheckTargetPlacement(Int(112), Int(116), Int(120)))
            return false;
        // The payload keeps separate arrays for the table indices from 4, the types from 36 and
        // the name IDs from 68. For colour target 2 they are read at 12, 44 and 76.
        RenderSurfaceHandle colors[kRenderCommandMaxColorTargets] = {};
        RenderTexture* textures[kRenderCommandMaxColorTargets] = {};
        bool found = true;
        for (int i = 0; i < count; ++i)
        {
            RenderTexture* texture = TableRenderTexture(Int(4 + 4 * size_t(i)));
            // The &= evaluates each call, so every missing target of the record is reported and
            // not just the first.
            found &= ResolveRenderTarget(Int(36 + 4 * size_t(i)), Int(68 + 4 * size_t(i)),
                                         "SetRenderTarget color buffer", texture);
            texture = RenderTexture::ValidateTarget(texture);
            textures[i] = texture;
            // A null texture stands for the back buffer, so its colour surface is used; the depth
            // target below follows the same rule.
            colors[i] = texture != nullptr ? texture->GetColorSurfaceHandle() : m_Device.GetBackBufferColorSurface();
        }
        RenderTexture* depthTexture = TableRenderTexture(Int(100));
        found &= ResolveRenderTarget(Int(104), Int(108), "SetRenderTarget depth buffer", depthTexture);
        depthTexture = RenderTexture::ValidateTarget(depthTexture);
        const RenderSurfaceHandle depth =
            depthTexture != nullptr ? depthTexture->GetDepthSurfaceHandle() : m_Device.GetBackBufferDepthSurface();
        // The targets are bound together or not at all: one missing target leaves the previous set
        // in place.
        if (found)
        {
            RenderTexture::ActivateSurfaces(count, colors, depth, textures, Int(112), Int(116), Int(120), 0);
            m_TargetsChanged = true;
        }
        return true;
    }

    bool SetRandomWriteTarget()
    {
        const int32_t slot = Int(0);
        const int32_t index = Int(4);
        if (!CheckRange("slot", slot, 0, kMaxRandomWriteSlots - 1) || !CheckRenderTexture(index))
            return false;
        // 0 is what the slot gets when the record names no texture or the texture lacks the
        // random-write flag. The device call is still made then, so the slot does not keep what an
        // earlier record put there.
        TextureID id = 0;
        if (RenderTexture* texture = TableRenderTexture(index))
        {
            if ((texture->GetDesc().flags & RenderTextureDesc::kFlagRandomWrite) != 0)
                id = texture->GetTextureID();
            else
            {
                char text[512];
                snprintf(text, sizeof(text),
                         "CommandBuffer: RenderTexture '%s' cannot be used with SetRandomWriteTarget because it does "
                         "not have random write enabled",
                         texture->GetName());
                LogMessageOnce(text, kLogModeError);
            }
        }
        m_Device.SetRandomWriteTargetTexture(slot, id);
        return true;
    }

    // A copy side: the texture table's entry, else the reference resolved.
    bool CopySide(size_t offset, const char* label, Texture*& texture)
    {
        // Each side of the copy starts with the same three fields: the table index, then the type
        // at +4 and the name ID at +8. The source begins at 0 and the destination at 36.
        texture = TableTexture(Int(offset));
        if (texture != nullptr)
            return true;
        RenderTexture* target = nullptr;
        if (!ResolveRenderTarget(Int(offset + 4), Int(offset + 8), label, target))
            return false;
        texture = target;
        // Unlike a render target, a copy side cannot be null, so a reference that resolves to
        // nothing makes the caller skip the copy.
        return texture != nullptr;
    }

    bool CopyTextureCommand()
    {
        if (!CheckTexture(Int(0)) || !CheckTexture(Int(36)))
            return false;
        Texture* source = nullptr;
        Texture* destination = nullptr;
        if (!CopySide(0, "Copy source", source) || !CopySide(36, "Copy destination", destination))
            return true;
        // The field at 64 selects how much is copied: 1 the whole texture, 2 one element, 3 one
        // mip of an element and 4 a region. Any other value copies nothing.
        switch (Int(64))
        {
        case 1:
            CopyTexture(source, destination);
            break;
        case 2:
            CopyTextureElement(source, Int(12), destination, Int(48));
            break;
        case 3:
            CopyTextureMip(source, Int(12), Int(16), destination, Int(48), Int(52));
            break;
        case 4:
            CopyTextureRegion(source, Int(12), Int(16), Int(20), Int(24), Int(28), Int(32), destination, Int(48),
                              Int(52), Int(56), Int(60));
            break;
        default:
            break;
        }
        return true;
    }

    bool Blit()
    {
        const int32_t sourceIndex = Int(0);
        const int32_t destinationIndex = Int(12);
        const int32_t materialIndex = Int(24);
        if (!CheckTexture(sourceIndex) || !CheckRenderTexture(destinationIndex) || !CheckMaterial(materialIndex))
            return false;
        Texture* source = TableTexture(sourceIndex);
        // Reached both when the index is -1 and when the table's entry is null; the type and name
        // ID then decide.
        if (source == nullptr)
        {
            RenderTexture* target = nullptr;
            if (Int(4) == kRenderCommandTargetActive)
                target = GetRenderTextureFromSurface(0);
            else if (!ResolveRenderTarget(Int(4), Int(8), "Blit source", target))
                target = nullptr;
            source = target;
        }
        RenderTexture* destination = TableRenderTexture(destinationIndex);
        if (!ResolveRenderTarget(Int(16), Int(20), "Blit destination", destination))
            return true;
        Material* material = m_Buffer.m_Materials[size_t(materialIndex)];
        const SharedMaterialData* data = m_Buffer.m_MaterialSharedData[size_t(materialIndex)];
        // The index is required, but the material behind it may be gone; the blit then runs
        // without one.
        if (material != nullptr && data != nullptr)
        {
            uint32_t flags = kBlitSetTarget;
            // The source is set as the main texture only when the material's properties already
            // return a texture for _MainTex.
            if (source != nullptr && data->properties.GetTexture(GetPropertyNameID("_MainTex")) != nullptr)
                flags |= kBlitSetMainTexture;
            BlitTextureWithMaterial(source, destination, *material, Read<int16_t>(28), flags);
        }
        else
            BlitTexture(source, destination, false);
        // Set for both kinds of blit, so that RestoreState binds the saved targets again.
        m_TargetsChanged = true;
        return true;
    }

    bool GetTempRT()
    {
        RenderTextureDesc desc;
        desc.width = Int(4);
        desc.height = Int(8);
        desc.antiAliasing = Int(12);
        desc.volumeDepth = Int(16);
        desc.colorFormat = Int(20);
        desc.depthFormat = Int(24);
        desc.dimension = Int(28);
        desc.shadowSamplingMode = Int(32);
        desc.stereoUsage = Int(36);
        desc.flags = uint32_t(Int(40));
        desc.memoryless = uint32_t(Int(44));
        // No stereo rendering here: a default stereo usage is always the single-texture one.
        if (Read<uint8_t>(52) != 0)
            desc.stereoUsage = 0;
        // The size comes from the record, so it is limited before the pool is asked for a texture.
        // The fields have to be at least 1, so 0 is rejected too.
        if (!CheckRange("width", desc.width, 1, kMaxTemporarySize) ||
            !CheckRange("height", desc.height, 1, kMaxTemporarySize) ||
            !CheckRange("sample count", desc.antiAliasing, 1, kMaxSampleCount) ||
            !CheckRange("volume depth", desc.volumeDepth, 1, 2048))
            return false;
        TemporaryRenderTexturePool* pool = TryGetTemporaryRenderTexturePool();
        RenderTexture* texture = pool != nullptr ? pool->GetTemporaryFromDescriptor(desc) : nullptr;
        // Without a pool or a texture nothing is recorded under the name, and a later record that
        // uses it gets the warning from ResolveRenderTarget.
        if (texture == nullptr)
            return true;
        texture->SetFilterMode(Int(48));
        // The pair is how later records find the texture by name. It goes into the active list, so
        // with a list from the caller the texture can still be found there after this run.
        m_Buffer.m_ActiveTempRTs->push_back(RenderCommandTempRT{Int(0), texture});
        FastTexturePropertyName name(Int(0));
        // The texture is also set as a global property under the same name ID, so shaders can
        // sample it without a SetGlobalTexture record.
        m_Context.GetProperties().SetTexture(name, texture);
        return true;
    }

    bool ReleaseTempRT()
    {
        RenderCommandTempRTList& pairs = *m_Buffer.m_ActiveTempRTs;
        RenderCommandTempRT* pair = m_Buffer.FindTempRTPairMutable(Int(0));
        // Releasing a name that is not held is harmless and is not reported.
        if (pair == nullptr)
            return true;
        if (TemporaryRenderTexturePool* pool = TryGetTemporaryRenderTexturePool())
            if (pair->texture != nullptr)
                pool->Release(pair->texture);
        *pair = pairs.back();
        // The last pair has been copied over the released one, so dropping the last closes the gap
        // without moving the others. The order of the list is not kept; for [A, B, C], releasing A
        // leaves [C, B].
        pairs.pop_back();
        return true;
    }

    static bool IsBuiltinVector(int32_t nameID)
    {
        // -1 has every bit set, its tag bits included, so it is ruled out before the tag is
        // compared.
        return nameID != -1 && (nameID & kPropertyNameTagMask) == kPropertyNameBuiltinVector;
    }
    static bool IsBuiltinMatrix(int32_t nameID)
    {
        return nameID != -1 && (nameID & kPropertyNameTagMask) == kPropertyNameBuiltinMatrix;
    }

    bool SetGlobalVector()
    {
        const int32_t nameID = Int(0);
        const Vector4f value(Float(4), Float(8), Float(12), Float(16));
        if (!IsBuiltinVector(nameID))
        {
            m_Context.GetProperties().SetVector(nameID, value, 0);
            return true;
        }
        const int32_t index = nameID & kPropertyNameIndexMask;
        // The index comes from the name ID in the stream, so it is tested before it is used to
        // write into the device's fixed array.
        if (index >= kBuiltinVectorCount)
            return RejectIndex("built-in vector", index, kBuiltinVectorCount);
        GfxDeviceState& state = m_Device.GetBuiltinState();
        state.vectors[index] = value;
        // The value is written straight into the state, past any setter, so the dirty mark has to
        // be set along with it.
        state.builtinsDirty = 1;
        return true;
    }

    bool SetGlobalMatrix()
    {
        const int32_t nameID = Int(0);
        const Matrix4x4f value = Matrix(4);
        // Ordinary names go to the context's property sheet and tagged ones to the device's
        // built-in state, in the same way as for vectors.
        if (!IsBuiltinMatrix(nameID))
        {
            m_Context.GetProperties().SetMatrix(nameID, value, 0);
            return true;
        }
        const int32_t index = nameID & kPropertyNameIndexMask;
        if (index >= kBuiltinMatrixCount)
            return RejectIndex("built-in matrix", index, kBuiltinMatrixCount);
        GfxDeviceState& state = m_Device.GetBuiltinState();
        state.matrices[index] = value;
        state.builtinsDirty = 1;
        return true;
    }

    bool SetGlobalTexture()
    {
        const int32_t index = Int(4);
        if (!CheckTexture(index))
            return false;
        Texture* texture = TableTexture(index);
        // A type other than -1 makes the reference win over the table's entry. If the target is
        // missing, the property keeps its old value.
        if (Int(8) != -1)
        {
            RenderTexture* target = nullptr;
            if (!ResolveRenderTarget(Int(8), Int(12), "SetGlobalTexture", target))
                return true;
            texture = target;
        }
        FastTexturePropertyName name(Int(0));
        m_Context.GetProperties().SetTexture(name, texture);
        return true;
    }

    bool SetGlobalArray(ShaderPropertyKind kind)
    {
        // The elements start at 8, after the name ID and the count. They are passed as a pointer
        // into the stream, whose length MeasurePayload has already checked.
        m_Context.GetProperties().SetArray(Int(0), kind, m_Data + m_Payload + 8, Int(4));
        return true;
    }

    bool SetKeyword()
    {
        const int32_t index = Int(0);
        if (!CheckRange("keyword", index, 0, ShaderKeywordSet::kMaxKeywords - 1))
            return false;
        // Changes the context's set for the records that follow; RestoreState does not put
        // keywords back.
        m_Context.keywords.Set(index, Read<uint8_t>(4) != 0);
        return true;
    }

    bool SetViewProjectionMatrices()
    {
        // The two flag bytes follow the two 64-byte matrices, the projection at 0 and the view at
        // 64.
        const bool projectionGiven = Read<uint8_t>(128) != 0;
        const bool viewGiven = Read<uint8_t>(129) != 0;
        if (projectionGiven)
        {
            m_Device.SetProjectionMatrix(Matrix(0));
            if (viewGiven)
                m_Device.SetViewMatrix(Matrix(64));
            else
                m_Device.UpdateViewProjectionMatrix();
        }
        else if (viewGiven)
            m_Device.SetViewMatrix(Matrix(64));
        return true;
    }

    bool SetShadowSamplingMode()
    {
        const int32_t index = Int(0);
        if (!CheckRenderTexture(index))
            return false;
        RenderTexture* texture = TableRenderTexture(index);
        if (!ResolveRenderTarget(Int(4), Int(8), "Shadowmap", texture) || texture == nullptr)
            return true;
        // Textures of another colour format are left alone without a message.
        if (texture->GetDesc().colorFormat != kShadowMapFormat)
            return true;
        const int32_t mode = Int(12);
        texture->SetShadowSamplingMode(mode);
        m_ShadowMapFilter = texture->GetSettings().m_FilterMode;
        if (mode == 1)
            texture->SetFilterMode(0);
        // Remembered so that RestoreState can set the sampling mode back to 0 and put the filter
        // back.
        m_ShadowMap = texture;
        return true;
    }

    RenderingCommandBuffer& m_Buffer;
    PassContext& m_Context;
    RenderNodeQueue& m_Queue;
    GfxDevice& m_Device;
    uint32_t m_Flags;

    // Points into the buffer's own stream, so the stream must not grow or be freed while the walk
    // runs.
    const uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
    size_t m_Position = 0;
    size_t m_Payload = 0;
    int32_t m_Kind = kFirstPreviousKind;

    float m_SavedDepthBias = 0.0f;
    float m_SavedSlopeBias = 0.0f;
    Matrix4x4f m_SavedView;
    Matrix4x4f m_SavedWorld;
    Matrix4x4f m_SavedProjection;
    RenderSurfaceHandle m_SavedColors[kRenderCommandMaxColorTargets] = {};
    RenderSurfaceHandle m_SavedDepth = nullptr;
    // Not owned: these are the textures behind m_SavedColors, kept for binding them again.
    RenderTexture* m_SavedTextures[kRenderCommandMaxColorTargets] = {};
    int m_SavedColorCount = 0;
    int32_t m_SavedCubeFace = -1;
    // Set by SetRenderTarget, SetRenderTargetMulti and Blit; a new handler that binds a target has
    // to set it too, or the saved targets are not bound again.
    bool m_TargetsChanged = false;
    RenderTexture* m_ShadowMap = nullptr;
    int32_t m_ShadowMapFilter = 0;
};

int32_t AddMeshDrawNode(RenderNodeQueue& queue, Mesh& mesh)
{
    // Changed vertex or index data is uploaded before MeshDrawData::Create, so the draw data is
    // made from the current buffers.
    if ((mesh.GetStateFlags() & (Mesh::kVertexDataChanged | Mesh::kIndexDataChanged)) != 0)
        mesh.UpdateGPUBuffers();
    // The memory is taken before the node, so that a failed allocation leaves no half-filled node
    // in the queue.
    void* memory = queue.GetMainThreadScratch().Allocate(int32_t(sizeof(MeshDrawData)));
    if (memory == nullptr)
        return -1;
    const int32_t index = queue.AddNode();
    if (index < 0)
        return -1;
    // Built in place in the queue's scratch memory, so it must not be deleted; the cleanup
    // callback set below releases what it holds.
    MeshDrawData* data = new (memory) MeshDrawData();
    MeshDrawData::Create(*data, mesh, nullptr, 0);
    RenderNode& node = queue.GetNode(index);
    // The data and the draw callback are set together, because MeshNode and DrawMeshInstanced take
    // the callback as proof of what m_CustomData points to.
    node.m_CustomData = data;
    node.m_DrawCallback = &DrawMeshRenderNode;
    node.m_CleanupCallback = &ReleaseMeshRenderNodeData;
    return index;
}

void RenderingCommandBuffer::Execute(RenderingCommandBuffer& buffer, PassContext& context, RenderNodeQueue& queue,
                                     uint32_t flags, RenderCommandTempRTList* temporaries)
{
    // An empty stream returns before any node is built or any state is touched.
    if (buffer.m_Stream.empty())
        return;
    // Set before the run, because GetTempRT and ReleaseTempRT use the list without a null test.
    // Temporaries that no record releases stay in it after the run.
    buffer.m_ActiveTempRTs = temporaries != nullptr ? temporaries : &buffer.m_OwnTempRTs;
    RenderCommandExecution execution(buffer, context, queue, flags);
    execution.Run();
    // A caller's list need not outlive the call: the buffer keeps no pointer to it.
    if (temporaries != nullptr)
        buffer.m_ActiveTempRTs = nullptr;
}
