#pragma once
// The kit's update manager as the engine builds it: its systems are AtlasedSystem objects.
#include "StandIns/GIKit/EnlightenUpdateManager.h"

class HLRTManager : public Enlighten::MultithreadCpuUpdateManager
{
public:
    explicit HLRTManager(const Enlighten::UpdateManagerProperties& properties)
        : Enlighten::MultithreadCpuUpdateManager(properties)
    {
    }

    // In kit memory; null when that fails.
    static HLRTManager* Create(const Enlighten::UpdateManagerProperties& properties);
    void Release() override;
    Enlighten::CpuSystem* CreateSystem(const Geo::GeoGuid& guid, const Enlighten::RadSystemCore* core) override;
};
