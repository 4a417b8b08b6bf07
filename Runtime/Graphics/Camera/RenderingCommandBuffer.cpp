// A command buffer's life: its tables, copies, what one execution resolves and hands back.
#include "Runtime/Graphics/Camera/RenderingCommandBuffer.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Objects/BaseClasses/Object.h"

#include <cstdio>

namespace
{
// Keeps the recorded state of a command buffer as instance IDs and turns those IDs into object
// pointers for an execution. The Add methods return table positions for stream records to name,
// and ResolveTables later fills pointer tables with the same positions. Shared material data,
// property blocks and the buffer itself are reference counted, so each reference taken here has a
// matching release. ReleaseFrameResources drops what an execution acquired, while Clear drops what
// was recorded; the destructor needs both.
template <class T> T* ResolveByID(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_object_cast<T>(Object::IDToPointer(instanceID)) : nullptr;
}

// The index is the size after the push minus one: with three elements already stored, the new one
// gets 3. Equal values are not merged, so adding one ID twice gives two indices.
template <class T> int32_t Append(dynamic_array<T>& array, const T& value)
{
    array.push_back(value);
    return int32_t(array.size() - 1);
}
} // namespace

RenderingCommandBuffer::RenderingCommandBuffer(MemoryLabel label)
    : m_Label(label), m_Stream(label), m_PropertyBlocks(label), m_MaterialSharedData(label), m_OwnTempRTs(label),
      m_DrawEntries(label), m_EntryNodes(label), m_TextureIDs(label), m_Textures(label), m_MaterialIDs(label),
      m_Materials(label), m_MaterialShaders(label), m_RenderTextureIDs(label), m_RenderTextures(label)
{
}

// Only recorded state is copied. Resolved pointers, acquired temporaries and entry nodes start
// empty, and the count starts at 1 whatever the source's count is.
RenderingCommandBuffer::RenderingCommandBuffer(const RenderingCommandBuffer& source, MemoryLabel label)
    : RenderingCommandBuffer(label)
{
    m_Stream.assign(source.m_Stream.begin(), source.m_Stream.end());
    m_DrawEntries.assign(source.m_DrawEntries.begin(), source.m_DrawEntries.end());
    m_TextureIDs.assign(source.m_TextureIDs.begin(), source.m_TextureIDs.end());
    m_MaterialIDs.assign(source.m_MaterialIDs.begin(), source.m_MaterialIDs.end());
    m_RenderTextureIDs.assign(source.m_RenderTextureIDs.begin(), source.m_RenderTextureIDs.end());
    for (ShaderPropertySheet* block : source.m_PropertyBlocks)
    {
        // Both buffers point at the same block, and each one's Clear releases it once, so the copy
        // needs a reference of its own.
        block->Retain();
        m_PropertyBlocks.push_back(block);
    }
    m_Name = source.m_Name;
}

RenderingCommandBuffer::~RenderingCommandBuffer()
{
    // Clear touches neither the acquired temporaries nor the shared material references, so these
    // have to be given back here.
    ReleaseFrameResources();
    Clear();
}

RenderingCommandBuffer* RenderingCommandBuffer::Create(MemoryLabel label)
{
    return EngineNew<RenderingCommandBuffer>(label, label);
}

RenderingCommandBuffer* RenderingCommandBuffer::CreateCopy(const RenderingCommandBuffer& source, MemoryLabel label)
{
    // The first label is for the allocation, the second is stored in the object. They must match,
    // because Release frees with the stored one.
    return EngineNew<RenderingCommandBuffer>(label, source, label);
}

void RenderingCommandBuffer::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means this call dropped the last
    // reference.
    if (m_RefCount.fetch_sub(1) == 1)
    {
        // Copied out first, since m_Label is destroyed along with the object.
        const MemoryLabel label = m_Label;
        EngineDelete(this, label);
    }
}

int32_t RenderingCommandBuffer::AddTexture(int32_t instanceID)
{
    return Append(m_TextureIDs, instanceID);
}

int32_t RenderingCommandBuffer::AddMaterial(int32_t instanceID)
{
    return Append(m_MaterialIDs, instanceID);
}

int32_t RenderingCommandBuffer::AddRenderTexture(int32_t instanceID)
{
    return Append(m_RenderTextureIDs, instanceID);
}

int32_t RenderingCommandBuffer::AddPropertyBlock(ShaderPropertySheet& block)
{
    block.Retain();
    return Append(m_PropertyBlocks, &block);
}

int32_t RenderingCommandBuffer::AddDrawEntry(const RenderCommandDrawEntry& entry)
{
    return Append(m_DrawEntries, entry);
}

