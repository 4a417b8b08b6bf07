#pragma once
// Animates plain fields of a managed object with float curves: made once for an object's class from
// dotted field paths, then asked to write the curves' values into the object's memory for a time.
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Strings/CoreString.h"

class IAnimatedPropertyEvaluator
{
public:
    virtual ~IAnimatedPropertyEvaluator() {}
    // Writes every bound field of the object at the memory; nothing for null.
    virtual void Evaluate(void* objectMemory, float time) = 0;
};

// One field to animate: its path of field names joined by '.', and its curve.
struct AnimatedPropertyItem
{
    core::string path;
    AnimationCurve curve;
};
typedef dynamic_array<AnimatedPropertyItem> AnimatedPropertyItems;
