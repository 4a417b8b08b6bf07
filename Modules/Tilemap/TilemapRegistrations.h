#pragma once
// What the tilemap module registers for the tilemap components that use it: three messages and the
// table of the six axis orders a tilemap can lay its cells out in.
#include "Runtime/Core/Math/Matrix4x4.h"

struct MessageDescriptor;

extern MessageDescriptor kTilemapChangedMessage;
extern MessageDescriptor kTilemapTilePreChangeMessage;
extern MessageDescriptor kTilemapTileChangedMessage;

enum
{
    kTilemapAxisOrderCount = 6,
};
// Entry 0 keeps x, y, z; the others map them to (x, z, -y), (y, x, -z), (y, z, x), (z, x, y) and
// (z, y, -x). The identity for an entry out of range.
const Matrix4x4f& GetTilemapAxisOrderMatrix(int entry);
