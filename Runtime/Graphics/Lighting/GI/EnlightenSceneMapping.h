#pragma once
// The table tying a scene's renderers to its realtime GI systems, system atlases, probe sets and terrain
// chunk systems; kept by the lightmap settings, merged as scenes load and cut back as they unload.
#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Hashing/Hash128.h"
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

    int FindSceneRange(int32_t sceneHandle) const;
    void AssignAllToScene(int32_t sceneHandle);
    // Appends the other mapping's renderers, systems, atlases and terrain chunks (not its probe sets) as a
    // new scene range, moving their indices past what is already held.
    void AppendScene(int32_t sceneHandle, const EnlightenSceneMapping& other);
    // Removes the systems of one scene range with their renderers, the atlases they use and the terrain
    // chunks that start among them, and moves every later index down. Gives how the realtime lightmap
    // indices of the remaining renderers move: nothing when the range was the last one.
    LightmapIndexShift RemoveScene(int rangeIndex);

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

    std::vector<std::pair<int32_t, int32_t>> m_RendererLookup;
};
