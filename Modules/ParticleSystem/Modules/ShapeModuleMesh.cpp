// The shape module's mesh cache (resolving the mesh, building its triangle, lookup and colour tables,
// holding its geometry around each update) and the placement of new particles on it.
#include <algorithm>
#include <cmath>

#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/Modules/ShapeMeshSampling.h"
#include "Modules/ParticleSystem/Modules/ShapeModule.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Mesh/ColorRGBA32.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinMeshRecord.h"
#include "Runtime/Graphics/Mesh/StripTriangles.h"
#include "Runtime/Graphics/Renderer/MeshRenderer.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"

namespace
{
// Emits particles from a mesh in two stages: a rarely rebuilt cache and a per-update hold on the
// geometry. Resolving turns the stored reference into a mesh pointer and builds the triangle,
// lookup and colour tables from the selected sub-meshes. Each update then acquires, emits and
// releases: acquiring checks the cached mesh against the reference and resolves again on a
// mismatch, and emission does nothing unless the geometry is held. The tables and the colour array
// must describe the same sub-mesh selection, since triangle records carry an ordinal counted
// within it.
const uint32_t kWhite = 0xFFFFFFFFu;
// Shader channels the mesh stores: positions, normals, colours.
const int kPositionChannel = 0, kNormalChannel = 1, kColorChannel = 2;

template <class T> T* Resolve(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_object_cast<T>(Object::IDToPointer(instanceID)) : nullptr;
}

const AABB kZeroBounds(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));

// The sub-meshes the tables cover: all, or the one "m_MeshMaterialIndex" names.
struct SubMeshSelection
{
    size_t first = 0, end = 0;
};

// Returns a half-open range. With three sub-meshes, index 1 gives {1, 2} and index 3 gives {0, 0};
// that empty range leads to an empty triangle table, so nothing is emitted.
SubMeshSelection SelectSubMeshes(const Mesh& mesh, bool useIndex, int32_t index)
{
    const size_t count = mesh.GetSubMeshCount();
    if (!useIndex)
        return {0, count};
    if (index < 0 || size_t(index) >= count)
        return {0, 0};
    return {size_t(index), size_t(index) + 1};
}
} // namespace

ShapeModule::~ShapeModule()
{
    ReleaseMeshData();
}

void ShapeModule::Awake(ParticleSystem& owner, const ParticleSystemSettings& settings)
{
    // The link has to exist before the references are resolved, because resolving adds it to the
    // mesh's users only when it is present.
    m_MeshUserNode.emplace(&owner);
    ResolveMeshReferences();
    ReseedRandom(settings);
}

// Starts from no mesh and zero bounds, so a reference that fails to resolve leaves nothing of the
// previous mesh behind. The table build at the end runs even without a mesh, since that is what
// empties the old tables.
void ShapeModule::ResolveMeshReferences()
{
    m_CachedMesh = nullptr;
    m_MeshBounds = kZeroBounds;
    if (type == kShapeMeshRenderer)
    {
        if (MeshRenderer* renderer = Resolve<MeshRenderer>(m_MeshRenderer.GetInstanceID()))
        {
            m_CachedMesh = Resolve<Mesh>(renderer->GetMeshID());
            m_MeshBounds = renderer->GetLocalAABB();
        }
    }
    else if (type == kShapeSkinnedMeshRenderer)
    {
        // No skinned renderer class exists: the reference resolves to no mesh.
    }
    else
    {
        m_CachedMesh = Resolve<Mesh>(m_Mesh.GetInstanceID());
        // A mesh without sub-meshes has no first bounds to take: zero.
        if (m_CachedMesh != nullptr && m_CachedMesh->GetSubMeshCount() > 0)
            m_MeshBounds = m_CachedMesh->GetSubMesh(0).localAABB;
    }
    if (m_CachedMesh != nullptr)
    {
        if (m_MeshUserNode)
            m_CachedMesh->GetUsers().AddUser(*m_MeshUserNode);
        // The clamp changes the stored index itself. With three sub-meshes, 7 becomes 2 and -4
        // becomes 0. With none, `last` is -1, so an index of 0 or more ends as -1, which selects
        // nothing when the index is in use.
        const int32_t last = int32_t(m_CachedMesh->GetSubMeshCount()) - 1;
        const bool wasNegative = m_MeshMaterialIndex < 0;
        m_MeshMaterialIndex = std::min(m_MeshMaterialIndex, last);
        if (wasNegative)
            m_MeshMaterialIndex = 0;
    }
    BuildTriangleTable();
}

