// Serialized form, index checks, renderer lookup and scene merging of the GI scene mapping.
#include "Runtime/Graphics/Lighting/GI/EnlightenSceneMapping.h"

#include <algorithm>
#include <cstdint>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Serialize/SafeRead/SafeReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/InstanceIDRemapTransfer.h"
#include "Runtime/Serialize/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/IdentifierTransfers.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

// Stores and loads the tables that tie renderers to realtime GI systems and atlases, and keeps
// their cross-references right as scenes are added and removed. Entries refer to each other by
// array index, so appending shifts incoming indices past the entries already held, and removal
// shifts the later ones down. A sorted list of instance IDs finds a renderer's entry; reading,
// appending and removing refresh it, while code that edits the arrays by hand has to call
// RebuildRendererLookup before searching. Scene ranges record the run of systems a scene added,
// from which RemoveSceneRange derives the renderers and atlases to drop.
template <class V> void EnlightenRendererInformation::Transfer(V& transfer)
{
    transfer.Transfer(renderer, "renderer");
    transfer.Transfer(dynamicLightmapSTInSystem, "dynamicLightmapSTInSystem");
    transfer.Transfer(systemId, "systemId");
    transfer.Transfer(instanceHash, "instanceHash");
}

// rendererIndex and rendererSize describe one run in m_Renderers: index 2 with size 2 covers
// entries 2 and 3. atlasIndex points into m_SystemAtlases, whose entries point back through
// firstSystemId, so a change to either array has to shift both fields.
template <class V> void EnlightenSystemInformation::Transfer(V& transfer)
{
    transfer.Transfer(rendererIndex, "rendererIndex");
    transfer.Transfer(rendererSize, "rendererSize");
    transfer.Transfer(atlasIndex, "atlasIndex");
    transfer.Transfer(atlasOffsetX, "atlasOffsetX");
    transfer.Transfer(atlasOffsetY, "atlasOffsetY");
    transfer.Transfer(inputSystemHash, "inputSystemHash");
    transfer.Transfer(radiositySystemHash, "radiositySystemHash");
}

template <class V> void EnlightenSystemAtlasInformation::Transfer(V& transfer)
{
    transfer.Transfer(atlasSize, "atlasSize");
    transfer.Transfer(atlasHash, "atlasHash");
    transfer.Transfer(firstSystemId, "firstSystemId");
}

// The grid covers numChunksInX * numChunksInY consecutive systems from firstSystemId on, row by
// row: 4 x 2 chunks starting at system 1 take systems 1 to 8.
template <class V> void EnlightenTerrainChunksInformation::Transfer(V& transfer)
{
    transfer.Transfer(firstSystemId, "firstSystemId");
    transfer.Transfer(numChunksInX, "numChunksInX");
    transfer.Transfer(numChunksInY, "numChunksInY");
}

// The template bodies live in this source file, so other sources that include just the header can
// link only against the visitor versions instantiated here.
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(EnlightenRendererInformation)
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(EnlightenSystemInformation)
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(EnlightenSystemAtlasInformation)
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(EnlightenTerrainChunksInformation)

EnlightenSceneMapping::EnlightenSceneMapping()
    : m_Renderers(kMemDynamicArray), m_Systems(kMemDynamicArray), m_Probesets(kMemDynamicArray),
      m_SceneSystemRanges(kMemDynamicArray), m_SystemAtlases(kMemDynamicArray), m_TerrainChunks(kMemDynamicArray)
{
}

// Scene ranges and the renderer lookup are not stored. The lookup is derived again after a read,
// and the ranges are set through ResetSceneRanges or AppendSceneMapping.
template <class V> void EnlightenSceneMapping::Transfer(V& transfer)
{
    transfer.Transfer(m_Renderers, "m_Renderers");
    transfer.Transfer(m_Systems, "m_Systems");
    transfer.Transfer(m_Probesets, "m_Probesets");
    transfer.Transfer(m_SystemAtlases, "m_SystemAtlases");
    transfer.Transfer(m_TerrainChunks, "m_TerrainChunks");
    if constexpr (V::IsReading())
        AfterRead();
}

INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(EnlightenSceneMapping)

void EnlightenSceneMapping::AfterRead()
{
    // Every consumer indexes the arrays with these fields unchecked, so stored data is checked once here.
    if (!IndicesAreValid())
    {
        ErrorString("The GI scene mapping holds indices outside its arrays; it is dropped.");
        // The whole mapping goes, not just the bad entry: the arrays refer to each other by
        // position, so taking out one element would make other indices wrong.
        Clear();
    }
    // Runs after a drop too, where it leaves an empty lookup that covers 0 renderers.
    RebuildRendererLookup();
}

