#pragma once
// A serializable outline with a name, as levels and shape lists store them.
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedValueList.h"

struct NamedOutline : KestromObject
{
    KestromString* name;
    ManagedValueList<OrvixEngine::Vector2>* points;

    static KestromClass* ManagedClass();
    // The empty name and an empty point list.
    static NamedOutline* New();
    void Construct();
};
static_assert(sizeof(NamedOutline) == 32, "name and points follow the header");
