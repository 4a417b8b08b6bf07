// The terrain module's names, message, pool and records.
#include "Modules/Terrain/TerrainRegistrations.h"

#include <iterator>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Core/Utilities/FixedSizeBlockPool.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Types/PseudoTypes.h"

// Defined at namespace scope because the header declares it extern: senders and receivers share
// this one object. Its parameter is an int holding the flags.
MessageDescriptor kTerrainChangedMessage("OnTerrainChanged", kSendToScripts, &PseudoTypes::Int, "TerrainChangedFlags");

namespace
{
// Callers address names by position, so the order is fixed. "_MainTex" stands at 0 and again at 2;
// dropping the repeat would shift each name after it.
const char* const kGrassNames[] = {"_MainTex",        "_Cutoff",         "_MainTex",
                                   "_maxDistanceSqr", "_CameraPosition", "_WaveAndDistance",
                                   "_WavingTint",     "_CameraRight",    "_CameraUp"};
const char* const kSplatNames[] = {
    "_Control",     "_SpecColor",   "_Shininess",   "_SpecularTex", "_MetallicTex", "_Splat0",    "_Splat1",
    "_Splat2",      "_Splat3",      "_Normal0",     "_Normal1",     "_Normal2",     "_Normal3",   "_Specular0",
    "_Specular1",   "_Specular2",   "_Specular3",   "_Metallic0",   "_Metallic1",   "_Metallic2", "_Metallic3",
    "_Smoothness0", "_Smoothness1", "_Smoothness2", "_Smoothness3", "_MainTex"};
const char* const kWindNames[] = {"_Wind", "_WindQuality", "_WindEnabled"};
const char* const kTreeNames[] = {
    "_WindQuality",           "_TerrainTreeLightDirections", "_TerrainTreeLightColors", "_TreeBillboardCameraRight",
    "_TreeBillboardCameraUp", "_TreeBillboardCameraFront",   "_TreeBillboardCameraPos", "_TreeBillboardDistances"};
const char* const kTextureNames[] = {"_MainTex", "_MainTex_TexelSize"};

// A pointer and a count, so that arrays of different lengths can share one table.
struct PropertyGroup
{
    const char* const* names;
    int count;
};
// The length is deduced from the array's type, so adding a name to a list updates its count by
// itself.
template <size_t N> constexpr PropertyGroup MakeGroup(const char* const (&names)[N])
{
    return PropertyGroup{names, int(N)};
}
// The order must follow the TerrainPropertyGroup enum, whose values index this table.
const PropertyGroup kGroups[kTerrainPropertyGroupCount] = {MakeGroup(kGrassNames), MakeGroup(kSplatNames),
                                                           MakeGroup(kWindNames), MakeGroup(kTreeNames),
                                                           MakeGroup(kTextureNames)};
// This has to be a compile-time constant because it sizes the ID array: 9 + 26 + 3 + 8 + 2 = 48.
constexpr int kTotalNames = int(std::size(kGrassNames) + std::size(kSplatNames) + std::size(kWindNames) +
                                std::size(kTreeNames) + std::size(kTextureNames));

// Every name of every group as a property ID, registered when the name registry comes up.
struct TerrainPropertyIDs
{
    // Lays the groups end to end in one array and notes where each begins: first becomes 0, 9, 35,
    // 38, 46.
    TerrainPropertyIDs()
    {
        int next = 0;
        for (int g = 0; g < kTerrainPropertyGroupCount; ++g)
        {
            first[g] = next;
            for (int i = 0; i < kGroups[g].count; ++i)
                ids[next++].Init(kGroups[g].names[i]);
        }
    }
    int first[kTerrainPropertyGroupCount];
    FastPropertyName ids[kTotalNames];
};
// Must stay below kGroups, which its constructor reads: objects of one source file are initialised
// in the order they are defined.
TerrainPropertyIDs s_PropertyIDs;

FixedSizeBlockPool* s_QuadTreeNodeRendererPool = nullptr;
TerrainRecord* s_TerrainRecords[kTerrainRecordCount] = {};

// The group is tested before it indexes kGroups, so a bad group is never used to look up a count.
bool IsValidProperty(int group, int index)
{
    return group >= 0 && group < kTerrainPropertyGroupCount && index >= 0 && index < kGroups[group].count;
}
} // namespace

int32_t GetTerrainPropertyCount(int group)
{
    return group >= 0 && group < kTerrainPropertyGroupCount ? kGroups[group].count : 0;
}

const char* GetTerrainPropertyName(int group, int index)
{
    return IsValidProperty(group, index) ? kGroups[group].names[index] : nullptr;
}

int32_t GetTerrainPropertyID(int group, int index)
{
    // Tree name 0 is ids[38 + 0]. Without the check, wind index 3 would run on into that same
    // slot; it gives -1 instead.
    return IsValidProperty(group, index) ? s_PropertyIDs.ids[s_PropertyIDs.first[group] + index].index : -1;
}

FixedSizeBlockPool* GetQuadTreeNodeRendererPool()
{
    return s_QuadTreeNodeRendererPool;
}

TerrainRecord* GetTerrainRecord(int index)
{
    return index >= 0 && index < kTerrainRecordCount ? s_TerrainRecords[index] : nullptr;
}

void InitQuadTreeNodeRendererPool()
{
    // A repeated start keeps the pool, so blocks already handed out stay valid.
    if (s_QuadTreeNodeRendererPool == nullptr)
        s_QuadTreeNodeRendererPool = EngineNew<FixedSizeBlockPool>(kMemTerrain, kMemTerrain, "QuadTreeNodeRenderer",
                                                                   int(kQuadTreeNodeRendererBlockSize), 64 * 1024);
}

void CleanupQuadTreeNodeRendererPool()
{
    EngineDelete(s_QuadTreeNodeRendererPool, kMemTerrain);
    // Cleared so that the getter answers null and a later start makes a new pool.
    s_QuadTreeNodeRendererPool = nullptr;
}

void InitTerrainSlots()
{
    // The loop variable is a reference to the slot, so the assignment fills the table and not a
    // copy.
    for (TerrainRecord*& record : s_TerrainRecords)
    {
        if (record == nullptr)
            record = EngineNew<TerrainRecord>(kMemTerrain);
    }
}

void CleanupTerrainSlots()
{
    for (TerrainRecord*& record : s_TerrainRecords)
    {
        if (record == nullptr)
            continue;
        // The buffer goes first because its pointer lives in the record. It must have been
        // allocated with the terrain label, which is the one used to free it.
        FreeMemory(record->buffer, kMemTerrain);
        EngineDelete(record, kMemTerrain);
        record = nullptr;
    }
}

void RegisterTerrainModule(ModuleRegistrar& registrar)
{
    registrar.AddStartupStep(&InitQuadTreeNodeRendererPool);
    registrar.AddStartupStep(&InitTerrainSlots);
    // Shutdown steps run last added first, so the records are cleaned up before the pool, the
    // reverse of start-up.
    registrar.AddShutdownStep(&CleanupQuadTreeNodeRendererPool);
    registrar.AddShutdownStep(&CleanupTerrainSlots);
}