void EnlightenSceneMapping::Clear()
{
    m_Renderers.clear();
    m_Systems.clear();
    m_Probesets.clear();
    m_SceneSystemRanges.clear();
    m_SystemAtlases.clear();
    m_TerrainChunks.clear();
    m_RendererLookup.clear();
    // Reset together with the pairs, so that the next append, which starts at renderer 0, finds
    // the count and the array in agreement.
    m_RendererLookupCovers = 0;
}

// Compares in 64 bits, so that neither the unsigned renderer fields nor the sums and products
// below can wrap. Scene ranges are not looked at.
bool EnlightenSceneMapping::IndicesAreValid() const
{
    const int64_t renderers = int64_t(m_Renderers.size());
    const int64_t systems = int64_t(m_Systems.size());
    const int64_t atlases = int64_t(m_SystemAtlases.size());
    for (const EnlightenRendererInformation& r : m_Renderers)
    {
        if (r.systemId < 0 || r.systemId >= systems)
            return false;
    }
    for (const EnlightenSystemInformation& s : m_Systems)
    {
        // In 32 bits, index 0xFFFFFFF0 plus size 32 would wrap to 16 and pass. The fields are
        // unsigned, so no lower bound is needed, and an empty run may start right at the end of
        // the array.
        if (int64_t(s.rendererIndex) + int64_t(s.rendererSize) > renderers)
            return false;
        if (s.atlasIndex < 0 || s.atlasIndex >= atlases)
            return false;
    }
    for (const EnlightenSystemAtlasInformation& a : m_SystemAtlases)
    {
        if (a.firstSystemId < 0 || a.firstSystemId >= systems)
            return false;
    }
    for (const EnlightenTerrainChunksInformation& t : m_TerrainChunks)
    {
        // Negative counts are refused before the product is formed, since two of them multiply to
        // a plausible positive number: -2 * -3 gives 6.
        if (t.firstSystemId < 0 || t.numChunksInX < 0 || t.numChunksInY < 0)
            return false;
        if (int64_t(t.firstSystemId) + int64_t(t.numChunksInX) * int64_t(t.numChunksInY) > systems)
            return false;
    }
    return true;
}

void EnlightenSceneMapping::RebuildRendererLookup()
{
    m_RendererLookup.clear();
    // Zero matches the argument of the merge below, which then treats all renderers as new.
    m_RendererLookupCovers = 0;
    MergeRendererLookup(0);
}

void EnlightenSceneMapping::MergeRendererLookup(size_t firstNew)
{
    // Appending a scene sorts only its own renderers: the pairs already held stay sorted, and merging
    // them in front of the new ones keeps a renderer's earlier entry first, as a full rebuild would.
    if (m_RendererLookupCovers != firstNew)
    {
        // The pairs held do not describe exactly the renderers before firstNew, so they are
        // dropped and the merge starts over from entry 0.
        m_RendererLookup.clear();
        firstNew = 0;
    }
    const auto byID = [](const std::pair<int32_t, int32_t>& a, const std::pair<int32_t, int32_t>& b)
    { return a.first < b.first; };
    const size_t held = m_RendererLookup.size();
    m_RendererLookup.reserve(held + (m_Renderers.size() - firstNew));
    // Pairs are added in ascending entry order; the stable sort relies on this to leave the lower
    // index first among equal IDs.
    for (size_t i = firstNew; i < m_Renderers.size(); ++i)
        m_RendererLookup.emplace_back(m_Renderers[i].renderer.GetInstanceID(), int32_t(i));
    const auto middle = m_RendererLookup.begin() + std::ptrdiff_t(held);
    std::stable_sort(middle, m_RendererLookup.end(), byID);
    // On equal IDs the merge takes the element of the front half first, so an entry held from an
    // earlier scene stays ahead of the appended one.
    std::inplace_merge(m_RendererLookup.begin(), middle, m_RendererLookup.end(), byID);
    // Keeps the first pair of each run of equal IDs: (10, 0), (10, 4), (12, 1) becomes (10, 0),
    // (12, 1).
    m_RendererLookup.erase(std::unique(m_RendererLookup.begin(), m_RendererLookup.end(),
                                       [](const auto& a, const auto& b) { return a.first == b.first; }),
                           m_RendererLookup.end());
    // Counts renderers, not pairs. With duplicates the lookup is shorter than the array, and
    // comparing its size with the next append's start would force a needless rebuild.
    m_RendererLookupCovers = m_Renderers.size();
}

