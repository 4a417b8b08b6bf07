#pragma once
// Vector arithmetic as the tween code writes it, over the managed API's Vector3 operators.
#include "Game/Plugins/Tween/TweenKeys.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCollections.h"

namespace TweenVectors
{
inline OrvixEngine::Vector3 Plus(OrvixEngine::Vector3 a, OrvixEngine::Vector3 b)
{
    return OrvixEngine::Vector3::OperatorAdd(a, b);
}
inline OrvixEngine::Vector3 Minus(OrvixEngine::Vector3 a, OrvixEngine::Vector3 b)
{
    return OrvixEngine::Vector3::OperatorSubtract(a, b);
}
inline OrvixEngine::Vector3 Times(OrvixEngine::Vector3 a, float f)
{
    return OrvixEngine::Vector3::OperatorMultiply(a, f);
}
// An aim axis named x, y or z turns about that axis only: the other two angles stay the start's.
inline void KeepOtherAxes(KestromString* axis, OrvixEngine::Vector3 start, OrvixEngine::Vector3& end)
{
    if (ManagedTextEquals(axis, TweenKeys::kX))
        end.y = start.y, end.z = start.z;
    else if (ManagedTextEquals(axis, TweenKeys::kY))
        end.x = start.x, end.z = start.z;
    else if (ManagedTextEquals(axis, TweenKeys::kZ))
        end.x = start.x, end.y = start.y;
}
} // namespace TweenVectors
