#pragma once
// The light-probe proxy volume the object being drawn samples: its box, grid scale, flags,
// matrix and coefficient texture in the built-in values. The loops apply a record only when the
// node's volume index differs from the last one.
#include "Runtime/Graphics/Camera/RenderLoops/LPPVRecords.h"
#include "Runtime/Graphics/Camera/RenderLoops/PerObjectValueTarget.h"

class LPPVState
{
public:
    enum : uint16_t
    {
        kNoVolume = 0xFFFF
    };

    // Writes the default record, disabled, into the block.
    LPPVState(PerObjectValueBatcher& batcher, GfxDeviceState& block);

    void Apply(const LPPVRecord& record, bool enabled);
    // What the loops do per node: nothing for the index applied last; else the index's record,
    // enabled, or the default record, disabled, for no volume and for an index past the records.
    void ApplyIndex(const LPPVRecordList& records, uint16_t index);

    // The index applied last (kNoVolume at first).
    uint16_t lastIndex = kNoVolume;

private:
    PerObjectValueBatcher& m_Batcher;
    GfxDeviceState& m_Block;
};