// Works in two passes over the selected sub-meshes: the first checks them and counts triangles so
// the table is sized once, the second fills it. Topology 0 is read as a triangle list and 1 as a
// strip.
void ShapeModule::BuildTriangleTable()
{
    const auto clear = [this]
    {
        m_TriangleTable.clear();
        m_TriangleLookup.clear();
        m_MaterialColors.clear();
        m_TotalTriangleWeight = 0.0f;
    };
    if (m_CachedMesh == nullptr)
        return clear();
    const Mesh& mesh = *m_CachedMesh;
    const SubMeshSelection selected = SelectSubMeshes(mesh, m_UseMeshMaterialIndex, m_MeshMaterialIndex);
    size_t total = 0;
    for (size_t s = selected.first; s < selected.end; ++s)
    {
        const SubMesh& sub = mesh.GetSubMesh(s);
        const uint16_t* indices = mesh.GetSubMeshIndexPointer(s);
        // One unusable sub-mesh rejects the whole mesh, not just its own triangles. The cached
        // pointer is dropped too, so callers must test it again after resolving, and the next
        // acquire tries to resolve once more.
        if (indices == nullptr || (sub.topology != 0 && sub.topology != 1))
        {
            m_CachedMesh = nullptr;
            return clear();
        }
        total += sub.topology == 0 ? sub.indexCount / 3 : CountStripTriangles(indices, sub.indexCount);
    }
    const StrideIterator<Vector3f> positions = mesh.GetChannelIterator<Vector3f>(kPositionChannel);
    // Without float positions there is nothing to measure or emit from.
    if (positions.GetPointer() == nullptr)
        total = 0;
    m_TriangleTable.resize(total);
    m_TotalTriangleWeight = 0.0f;
    dynamic_array<uint16_t> strip(kMemTempAlloc);
    size_t at = 0;
    // Counts from the start of the selection, not of the mesh: when only sub-mesh 2 is selected
    // its ordinal is 0, matching its slot in the colour table.
    uint16_t ordinal = 0;
    for (size_t s = selected.first; s < selected.end && total > 0; ++s, ++ordinal)
    {
        const SubMesh& sub = mesh.GetSubMesh(s);
        const uint16_t* indices = mesh.GetSubMeshIndexPointer(s);
        size_t count = sub.indexCount / 3;
        if (sub.topology == 1)
        {
            // Strips are expanded into a temporary list so that both topologies go through the
            // same record filling. The count here must agree with the one in the first pass, which
            // sized the table.
            strip.resize(3 * CountStripTriangles(indices, sub.indexCount));
            count = StripToTriangles(indices, sub.indexCount, strip.data()) / 3;
            indices = strip.data();
        }
        // Each sub-mesh writes behind the previous one: after a list of 36 indices (12 triangles),
        // the next sub-mesh starts at record 12.
        m_TotalTriangleWeight += FillTriangleRecords(m_TriangleTable.data() + at, positions, indices, count, ordinal);
        at += count;
    }
    m_MaterialColors.resize(selected.end - selected.first);
    // With mesh colours on, the entries are left for UpdateMaterialColors, which runs when the
    // geometry is acquired.
    if (!m_UseMeshColors)
        std::fill(m_MaterialColors.begin(), m_MaterialColors.end(), kWhite);
    // Sorting reorders the records, so it has to come before the lookup is built from them.
    // Placement mode 0 builds no lookup.
    SortTrianglesByWeight(m_TriangleTable);
    if (placementMode != 0)
        BuildTriangleLookup(m_TriangleTable, m_TotalTriangleWeight, m_TriangleLookup);
}

