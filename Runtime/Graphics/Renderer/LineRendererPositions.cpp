// The shared line points record.
#include "Runtime/Graphics/Renderer/LineRendererPositions.h"

#include "Runtime/Graphics/Renderer/CopyOnWriteRecord.h"

// Builds, copies and unshares the point record; both constructors start with an empty array under
// the given label.
SharedLinePositions::SharedLinePositions(MemoryLabel label)
    : ThreadSharedObject<SharedLinePositions>(label), points(label)
{
}

SharedLinePositions::SharedLinePositions(const SharedLinePositions& source, MemoryLabel label)
    : ThreadSharedObject<SharedLinePositions>(label), points(label)
{
    // Reserving the exact size first lets the assign fill the array without growing it; an empty
    // source leaves it empty.
    points.reserve(source.points.size());
    points.assign(source.points.begin(), source.points.end());
}

SharedLinePositions* SharedLinePositions::Create(MemoryLabel label)
{
    return EngineNew<SharedLinePositions>(label, label);
}

SharedLinePositions* SharedLinePositions::Unshare(SharedLinePositions* record)
{
    return UnshareRecord(record);
}
