// The points of a line renderer: a reference-counted record that geometry jobs hold while the main
// thread edits a private copy.
#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Memory/ThreadSharedObject.h"

class SharedLinePositions : public ThreadSharedObject<SharedLinePositions>
{
public:
    // No points; the array lives under the record's label.
    explicit SharedLinePositions(MemoryLabel label);
    // A copy of exactly the source's points with a count of its own.
    SharedLinePositions(const SharedLinePositions& source, MemoryLabel label);

    static SharedLinePositions* Create(MemoryLabel label);
    // A record the caller alone holds: the record itself when nobody else does; else a private copy,
    // and the caller's reference to the shared one is dropped. Writers store the result back first.
    static SharedLinePositions* Unshare(SharedLinePositions* record);

    dynamic_array<Vector3f> points;
};