int EnlightenSceneMapping::FindRendererIndex(int32_t instanceID) const
{
    auto it = std::lower_bound(m_RendererLookup.begin(), m_RendererLookup.end(), instanceID,
                               [](const auto& pair, int32_t id) { return pair.first < id; });
    // The search stops at the first ID not below the one asked for, which may be a larger one, so
    // the ID has to be compared before the entry is used.
    return it != m_RendererLookup.end() && it->first == instanceID ? it->second : -1;
}

int FindSceneRange(const dynamic_array<SceneRange>& ranges, int32_t sceneHandle)
{
    for (size_t i = 0; i < ranges.size(); ++i)
    {
        if (ranges[i].sceneHandle == sceneHandle)
            return int(i);
    }
    return -1;
}

void AddSceneRange(dynamic_array<SceneRange>& ranges, int32_t sceneHandle, int32_t firstIndex, int32_t count)
{
    SceneRange range;
    range.sceneHandle = sceneHandle;
    range.firstIndex = firstIndex;
    range.count = count;
    ranges.push_back(range);
}

int EnlightenSceneMapping::FindSceneRange(int32_t sceneHandle) const
{
    // The leading :: is required: inside the class the member of the same name hides the free
    // function.
    return ::FindSceneRange(m_SceneSystemRanges, sceneHandle);
}

// Hands all systems held to one scene, replacing earlier ranges. With no systems the list stays
// empty, whereas AppendSceneMapping adds a range even for a mapping without systems.
void EnlightenSceneMapping::ResetSceneRanges(int32_t sceneHandle)
{
    m_SceneSystemRanges.clear();
    if (!m_Systems.empty())
        AddSceneRange(m_SceneSystemRanges, sceneHandle, 0, int32_t(m_Systems.size()));
}

// Reads the other mapping's arrays only; its scene ranges and lookup are not used. It must be a
// different object, because the loops push into this mapping's arrays while iterating over the
// other's.
void EnlightenSceneMapping::AppendSceneMapping(int32_t sceneHandle, const EnlightenSceneMapping& other)
{
    // The bases are taken before anything is pushed. With 3 systems, 6 renderers and 2 atlases
    // held, an incoming system 1 with rendererIndex 2 and atlasIndex 0 becomes system 4 with
    // rendererIndex 8 and atlasIndex 2.
    const int32_t systemBase = int32_t(m_Systems.size());
    const uint32_t rendererBase = uint32_t(m_Renderers.size());
    const int32_t atlasBase = int32_t(m_SystemAtlases.size());
    AddSceneRange(m_SceneSystemRanges, sceneHandle, systemBase, int32_t(other.m_Systems.size()));

    // Iterates by value, so the index is shifted in a copy and the source mapping stays as it was.
    for (EnlightenRendererInformation renderer : other.m_Renderers)
    {
        renderer.systemId += systemBase;
        m_Renderers.push_back(renderer);
    }
    for (EnlightenSystemInformation system : other.m_Systems)
    {
        system.rendererIndex += rendererBase;
        system.atlasIndex += atlasBase;
        m_Systems.push_back(system);
    }
    for (EnlightenSystemAtlasInformation atlas : other.m_SystemAtlases)
    {
        atlas.firstSystemId += systemBase;
        m_SystemAtlases.push_back(atlas);
    }
    for (EnlightenTerrainChunksInformation terrain : other.m_TerrainChunks)
    {
        terrain.firstSystemId += systemBase;
        m_TerrainChunks.push_back(terrain);
    }
    MergeRendererLookup(rendererBase);
}

