#pragma once
// Helpers the transform files share: the null-safe ways to reach the two
// dispatchers, and the message query behind the changed-message handler bits.
#include <cstdint>

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Objects/Transforms/TransformHierarchy.h"

class GameObject;

void QueueTransformHierarchy(TransformHierarchy& hierarchy);
void DispatchHierarchyEventToSubtree(TransformHierarchy& hierarchy, int32_t index, int32_t events);
void DispatchHierarchyEventUpwards(TransformHierarchy& hierarchy, int32_t index, int32_t events);
// The dispatcher's mask of the kinds, 0 without a dispatcher.
uint64_t GetTransformInterestMask(uint32_t kinds);
// Does a component of the game object (null: none) handle "OnTransformChanged"?
bool HandlesTransformChanged(GameObject* gameObject);

// R·diag(S) of one element, and its inverse diag(inverse(S))·Rᵀ with flat axes giving 0.
Matrix3x3f RotationScaleOfLevel(const TransformTRS& trs);
Matrix3x3f InverseRotationScaleOfLevel(const TransformTRS& trs);
