#pragma once
// Repairs a transform's loaded state before it is used: non-finite or
// unnormalised staging values and tree links that disagree (children that
// cannot load, that belong to another parent or are listed twice, a parent
// that does not list its child, a parent chain that loops). Every repair is
// logged as an error; loading carries on.

#include "Runtime/Objects/Transforms/Transform.h"

class LoadedReferenceCheck;

void CheckTransformConsistency(Transform& transform);

// True when following the parents from the transform comes back to it.
bool IsOnParentLoop(const Transform& transform);

// The tree links of transforms just read, against the others of their load (see
// LoadedReferenceCheck); the detached ones leave it without links.
void CheckLoadedTransformLinks(const dynamic_array<Orvix::Component*>& transforms,
                               const dynamic_array<Orvix::Component*>& detached, LoadedReferenceCheck& check);
