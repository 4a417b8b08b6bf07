#pragma once
// Advances, once a frame, every tree wind that asked for an update: the global wind of the
// directional zones for registered tree winds, plus the spherical zones at their box for local
// winds taken from the "SpeedTreeLocalWind" pool.
#include <cstdint>

#include "Modules/Wind/TreeWind.h"
#include "Modules/Wind/WindZone.h"
#include "Runtime/Core/Containers/dynamic_array.h"

class FixedSizeBlockPool;
class ShaderPropertySheet;

struct LocalTreeWind
{
    WindBox box;
    TreeWind wind;
    uint8_t updateRequested = 0;
};

class TreeWindManager
{
public:
    // Local winds come from the pool; without one none can be had.
    explicit TreeWindManager(FixedSizeBlockPool* localWindPool);
    // Frees the local winds still taken.
    ~TreeWindManager();
    TreeWindManager(const TreeWindManager&) = delete;
    TreeWindManager& operator=(const TreeWindManager&) = delete;

    void RegisterTreeWind(TreeWind& wind);
    void UnregisterTreeWind(TreeWind& wind);
    // Asks for the tree wind's update in the next Update.
    void RequestUpdate(TreeWind& wind);

    // Null without a pool.
    LocalTreeWind* AcquireLocalWind(const WindBox& box);
    void ReleaseLocalWind(LocalTreeWind* wind);

    void Update(double time);

    const Vector3f& GetGlobalWind() const { return m_GlobalWind; }
    double GetTime() const { return m_Time; }
    size_t GetTreeWindCount() const { return m_TreeWinds.size(); }
    size_t GetLocalWindCount() const { return m_LocalWinds.size(); }

private:
    struct Entry
    {
        TreeWind* wind;
        uint8_t updateRequested;
    };
    static void UpdateOne(TreeWind& wind, const Vector3f& g, double time);

    dynamic_array<Entry> m_TreeWinds;
    dynamic_array<LocalTreeWind*> m_LocalWinds;
    FixedSizeBlockPool* m_LocalWindPool;
    Vector3f m_GlobalWind;
    double m_GlobalWindTime;
    double m_Time;
};

// Null outside the module's start-up and shutdown.
TreeWindManager* GetTreeWindManager();
// Creates the local-wind pool and the manager and records the template hashes (a second call keeps
// them); shutdown frees both.
void InitTreeWindModule();
void ShutdownTreeWindModule();
FixedSizeBlockPool* GetSpeedTreeLocalWindPool();

enum TreeWindTemplate
{
    // "_WindEnabled" and all fifteen vectors.
    kTreeWindTemplateFull = 0,
    // "_WindEnabled", "_ST_WindVector", "_ST_WindGlobal" and "_ST_WindBranchAdherences".
    kTreeWindTemplateReduced = 1,
};
// Clears the sheet and fills it with the template's properties at zero.
void BuildTreeWindPropertyTemplate(ShaderPropertySheet& sheet, int32_t variant);
// The layout hashes recorded at start-up; 0 before.
uint32_t GetTreeWindTemplateLayoutHash(int32_t variant);
