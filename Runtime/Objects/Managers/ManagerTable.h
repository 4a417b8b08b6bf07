#pragma once
// The one global array through which every subsystem reaches the managers by a
// fixed slot: 28 manager pointers (null while not loaded) and the 28 type
// records of the slots' classes (null for a class this system does not have).
#include <cstdint>

class Object;
struct ObjectTypeInfo;

enum ManagerSlot : int32_t
{
    kPlayerSettingsSlot = 0,
    kInputManagerSlot = 1,
    kTagManagerSlot = 2,
    kAudioManagerSlot = 3,
    kScriptMapperSlot = 4,
    kMonoManagerSlot = 5,
    kGraphicsSettingsSlot = 6,
    kTimeManagerSlot = 7,
    kDelayedCallManagerSlot = 8,
    kPhysicsManagerSlot = 9,
    kBuildSettingsSlot = 10,
    kQualitySettingsSlot = 11,
    kResourceManagerSlot = 12,
    kNetworkManagerSlot = 13,
    kMasterServerInterfaceSlot = 14,
    kNavMeshProjectSettingsSlot = 15,
    kPhysics2DSettingsSlot = 16,
    kClusterInputManagerSlot = 17,
    kRuntimeInitializeOnLoadManagerSlot = 18,
    kCloudWebServicesManagerSlot = 19,
    kAnalyticsManagerSlot = 20,
    kConnectSettingsSlot = 21,
    kCrashReportManagerSlot = 22,
    kPerformanceReportingManagerSlot = 23,
    kOcclusionCullingSettingsSlot = 24,
    kRenderSettingsSlot = 25,
    kLightmapSettingsSlot = 26,
    kNavMeshSettingsSlot = 27,
    kManagerSlotCount = 28,
    // Slots 0 to 23 hold project-wide managers, 24 to 27 the active scene's.
    kGlobalManagerSlotCount = 24,
    kFirstLevelManagerSlot = 24,
};

struct ManagerTable
{
    Object* managers[kManagerSlotCount];
    const ObjectTypeInfo* types[kManagerSlotCount];
};

// The class name of a slot; null for a slot outside the table.
const char* GetManagerSlotClassName(int32_t slot);

// Clears every manager and fills the types by exact class name. Run once all
// classes are registered and numbered.
void InitializeManagerTypeTable();

// Null for an empty slot or a slot outside the table.
Object* GetManagerFromTable(int32_t slot);
Object* GetManagerPtrFromTable(int32_t slot);
bool IsManagerInTable(int32_t slot);
void SetManagerInTable(int32_t slot, Object* manager);
const ObjectTypeInfo* GetManagerTypeFromTable(int32_t slot);
ManagerTable& GetManagerTable();

// Clears every slot that holds the manager (its destruction).
void RemoveManagerFromTable(const Object* manager);
