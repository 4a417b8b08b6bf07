#pragma once
// Repairs a transform's loaded state before it is used: non-finite or
// unnormalised staging values and tree links that disagree (children that
// cannot load, that belong to another parent or are listed twice, a parent
// that does not list its child, a parent chain that loops). Every repair is
// logged as an error; loading carries on.

class Transform;

void CheckTransformConsistency(Transform& transform);
