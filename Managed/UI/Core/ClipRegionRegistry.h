#pragma once
// ClipRegionRegistry: the enabled clippers (rect masks), each asked once per canvas update, between
// the layout and the render stages, to recompute its clip rectangle and hand it to its graphics.
#include "Runtime/Mono/ManagedApi/CoreModule/UICollections.h"

namespace OrvixEngine::UI
{
struct IClipRegion : KestromObject
{
    static KestromClass* ManagedClass();
    void UpdateClipping() {}
};

struct ClipRegionRegistry : KestromObject
{
    // Held as an object: the collection's C++ type is no record, and a field the collector took for
    // a native pointer would leave this registry unscanned.
    KestromObject* m_Clippers;

    static KestromClass* ManagedClass();
    static ClipRegionRegistry* Instance();
    void Construct();
    IndexedCollection<IClipRegion*>* Clippers() const
    {
        return static_cast<IndexedCollection<IClipRegion*>*>(m_Clippers);
    }
    static void ResetStatics();

    // Null is ignored; a clipper is held once.
    static void Register(KestromObject* clipper);
    static void Unregister(KestromObject* clipper);
    // The count is read at every step; exceptions pass out.
    static void UpdateAll();
};
} // namespace OrvixEngine::UI
