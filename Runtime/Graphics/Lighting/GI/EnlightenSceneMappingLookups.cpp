// What the realtime GI runtime asks of the scene mapping: a renderer's system and rectangle, systems by
// hash, their atlases and the terrain chunk grids.
#include <algorithm>
#include <cstdint>

#include "Runtime/Graphics/Lighting/GI/EnlightenSceneMapping.h"

namespace
{
// Answers read-only questions about the scene mapping by following indices from renderer to system
// to atlas, or from a terrain to its chunk systems. An index is tested against its array before it
// is used, and a failed test yields an empty answer. The test takes a 64-bit index, so a negative
// int stays negative and a large uint32_t stays large instead of turning into a small valid
// position. Renderer searches go through the sorted lookup and need it to be current, while hash
// and terrain searches scan the arrays and return the first match. Returned pointers refer into
// the arrays and do not survive a change to them.
template <class Array> bool IsInside(const Array& array, int64_t index)
{
    return index >= 0 && index < int64_t(array.size());
}
} // namespace

const EnlightenRendererInformation* EnlightenSceneMapping::GetRendererOfSystem(int systemIndex) const
{
    if (!IsInside(m_Systems, systemIndex))
        return nullptr;
    const uint32_t rendererIndex = m_Systems[size_t(systemIndex)].rendererIndex;
    return IsInside(m_Renderers, rendererIndex) ? &m_Renderers[rendererIndex] : nullptr;
}

// The count goes with the pointer from GetRendererOfSystem: together they describe a run that can
// be walked without further checks.
int EnlightenSceneMapping::GetRendererCountOfSystem(int systemIndex) const
{
    if (!IsInside(m_Systems, systemIndex))
        return 0;
    const EnlightenSystemInformation& system = m_Systems[size_t(systemIndex)];
    // Callers walk the renderers from the first on, so a count reaching past the array is cut there.
    const int64_t available = int64_t(m_Renderers.size()) - int64_t(system.rendererIndex);
    // With 6 renderers, a system starting at 4 with size 5 gives 2. A start beyond the array makes
    // the available number negative, which is raised to 0.
    return int(std::max<int64_t>(0, std::min<int64_t>(system.rendererSize, available)));
}

const EnlightenRendererInformation* EnlightenSceneMapping::FindRenderer(int32_t instanceID) const
{
    const int index = FindRendererIndex(instanceID);
    // Covers both the -1 of an unknown ID and an entry index left over from before the array was
    // shortened by hand.
    return IsInside(m_Renderers, index) ? &m_Renderers[size_t(index)] : nullptr;
}

Hash128 EnlightenSceneMapping::GetInputSystemHashOfRenderer(int32_t instanceID) const
{
    const EnlightenRendererInformation* renderer = FindRenderer(instanceID);
    if (renderer == nullptr || !IsInside(m_Systems, renderer->systemId))
        return Hash128();
    return m_Systems[size_t(renderer->systemId)].inputSystemHash;
}

// Replaces the contents of the output. Hashes come in system order, so element i belongs to system
// i, and duplicates are kept.
void EnlightenSceneMapping::GetRadiositySystemHashes(dynamic_array<Hash128>& hashes) const
{
    hashes.clear();
    hashes.reserve(m_Systems.size());
    for (const EnlightenSystemInformation& system : m_Systems)
        hashes.push_back(system.radiositySystemHash);
}

void EnlightenSceneMapping::GetProbesetHashes(dynamic_array<Hash128>& hashes) const
{
    hashes.clear();
    hashes.reserve(m_Probesets.size());
    for (const Hash128& hash : m_Probesets)
        hashes.push_back(hash);
}

// A terrain is recognised by the first renderer of its first system. The outputs are written only
// on success, and each pointer may be null when the caller does not need that value.
bool EnlightenSceneMapping::GetTerrainChunksOfRenderer(int32_t instanceID, int* entryIndex, int* chunksInX,
                                                       int* chunksInY) const
{
    for (size_t i = 0; i < m_TerrainChunks.size(); ++i)
    {
        const EnlightenTerrainChunksInformation& terrain = m_TerrainChunks[i];
        const EnlightenRendererInformation* first = GetRendererOfSystem(terrain.firstSystemId);
        if (first == nullptr || first->renderer.GetInstanceID() != instanceID)
            continue;
        if (entryIndex != nullptr)
            *entryIndex = int(i);
        if (chunksInX != nullptr)
            *chunksInX = terrain.numChunksInX;
        if (chunksInY != nullptr)
            *chunksInY = terrain.numChunksInY;
        return true;
    }
    return false;
}

