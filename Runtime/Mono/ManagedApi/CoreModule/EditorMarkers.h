#pragma once
// Two members of the core module that exist for the editor and do nothing in the player, but which
// the UI package and scripts use: DrivenPropertyTracker (layout components record the properties of
// a rectangle transform they drive) and EditModeExecutionAttribute (a marker on behaviour classes).
#include <cstdint>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

namespace OrvixEngine
{
struct Object;
struct RectTransform;

struct DrivenPropertyTracker
{
    static KestromClass* ManagedClass();

    void Add(Object*, RectTransform*, int32_t) {}
    void Clear(bool) {}
};

struct EditModeExecutionAttribute : KestromObject
{
    static KestromClass* ManagedClass();
    static EditModeExecutionAttribute* New();
    void Construct() {}
};
} // namespace OrvixEngine
