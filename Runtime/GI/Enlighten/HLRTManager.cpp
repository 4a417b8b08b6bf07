// The engine's update manager and its system factory.
#include "Runtime/GI/Enlighten/HLRTManager.h"

#include "Runtime/GI/Enlighten/AtlasTextures.h"
#include "StandIns/GIKit/GeoMemory.h"

// Creates the manager and its systems in kit memory, and gives the manager back to the same
// allocator.
HLRTManager* HLRTManager::Create(const Enlighten::UpdateManagerProperties& properties)
{
    return Geo::GeoNew<HLRTManager>("HLRTManager (properties)", properties);
}

void HLRTManager::Release()
{
    // The destructor is called by hand because AlignedFree returns only the memory; no member may
    // be touched afterwards.
    this->~HLRTManager();
    Geo::AlignedFree(this, "HLRTManager this");
}

Enlighten::CpuSystem* HLRTManager::CreateSystem(const Geo::GeoGuid& guid, const Enlighten::RadSystemCore* core)
{
    return Geo::GeoNew<AtlasedSystem>("AtlasedSystem", guid, core);
}