// Finds the terrain by its renderer as GetTerrainChunksOfRenderer does, then looks for the hash
// among that terrain's chunk systems. lightmapST keeps its old value when the answer is false.
bool EnlightenSceneMapping::GetTerrainChunkLightmapST(Vector4f& lightmapST, int32_t instanceID,
                                                      const Hash128& systemHash) const
{
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        const EnlightenRendererInformation* first = GetRendererOfSystem(terrain.firstSystemId);
        if (first == nullptr || first->renderer.GetInstanceID() != instanceID)
            continue;
        const int32_t nx = terrain.numChunksInX;
        const int32_t ny = terrain.numChunksInY;
        // An empty grid has no chunks, and going on would divide by zero in the rectangle below.
        if (nx <= 0 || ny <= 0)
            continue;
        // Multiplied in 64 bits because two large int32_t counts would overflow. The loop still
        // ends early, as it stops at the end of the systems.
        const int64_t chunks = int64_t(nx) * int64_t(ny);
        for (int64_t j = 0; j < chunks; ++j)
        {
            const int64_t system = int64_t(terrain.firstSystemId) + j;
            // The chunk systems follow the first one; a grid reaching past the systems ends there.
            if (!IsInside(m_Systems, system))
                break;
            if (m_Systems[size_t(system)].inputSystemHash != systemHash)
                continue;
            // Chunks are numbered row by row: in a 4 x 2 grid chunk 5 has column 5 % 4 = 1 and row
            // 5 / 4 = 1, giving scale (0.25, 0.5) and offset (0.25, 0.5).
            lightmapST =
                Vector4f(1.0f / float(nx), 1.0f / float(ny), float(j % nx) / float(nx), float(j / nx) / float(ny));
            return true;
        }
    }
    return false;
}

// Matches only the hash of a terrain's first system; the hash of a later chunk is not found here.
bool EnlightenSceneMapping::FindTerrainChunksOfSystemHash(int* chunksInX, int* chunksInY,
                                                          const Hash128& systemHash) const
{
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        if (!IsInside(m_Systems, terrain.firstSystemId) ||
            m_Systems[size_t(terrain.firstSystemId)].inputSystemHash != systemHash)
            continue;
        if (chunksInX != nullptr)
            *chunksInX = terrain.numChunksInX;
        if (chunksInY != nullptr)
            *chunksInY = terrain.numChunksInY;
        return true;
    }
    return false;
}

int EnlightenSceneMapping::FindSystemIndexByInputHash(const Hash128& systemHash) const
{
    for (size_t i = 0; i < m_Systems.size(); ++i)
    {
        // Where several systems share an input hash, the lowest index is returned.
        if (m_Systems[i].inputSystemHash == systemHash)
            return int(i);
    }
    return -1;
}

const EnlightenSystemInformation* EnlightenSceneMapping::FindSystemByInputHash(const Hash128& systemHash) const
{
    const int index = FindSystemIndexByInputHash(systemHash);
    return index >= 0 ? &m_Systems[size_t(index)] : nullptr;
}

const EnlightenSystemAtlasInformation*
EnlightenSceneMapping::GetAtlasOfSystem(const EnlightenSystemInformation* system) const
{
    if (system == nullptr || !IsInside(m_SystemAtlases, system->atlasIndex))
        return nullptr;
    return &m_SystemAtlases[size_t(system->atlasIndex)];
}

const EnlightenSystemAtlasInformation* EnlightenSceneMapping::GetAtlasOfSystemHash(const Hash128& systemHash) const
{
    // An unknown hash gives a null system, which GetAtlasOfSystem answers with null.
    return GetAtlasOfSystem(FindSystemByInputHash(systemHash));
}

Vector4f ComputeRendererLightmapST(const EnlightenSystemOutput* system, const EnlightenRendererInformation& renderer)
{
    const Vector4f& st = renderer.dynamicLightmapSTInSystem;
    if (system == nullptr || !system->HasAtlasTransform())
        return st;
    const Vector2f scale = system->GetOutputScale();
    const Vector2f offset = system->GetOutputOffset();
    return Vector4f(st.x / scale.x, st.y / scale.y, st.z - offset.x / scale.x * st.x, st.w - offset.y / scale.y * st.y);
}
