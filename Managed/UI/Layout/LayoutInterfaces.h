#pragma once
// The layout system's interfaces: components that report sizes (ILayoutMetrics, -1 meaning "no
// value"), that set sizes (ILayoutDriver: containers place their children, self-sizing drivers
// size their own rect transform) and that take their object out of its parent's layout. The
// member functions only declare the interfaces: calls reach the implementing class through the
// runtime's interface map.
#include <cstdint>

#include "StandIns/Kestrom/KestromLayout.h"

struct KestromClass;

namespace OrvixEngine::UI
{
struct ILayoutMetrics : KestromObject
{
    static KestromClass* ManagedClass();
    void PrepareHorizontal() {}
    void PrepareVertical() {}
    float get_minWidth() { return -1.0f; }
    float get_preferredWidth() { return -1.0f; }
    float get_flexibleWidth() { return -1.0f; }
    float get_minHeight() { return -1.0f; }
    float get_preferredHeight() { return -1.0f; }
    float get_flexibleHeight() { return -1.0f; }
    int32_t get_layoutPriority() { return 0; }
};

struct ILayoutDriver : KestromObject
{
    static KestromClass* ManagedClass();
    void ApplyHorizontal() {}
    void ApplyVertical() {}
};

struct ILayoutContainer : KestromObject
{
    static KestromClass* ManagedClass();
};

struct ISelfSizingDriver : KestromObject
{
    static KestromClass* ManagedClass();
};

struct ILayoutExclusion : KestromObject
{
    static KestromClass* ManagedClass();
    bool get_ignoreLayout() { return false; }
};
} // namespace OrvixEngine::UI