// Runs at every successful acquire, so changes to the renderer's materials show in the next
// emission without rebuilding the triangles.
void ShapeModule::UpdateMaterialColors()
{
    if (!m_UseMeshColors || m_CachedMesh == nullptr)
        return;
    const SubMeshSelection selected = SelectSubMeshes(*m_CachedMesh, m_UseMeshMaterialIndex, m_MeshMaterialIndex);
    // The selection may have changed since the last build: the table follows it.
    m_MaterialColors.resize(selected.end - selected.first);
    Renderer* renderer = nullptr;
    if (type == kShapeMeshRenderer)
        renderer = Resolve<Renderer>(m_MeshRenderer.GetInstanceID());
    // `j` is the sub-mesh and material index, `i` the slot in the table: with only sub-mesh 2
    // selected, material 2 is written to slot 0.
    for (size_t j = selected.first, i = 0; j < selected.end; ++j, ++i)
    {
        Material* material = nullptr;
        if (renderer != nullptr && int32_t(j) < renderer->GetMaterialCount())
            material = Resolve<Material>(renderer->GetMaterialID(int32_t(j)));
        // White is used when there is no renderer at all, as for the plain mesh kind; a renderer
        // with too few materials passes a null material instead.
        m_MaterialColors[i] = renderer != nullptr ? ShapeMaterialColor(material) : kWhite;
    }
}

void ShapeModule::AcquireMeshData(const Matrix4x4f& worldToLocal)
{
    (void)worldToLocal; // for the skinning record, once a skinned renderer exists
    // Geometry that is already held is kept, so a second acquire without a release takes no second
    // reference.
    if (!IsMeshKind() || m_CachedMeshData != nullptr)
        return;
    // The reference is resolved afresh and compared by pointer only; the cached mesh is not
    // dereferenced until this check has passed or the references have been resolved again.
    bool valid = false;
    if (type == kShapeMeshRenderer)
    {
        MeshRenderer* renderer = Resolve<MeshRenderer>(m_MeshRenderer.GetInstanceID());
        valid = renderer != nullptr && Resolve<Mesh>(renderer->GetMeshID()) == m_CachedMesh;
    }
    else if (type == kShapeMesh)
        valid = Resolve<Mesh>(m_Mesh.GetInstanceID()) == m_CachedMesh;
    else
        valid = m_CachedMesh == nullptr;
    // A null cache is resolved again on each acquire, even if the reference also gives null, so a
    // mesh that becomes available later is picked up.
    if (!valid || m_CachedMesh == nullptr)
        ResolveMeshReferences();
    if (m_CachedMesh != nullptr)
    {
        m_CachedMeshData = m_CachedMesh->AcquireSharedData();
        UpdateMaterialColors();
    }
}

void ShapeModule::ReleaseMeshData()
{
    // Clearing each pointer after its release makes repeated calls harmless, which the destructor
    // relies on after a normal update.
    if (m_CachedMeshData != nullptr)
    {
        m_CachedMeshData->Release();
        m_CachedMeshData = nullptr;
    }
    if (m_CachedSkinningData != nullptr)
    {
        SkinMeshRecord::Release(m_CachedSkinningData);
        m_CachedSkinningData = nullptr;
    }
}

