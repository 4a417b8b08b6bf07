#pragma once
// The table tying a scene's renderers to its realtime GI systems, system atlases, probe sets and terrain
// chunk systems; kept by the lightmap settings, merged as scenes load and cut back as they unload.
#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Hashing/Hash128.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

struct EnlightenRendererInformation
{
    PPtr<Object> renderer;
    // Scale and offset of the renderer's rectangle inside its system's output.
    Vector4f dynamicLightmapSTInSystem;
    int32_t systemId = 0;
    Hash128 instanceHash;

    static const char* GetTypeString() { return "EnlightenRendererInformation"; }
    template <class V> void Transfer(V& transfer);
};

struct EnlightenSystemInformation
{
    uint32_t rendererIndex = 0;
    uint32_t rendererSize = 0;
    int32_t atlasIndex = 0;
    int32_t atlasOffsetX = 0;
    int32_t atlasOffsetY = 0;
    Hash128 inputSystemHash;
    Hash128 radiositySystemHash;

    static const char* GetTypeString() { return "EnlightenSystemInformation"; }
    template <class V> void Transfer(V& transfer);
};

struct EnlightenSystemAtlasInformation
{
    int32_t atlasSize = 0;
    Hash128 atlasHash;
    int32_t firstSystemId = 0;

    static const char* GetTypeString() { return "EnlightenSystemAtlasInformation"; }
    template <class V> void Transfer(V& transfer);
};

struct EnlightenTerrainChunksInformation
{
    int32_t firstSystemId = 0;
    int32_t numChunksInX = 0;
    int32_t numChunksInY = 0;

    static const char* GetTypeString() { return "EnlightenTerrainChunksInformation"; }
    template <class V> void Transfer(V& transfer);
};

// The run of entries (lightmaps or GI systems) one loaded scene contributed.
struct SceneRange
{
    uint8_t reserved[16] = {};
    int32_t sceneHandle = 0;
    int32_t firstIndex = 0;
    int32_t count = 0;
};

// The first range of the scene in a standalone range list (the lightmap settings' baked lightmaps), or -1.
int FindSceneRange(const dynamic_array<SceneRange>& ranges, int32_t sceneHandle);
void AddSceneRange(dynamic_array<SceneRange>& ranges, int32_t sceneHandle, int32_t firstIndex, int32_t count);

// What the realtime GI kit tells of one system's output: where, if anywhere, its rectangle sits inside
// the atlas. The kit is not part of this player, so only tests implement it.
class EnlightenSystemOutput
{
public:
    virtual ~EnlightenSystemOutput() = default;
    virtual bool HasAtlasTransform() const = 0;
    virtual Vector2f GetOutputScale() const = 0;
    virtual Vector2f GetOutputOffset() const = 0;
};

// How the lightmap indices of the renderers left behind move when a scene's run is removed: indices
// at or above the threshold gain the (negative) delta. A delta of 0 moves nothing.
struct LightmapIndexShift
{
    int32_t threshold = -1;
    int32_t delta = 0;

    bool MovesAnything() const { return delta != 0; }
};

class EnlightenSceneMapping
{
public:
    EnlightenSceneMapping();

    static const char* GetTypeString() { return "EnlightenSceneMapping"; }
    // The five stored arrays. Every read checks the index fields and rebuilds the renderer lookup; a
    // mapping whose indices point outside their arrays is reported and emptied.
    template <class V> void Transfer(V& transfer);

    void Clear();
    // Pairs of (renderer instance ID, entry index) sorted by ID; a renderer listed twice keeps its first.
    void RebuildRendererLookup();
    // The first entry of the renderer, or -1.
    int FindRendererIndex(int32_t instanceID) const;

    // Lookups of the realtime GI runtime. Stored indices are checked on read, but the arrays are public
    // and scenes are merged into them, so every lookup also answers null, 0, -1 or false for an index
    // field that points outside its array instead of reading past it.
    const EnlightenRendererInformation* GetRendererOfSystem(int systemIndex) const;
    // The renderers of the system that lie inside the renderer array.
    int GetRendererCountOfSystem(int systemIndex) const;
    const EnlightenRendererInformation* FindRenderer(int32_t instanceID) const;
    // A zero hash when the renderer or its system is unknown.
    Hash128 GetInputSystemHashOfRenderer(int32_t instanceID) const;
    void GetRadiositySystemHashes(dynamic_array<Hash128>& hashes) const;
    void GetProbesetHashes(dynamic_array<Hash128>& hashes) const;
    bool GetTerrainChunksOfRenderer(int32_t instanceID, int* entryIndex, int* chunksInX = nullptr,
                                    int* chunksInY = nullptr) const;
    // The chunk's rectangle inside its terrain: scale 1/n, offset by its column and row.
    bool GetTerrainChunkLightmapST(Vector4f& lightmapST, int32_t instanceID, const Hash128& systemHash) const;
    bool FindTerrainChunksOfSystemHash(int* chunksInX, int* chunksInY, const Hash128& systemHash) const;
    int FindSystemIndexByInputHash(const Hash128& systemHash) const;
    const EnlightenSystemInformation* FindSystemByInputHash(const Hash128& systemHash) const;
    const EnlightenSystemAtlasInformation* GetAtlasOfSystem(const EnlightenSystemInformation* system) const;
    const EnlightenSystemAtlasInformation* GetAtlasOfSystemHash(const Hash128& systemHash) const;

    int FindSceneRange(int32_t sceneHandle) const;
    void ResetSceneRanges(int32_t sceneHandle);
    // Appends the other mapping's renderers, systems, atlases and terrain chunks (not its probe sets) as a
    // new scene range, moving their indices past what is already held.
    void AppendSceneMapping(int32_t sceneHandle, const EnlightenSceneMapping& other);
    // Removes the systems of one scene range with their renderers, the atlases they use and the terrain
    // chunks that start among them, and moves every later index down. Gives how the realtime lightmap
    // indices of the remaining renderers move: nothing when the range was the last one.
    LightmapIndexShift RemoveSceneRange(int rangeIndex);

    // Whether every index field points inside its array.
    bool IndicesAreValid() const;

    dynamic_array<EnlightenRendererInformation> m_Renderers;
    dynamic_array<EnlightenSystemInformation> m_Systems;
    dynamic_array<Hash128> m_Probesets;
    dynamic_array<SceneRange> m_SceneSystemRanges;
    dynamic_array<EnlightenSystemAtlasInformation> m_SystemAtlases;
    dynamic_array<EnlightenTerrainChunksInformation> m_TerrainChunks;

private:
    void AfterRead();
    // Adds the lookup pairs of the renderers from `firstNew` on to a lookup already sorted for the ones
    // before, keeping the earlier entry of a renderer listed twice.
    void MergeRendererLookup(size_t firstNew);

    std::vector<std::pair<int32_t, int32_t>> m_RendererLookup;
    // How many renderers the lookup was built from, so that an append onto arrays changed by hand since
    // falls back to a full rebuild.
    size_t m_RendererLookupCovers = 0;
};

// The renderer's rectangle inside the atlas: its rectangle inside the system, moved by the system's own
// placement when the kit gives one.
Vector4f ComputeRendererLightmapST(const EnlightenSystemOutput* system, const EnlightenRendererInformation& renderer);