void RenderingCommandBuffer::Clear()
{
    m_Stream.clear();
    m_DrawEntries.clear();
    m_TextureIDs.clear();
    m_Textures.clear();
    m_MaterialIDs.clear();
    m_Materials.clear();
    m_RenderTextureIDs.clear();
    m_RenderTextures.clear();
    // The references must be released before the array is emptied, or the pointers to them would
    // be lost.
    for (ShaderPropertySheet* block : m_PropertyBlocks)
        block->Release();
    m_PropertyBlocks.clear();
}

void RenderingCommandBuffer::ReleaseFrameResources()
{
    // Only the buffer's own list goes back to the pool; a list supplied by the caller of Execute
    // is not touched. Without a pool the releases are skipped, and the list is emptied all the
    // same.
    if (TemporaryRenderTexturePool* pool = TryGetTemporaryRenderTexturePool())
    {
        for (const RenderCommandTempRT& pair : m_OwnTempRTs)
            if (pair.texture != nullptr)
                pool->Release(pair.texture);
    }
    m_OwnTempRTs.clear();
    // From here on FindTempRTPair reports an error until a list is active again.
    m_ActiveTempRTs = nullptr;
    ReleaseResolvedTables();
    m_EntryNodes.clear_dealloc();
    m_MaterialShaders.clear_dealloc();
}

// Null has two meanings: no active list, which is also logged, or no pair of that name. The result
// points into the active list itself, so it is valid only while that element stays in place.
const RenderCommandTempRT* RenderingCommandBuffer::FindTempRTPair(int32_t nameID) const
{
    if (m_ActiveTempRTs == nullptr)
    {
        FastPropertyName name;
        name.index = nameID;
        char text[512];
        snprintf(text, sizeof(text),
                 "CommandBuffer %s FindTempRTPair %s called while command buffer is not setup for execution "
                 "(m_ActiveTempRTs is NULL)",
                 m_Name.c_str(), name.GetName());
        ErrorString(text);
        return nullptr;
    }
    for (const RenderCommandTempRT& pair : *m_ActiveTempRTs)
        if (pair.nameID == nameID)
            return &pair;
    return nullptr;
}

RenderCommandTempRT* RenderingCommandBuffer::FindTempRTPairMutable(int32_t nameID)
{
    return const_cast<RenderCommandTempRT*>(FindTempRTPair(nameID));
}

void RenderingCommandBuffer::ResolveTables()
{
    // Drops the shared data references of an earlier resolve first; overwriting those slots would
    // leak them.
    ReleaseResolvedTables();
    m_Textures.resize_initialized(m_TextureIDs.size(), nullptr);
    for (size_t i = 0; i < m_TextureIDs.size(); ++i)
        m_Textures[i] = ResolveByID<Texture>(m_TextureIDs[i]);
    m_RenderTextures.resize_initialized(m_RenderTextureIDs.size(), nullptr);
    for (size_t i = 0; i < m_RenderTextureIDs.size(); ++i)
        m_RenderTextures[i] = ResolveByID<RenderTexture>(m_RenderTextureIDs[i]);
    const size_t materials = m_MaterialIDs.size();
    m_Materials.resize_initialized(materials, nullptr);
    m_MaterialSharedData.resize_initialized(materials, nullptr);
    m_MaterialShaders.resize_initialized(materials, nullptr);
    for (size_t i = 0; i < materials; ++i)
    {
        Material* material = ResolveByID<Material>(m_MaterialIDs[i]);
        m_Materials[i] = material;
        // A missing material keeps its slot, so later indices do not shift: for IDs 7, 0, 9 slot 1
        // holds a null material and 9 stays at index 2.
        if (material == nullptr)
            continue;
        // This reference is held until ReleaseResolvedTables; the material pointer stored above
        // takes none.
        m_MaterialSharedData[i] = material->AcquireSharedMaterialData();
        m_MaterialShaders[i] = material->GetShader();
    }
}

void RenderingCommandBuffer::ReleaseResolvedTables()
{
    for (SharedMaterialData* data : m_MaterialSharedData)
        if (data != nullptr)
            data->Release();
    m_MaterialSharedData.clear_dealloc();
}

void RenderingCommandBuffer::ExecuteForEvent(const RenderingCommandBufferList& list, int32_t event, int32_t mask,
                                             PassContext& context, RenderNodeQueue& queue)
{
    const size_t count = list.GetCount(event);
    for (size_t i = 0; i < count; ++i)
    {
        // One shared bit is enough: with mask 5, a buffer of mask 4 runs and one of mask 2 is
        // skipped.
        if ((list.GetMask(event, i) & mask) == 0)
            continue;
        CountedCommandBuffer* entry = list.Get(event, i);
        // Entries that are null or not command buffers are passed over. Flags of 0 ask for the
        // device state to be restored after each buffer, and the null list makes each one use its
        // own temporaries.
        if (RenderingCommandBuffer* buffer = entry != nullptr ? entry->AsCommandBuffer() : nullptr)
            Execute(*buffer, context, queue, 0, nullptr);
    }
}
