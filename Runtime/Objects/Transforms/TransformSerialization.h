#pragma once
// The serialized form of transforms: the staging rotation, position and scale,
// then the child list and the parent as references (left out of live-object
// copies). Read links are kept only when they name transforms; loading repairs
// the rest in CheckTransformConsistency.
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class Transform;

// The transform's own fields, after the component's. Writing first refreshes
// the staging values from the hierarchy, so the current placement is stored.
template <class TransferFunction> void TransferTransformFields(Transform& transform, TransferFunction& transfer);

// The whole object as its class transfers it (root "Base" for type trees and
// safe reads): the component's field, the transform's, and a rect transform's
// layout after them.
void TransferTransformObject(Transform& transform, BinaryWriteTransfer& transfer);
void TransferTransformObject(Transform& transform, BinaryReadTransfer& transfer);
void TransferTransformObject(Transform& transform, InstanceIDRemapTransfer& transfer);
void TransferTransformObject(Transform& transform, TypeTreeBuildTransfer& transfer);
void TransferTransformObject(Transform& transform, SafeReadTransfer& transfer);