void ShapeModule::EmitFromMesh(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                               ParticleBuffer& buffer, const Matrix3x3f& emitterRotation, const Matrix4x4f& shapeMatrix,
                               size_t first, bool wantAxes)
{
    (void)settings;
    (void)state;
    // The held geometry is required as well as the mesh, so this has to run between
    // AcquireMeshData and ReleaseMeshData.
    if (m_CachedMesh == nullptr || m_CachedMeshData == nullptr || m_TriangleTable.empty() || placementMode < 0 ||
        placementMode > 2)
        return;
    const VertexData& vertices = m_CachedMeshData->m_VertexData;
    const ChannelPointer positions = GetChannelIterator(vertices, kPositionChannel, kVertexFormatFloat32, 3);
    if (positions.pointer == nullptr)
        return;
    static const float kZeroNormal[3] = {0.0f, 0.0f, 0.0f};
    static const float kWhiteFloats[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    static const uint8_t kWhiteBytes[4] = {255, 255, 255, 255};
    ShapeMeshVertexSource source;
    source.positions = positions.pointer;
    source.positionStride = positions.stride;
    source.vertexCount = vertices.GetVertexCount();
    const ChannelPointer normals = GetChannelIterator(vertices, kNormalChannel, kVertexFormatFloat32, 3);
    // A stride of 0 makes every vertex read the same zero normal, so the samplers need no separate
    // path for meshes without normals.
    source.normals = normals.pointer != nullptr ? normals.pointer : reinterpret_cast<const uint8_t*>(kZeroNormal);
    source.normalStride = normals.pointer != nullptr ? normals.stride : 0;
    // Taken from the mesh's colour channel even when mesh colours are off, so the white fallback
    // below must be chosen in the same format.
    source.floatColors = vertices.HasChannel(kColorChannel) && vertices.GetChannel(kColorChannel).format == 0;
    const ChannelPointer colors =
        m_UseMeshColors && vertices.HasChannel(kColorChannel)
            ? GetChannelIterator(vertices, kColorChannel,
                                 source.floatColors ? kVertexFormatFloat32 : kVertexFormatColor8, 4)
            : ChannelPointer();
    if (colors.pointer != nullptr)
    {
        source.colors = colors.pointer;
        source.colorStride = colors.stride;
    }
    else
        source.colors = source.floatColors ? reinterpret_cast<const uint8_t*>(kWhiteFloats) : kWhiteBytes;

    ShapeMeshPickTables tables;
    tables.triangles = m_TriangleTable.data();
    tables.triangleCount = m_TriangleTable.size();
    tables.lookup = m_TriangleLookup.data();
    tables.lookupCount = m_TriangleLookup.size();
    tables.totalWeight = m_TotalTriangleWeight;
    tables.materialColors = m_MaterialColors.data();
    tables.materialColorCount = m_MaterialColors.size();

    const size_t count = buffer.GetParticleCount();
    // Sampling works in whole blocks of four. With `first` 8 and `count` 14 the blocks start at 8
    // and 12, and the second one has only two live particles.
    for (size_t block = first; block < count; block += 4)
    {
        ShapeBlock local;
        uint32_t tint[4];
        if (placementMode == 0)
            SampleMeshVertices(source, tables, m_MeshNormalOffset, m_Random, m_CachedSkinningData, local, tint);
        else if (placementMode == 1)
            SampleMeshEdges(source, tables, m_MeshNormalOffset, m_Random, m_CachedSkinningData, local, tint);
        else
            SampleMeshTriangles(source, tables, m_MeshNormalOffset, m_Random, m_CachedSkinningData, local, tint);
        // The sampler and this finish draw from the same generator, so swapping or skipping either
        // call changes the placement of all later particles.
        ApplyShapeEmission(emitterRotation, shapeMatrix, buffer, block, local, m_Random, randomDirectionAmount,
                           sphericalDirectionAmount, randomPositionAmount, alignToDirection, wantAxes);
        // The tint multiplies the colour already in the buffer, so start colours must be set
        // beforehand. The bound on `count` keeps the unused lanes of the last block untouched.
        for (size_t k = 0; k < 4 && block + k < count; ++k)
            buffer.color[block + k] = MultiplyPackedColors(buffer.color[block + k], tint[k]);
    }
}
