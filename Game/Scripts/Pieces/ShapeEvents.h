#pragma once
// What a polygon shape announces: a rescale (the path, its ratio, the scaling it used) and a re-based
// ratio. Handlers take (sender, arguments); both events are multicast and swapped atomically.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromDelegates.h"

class PolygonPath;

struct ShapeScaledArgs : KestromObject
{
    // The shape's own path, not owned here.
    void* path;
    double ratio;
    double ratioAfter;
    int32_t scaleMode;
    int32_t anchorKind;

    static KestromClass* ManagedClass();
    static ShapeScaledArgs* New(PolygonPath* path, double ratio, double ratioAfter, int32_t scaleMode,
                                int32_t anchorKind);
    PolygonPath* get_Path() const { return static_cast<PolygonPath*>(path); }
    double get_Ratio() const { return ratio; }
    void set_Ratio(double value) { ratio = value; }
    double get_RatioAfter() const { return ratioAfter; }
    void set_RatioAfter(double value) { ratioAfter = value; }
    int32_t get_ScaleMode() const { return scaleMode; }
    void set_ScaleMode(int32_t value) { scaleMode = value; }
    int32_t get_AnchorKind() const { return anchorKind; }
    void set_AnchorKind(int32_t value) { anchorKind = value; }
};
static_assert(sizeof(ShapeScaledArgs) == 48, "path, two ratios and the scaling follow the header");

struct ShapeRatioArgs : KestromObject
{
    double ratio;

    static KestromClass* ManagedClass();
    static ShapeRatioArgs* New(double ratio);
    double get_Ratio() const { return ratio; }
    void set_Ratio(double value) { ratio = value; }
};
static_assert(sizeof(ShapeRatioArgs) == 24, "the ratio follows the header");

// (object sender, ShapeScaledArgs) and (object sender, ShapeRatioArgs).
struct ShapeScaledHandler : KestromDelegate
{
    static KestromClass* ManagedClass();
};
struct ShapeRatioHandler : KestromDelegate
{
    static KestromClass* ManagedClass();
};

// An event's add and remove: the handler list swapped by compare-and-exchange until no other writer
// came between; a combination of another delegate class raises InvalidCastException.
void CombineShapeHandler(KestromDelegate** field, KestromDelegate* handler, KestromClass* handlerClass);
void RemoveShapeHandler(KestromDelegate** field, KestromDelegate* handler, KestromClass* handlerClass);
// Calls the handlers read once, first subscriber first; nothing when there are none.
void RaiseShapeEvent(KestromDelegate* handlers, KestromObject* sender, KestromObject* arguments);
