#pragma once
// A recorded list of rendering commands replayed at a camera's or a light's events: a flat byte
// stream (RenderCommandStream.h) whose records name objects through the buffer's tables, resolved
// once per execution. Execution reads the stream checked, turns the draw entries into render
// nodes, and puts the device's matrices, targets and depth bias back afterwards.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Graphics/Lighting/Lights/RenderingCommandBufferList.h"

class Material;
class Mesh;
class PassContext;
class RenderNodeQueue;
class RenderTexture;
class Shader;
class ShaderPropertySheet;
class SharedMaterialData;
class Texture;

// A draw-to-node entry: a renderer, or else a mesh, drawn with a material of the material table.
struct RenderCommandDrawEntry
{
    enum : uint8_t
    {
        kFlagInstanced = 1 << 0,
    };
    int32_t rendererInstanceID = 0;
    int32_t meshInstanceID = 0;
    int32_t materialIndex = -1;
    uint8_t flags = 0;
};

// A temporary target the buffer acquired under a property name.
struct RenderCommandTempRT
{
    int32_t nameID;
    RenderTexture* texture;
};
typedef dynamic_array<RenderCommandTempRT> RenderCommandTempRTList;

// A node that draws the mesh as it is now from its own mesh record in the queue's scratch pages,
// with no material or properties of its own: what a mesh draw entry becomes. -1 when the queue
// has no room.
int32_t AddMeshDrawNode(RenderNodeQueue& queue, Mesh& mesh);

enum : uint32_t
{
    // Leaves matrices, targets and depth bias as the buffer set them.
    kRenderCommandExecuteNoRestore = 1u << 0,
};

enum : int32_t
{
    kRenderCommandBuiltinTargetCount = 20,
    // Built-in target types with a fixed meaning: the active target, the camera's current one.
    kRenderCommandTargetActive = 1,
    kRenderCommandTargetCameraCurrent = 2,
};

class RenderingCommandBuffer final : public CountedCommandBuffer
{
public:
    // Count 1; the last Release destroys the buffer and frees it with the label.
    static RenderingCommandBuffer* Create(MemoryLabel label);
    // A copy of the stream, entries, tables, shared property blocks and name, count 1.
    static RenderingCommandBuffer* CreateCopy(const RenderingCommandBuffer& source, MemoryLabel label);

    void AddRef() override { m_RefCount.fetch_add(1); }
    void Release() override;
    RenderingCommandBuffer* AsCommandBuffer() override { return this; }
    int32_t GetRefCount() const { return m_RefCount.load(); }
    MemoryLabel GetMemoryLabel() const { return m_Label; }

    // What a recorder fills: the stream and the tables its records index.
    dynamic_array<uint8_t>& GetStream() { return m_Stream; }
    const dynamic_array<uint8_t>& GetStream() const { return m_Stream; }
    int32_t AddTexture(int32_t instanceID);
    int32_t AddMaterial(int32_t instanceID);
    int32_t AddRenderTexture(int32_t instanceID);
    // The buffer holds one reference to the block.
    int32_t AddPropertyBlock(ShaderPropertySheet& block);
    int32_t AddDrawEntry(const RenderCommandDrawEntry& entry);
    void SetName(const char* name) { m_Name = name; }
    const core::string& GetName() const { return m_Name; }

    size_t GetTextureCount() const { return m_TextureIDs.size(); }
    size_t GetMaterialCount() const { return m_MaterialIDs.size(); }
    size_t GetRenderTextureCount() const { return m_RenderTextureIDs.size(); }
    size_t GetPropertyBlockCount() const { return m_PropertyBlocks.size(); }
    size_t GetDrawEntryCount() const { return m_DrawEntries.size(); }
    // The render-node index of a draw entry after an execution, -1 for none.
    int32_t GetEntryNode(size_t entry) const { return entry < m_EntryNodes.size() ? m_EntryNodes[entry] : -1; }
    // The targets acquired by GetTempRT and not yet released.
    const RenderCommandTempRTList& GetOwnTempRTs() const { return m_OwnTempRTs; }

    // Empties the stream, the entries and the tables and drops the property blocks.
    void Clear();
    // Gives the acquired temporaries back to the pool and drops what the last execution resolved.
    void ReleaseFrameResources();
    // The first pair of that name among the targets of the execution in progress, else null.
    const RenderCommandTempRT* FindTempRTPair(int32_t nameID) const;

    // Runs the stream. Flags: kRenderCommandExecuteNoRestore. Temporaries: the caller's pair list,
    // else (null) the buffer's own.
    static void Execute(RenderingCommandBuffer& buffer, PassContext& context, RenderNodeQueue& queue, uint32_t flags,
                        RenderCommandTempRTList* temporaries);
    // Every buffer of the event whose mask shares a bit with `mask`, in order.
    static void ExecuteForEvent(const RenderingCommandBufferList& list, int32_t event, int32_t mask,
                                PassContext& context, RenderNodeQueue& queue);

private:
    explicit RenderingCommandBuffer(MemoryLabel label);
    RenderingCommandBuffer(const RenderingCommandBuffer& source, MemoryLabel label);
    ~RenderingCommandBuffer();
    RenderingCommandBuffer& operator=(const RenderingCommandBuffer&) = delete;

    void ResolveTables();
    void ReleaseResolvedTables();
    RenderCommandTempRT* FindTempRTPairMutable(int32_t nameID);

    friend class RenderCommandExecution;
    template <typename T, typename... Args> friend T* EngineNew(MemoryLabel label, Args&&... args);
    template <typename T> friend void EngineDelete(T* object, MemoryLabel label);

    MemoryLabel m_Label;
    std::atomic<int32_t> m_RefCount{1};
    dynamic_array<uint8_t> m_Stream;
    dynamic_array<ShaderPropertySheet*> m_PropertyBlocks;
    // Per execution: one reference per material of the material table (null for a missing one).
    dynamic_array<SharedMaterialData*> m_MaterialSharedData;
    RenderTexture* m_BuiltinTargets[kRenderCommandBuiltinTargetCount] = {};
    RenderCommandTempRTList m_OwnTempRTs;
    RenderCommandTempRTList* m_ActiveTempRTs = nullptr;
    dynamic_array<RenderCommandDrawEntry> m_DrawEntries;
    dynamic_array<int32_t> m_EntryNodes;
    dynamic_array<int32_t> m_TextureIDs;
    dynamic_array<Texture*> m_Textures;
    dynamic_array<int32_t> m_MaterialIDs;
    dynamic_array<Material*> m_Materials;
    dynamic_array<Shader*> m_MaterialShaders;
    dynamic_array<int32_t> m_RenderTextureIDs;
    dynamic_array<RenderTexture*> m_RenderTextures;
    core::string m_Name;
};