// Works out the runs to remove in all three arrays first, then erases, then shifts the indices
// left behind. The order matters: the renderer and atlas runs are read from the systems about to
// be erased, and the later comparisons use positions from before the removal.
LightmapIndexShift EnlightenSceneMapping::RemoveSceneRange(int rangeIndex)
{
    if (rangeIndex < 0 || size_t(rangeIndex) >= m_SceneSystemRanges.size())
        return LightmapIndexShift();
    // Taken before the erase below, which changes the size it is compared with.
    const bool wasLast = size_t(rangeIndex) + 1 == m_SceneSystemRanges.size();
    const SceneRange range = m_SceneSystemRanges[size_t(rangeIndex)];
    m_SceneSystemRanges.erase(m_SceneSystemRanges.begin() + rangeIndex);

    // Ranges are kept consistent with the systems, but a stored mapping with ranges built by hand must
    // not make the removal step outside the arrays.
    const int32_t systemCount = int32_t(m_Systems.size());
    // Example with 5 systems: a range from -2 with count 4 is cut to first 0 and end 2. A negative
    // count gives end equal to first, so no system is removed.
    const int32_t first = std::clamp(range.firstIndex, 0, systemCount);
    const int32_t end =
        std::clamp(int64_t(range.firstIndex) + int64_t(range.count), int64_t(first), int64_t(systemCount));
    const int32_t removedSystems = end - first;

    uint32_t rendererFirst = 0;
    uint32_t rendererEnd = 0;
    int32_t atlasFirst = 0;
    int32_t atlasLast = -1;
    if (removedSystems > 0)
    {
        const uint32_t rendererCount = uint32_t(m_Renderers.size());
        // Takes the renderers as one block from the start of the first system's run to the end of
        // the last one's, which relies on a scene's renderers lying together in system order, as
        // appending leaves them.
        rendererFirst = std::min(m_Systems[size_t(first)].rendererIndex, rendererCount);
        const EnlightenSystemInformation& last = m_Systems[size_t(end - 1)];
        rendererEnd = uint32_t(std::clamp(uint64_t(last.rendererIndex) + last.rendererSize, uint64_t(rendererFirst),
                                          uint64_t(rendererCount)));
        atlasFirst = INT32_MAX;
        for (int32_t i = first; i < end; ++i)
        {
            // The atlases removed span the lowest to the highest index used by the range,
            // including those in between.
            atlasFirst = std::min(atlasFirst, m_Systems[size_t(i)].atlasIndex);
            atlasLast = std::max(atlasLast, m_Systems[size_t(i)].atlasIndex);
        }
        atlasFirst = std::clamp(atlasFirst, 0, int32_t(m_SystemAtlases.size()));
        // The lower bound atlasFirst - 1 makes the count below come out as 0 when no atlas of the
        // range lies inside the array.
        atlasLast = std::clamp(atlasLast, atlasFirst - 1, int32_t(m_SystemAtlases.size()) - 1);
    }
    const uint32_t removedRenderers = rendererEnd - rendererFirst;
    const int32_t removedAtlases = atlasLast - atlasFirst + 1;

    // Empty runs are skipped: an array may have no storage at all, and the block move must not see null.
    if (removedRenderers > 0)
        m_Renderers.erase(m_Renderers.begin() + rendererFirst, m_Renderers.begin() + rendererEnd);
    if (removedSystems > 0)
        m_Systems.erase(m_Systems.begin() + first, m_Systems.begin() + end);
    if (removedAtlases > 0)
        m_SystemAtlases.erase(m_SystemAtlases.begin() + atlasFirst, m_SystemAtlases.begin() + atlasLast + 1);

    for (EnlightenRendererInformation& renderer : m_Renderers)
    {
        // Compares with the old position: after systems 2 and 3 are removed, end is 4 and a
        // systemId of 5 becomes 3.
        if (renderer.systemId >= end)
            renderer.systemId -= removedSystems;
    }
    for (EnlightenSystemInformation& system : m_Systems)
    {
        if (system.rendererIndex >= rendererEnd)
            system.rendererIndex -= removedRenderers;
        // For a range without systems atlasLast is still -1, so all systems enter here, but
        // removedAtlases is 0 and nothing moves.
        if (system.atlasIndex > atlasLast)
            system.atlasIndex -= removedAtlases;
    }
    for (SceneRange& later : m_SceneSystemRanges)
    {
        if (later.firstIndex >= end)
            later.firstIndex -= removedSystems;
    }
    for (EnlightenSystemAtlasInformation& atlas : m_SystemAtlases)
    {
        if (atlas.firstSystemId >= end)
            atlas.firstSystemId -= removedSystems;
    }
    // Walks backwards so that an erase shifts only elements already visited; a forward loop would
    // skip the one that slides into the gap.
    for (size_t i = m_TerrainChunks.size(); i-- > 0;)
    {
        EnlightenTerrainChunksInformation& terrain = m_TerrainChunks[i];
        if (terrain.firstSystemId >= first && terrain.firstSystemId < end)
            m_TerrainChunks.erase(m_TerrainChunks.begin() + i);
        else if (terrain.firstSystemId >= end)
            terrain.firstSystemId -= removedSystems;
    }
    // Entry indices have moved and the first entry of a duplicated renderer may be gone, so the
    // lookup is built afresh instead of merged.
    RebuildRendererLookup();

    if (wasLast || removedAtlases <= 0)
        return LightmapIndexShift();
    LightmapIndexShift shift;
    // When atlases 2 and 3 are removed, the threshold is 4 and the delta -2, so a lightmap index
    // of 5 becomes 3.
    shift.threshold = atlasLast + 1;
    shift.delta = -removedAtlases;
    return shift;
}
