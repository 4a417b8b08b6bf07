#pragma once
// What the terrain module registers for the terrain, tree and grass components that use it: shader
// property names, the terrain-changed message, the quad-tree node renderer pool and sixteen terrain
// records. Only the registrations exist in this build.
#include <cstdint>

class FixedSizeBlockPool;
class ModuleRegistrar;
struct MessageDescriptor;

// Sent with the terrain-changed flags ("TerrainChangedFlags").
extern MessageDescriptor kTerrainChangedMessage;

enum TerrainPropertyGroup
{
    kTerrainGrassProperties = 0,
    kTerrainSplatProperties,
    kTerrainWindProperties,
    kTerrainTreeProperties,
    kTerrainTextureProperties,
    kTerrainPropertyGroupCount,
};
// The group's names and their property IDs (-1 before the name registry exists).
int32_t GetTerrainPropertyCount(int group);
const char* GetTerrainPropertyName(int group, int index);
int32_t GetTerrainPropertyID(int group, int index);

struct TerrainRecord
{
    int32_t value = 0;
    void* buffer = nullptr;
};

enum
{
    kTerrainRecordCount = 16,
    // Room for one quad-tree node renderer.
    kQuadTreeNodeRendererBlockSize = 512,
};

// Null outside the module's start-up and shutdown.
FixedSizeBlockPool* GetQuadTreeNodeRendererPool();
TerrainRecord* GetTerrainRecord(int index);

// Start-up steps, in this order; shutdown runs the cleanups in reverse. Each keeps what exists.
void InitQuadTreeNodeRendererPool();
void InitTerrainSlots();
// Frees each record's buffer (terrain label) and the record.
void CleanupTerrainSlots();
void CleanupQuadTreeNodeRendererPool();

void RegisterTerrainModule(ModuleRegistrar& registrar);
