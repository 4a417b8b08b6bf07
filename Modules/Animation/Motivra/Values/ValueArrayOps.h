#pragma once
// Value sets at run time: lookup by ID, creation from a description and release, copies between
// arrays (also between arrays of different descriptions, through a map of entry positions), and the
// mask operations. Every container is released through the allocator that made it; a value array is
// one block (64-aligned), a mask or a weight set two. The creators assume the allocator succeeds,
// as the kernels' other creators do: one that returns null gives null.
#include "Modules/Animation/Motivra/Memory/Allocator.h"
#include "Modules/Animation/Motivra/Values/ValueArray.h"

#include <cstdint>

namespace motivra
{

// Position in m_ValueArray of the first entry with the ID; -1 for a null or empty constant or none.
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id);

// count entries of the type, indexed by position, IDs 0.
ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator);
// The first count entries of source (count at most the source's).
ValueArrayConstant* CloneValueArrayConstant(const ValueArrayConstant& source, uint32_t count,
                                            memory::Allocator& allocator);
void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator);

// Sized by the entries of each type; positions 0, rotations identity, scales (1, 1, 1, 0), the rest 0.
ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator);
// Only the float array, sized by the float entries, zeroed.
ValueArray* CreateFloatValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArray(ValueArray* values, memory::Allocator& allocator);

ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator);
ValueArrayWeight* CreateValueArrayWeight(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArrayWeight(ValueArrayWeight* weights, memory::Allocator& allocator);

// Mask operations; counts come from the destination mask.
void ValueArrayMaskFill(ValueArrayMask& mask, bool flag);
void ValueArrayMaskClear(ValueArrayMask& mask);
void ValueArrayMaskFillFloats(ValueArrayMask& mask, bool flag);
void ValueArrayMaskClearFloats(ValueArrayMask& mask);
void ValueArrayMaskCopy(const ValueArrayMask& source, ValueArrayMask& destination);
void ValueArrayMaskCopyFloats(const ValueArrayMask& source, ValueArrayMask& destination);
void ValueArrayMaskOr(const ValueArrayMask& source, ValueArrayMask& destination);
void ValueArrayMaskOrFloats(const ValueArrayMask& source, ValueArrayMask& destination);
void ValueArrayMaskAnd(const ValueArrayMask& source, ValueArrayMask& destination);
void ValueArrayMaskInvert(ValueArrayMask& mask);

// The first min(source, destination) elements of each typed array.
void ValueArrayCopy(const ValueArray& source, ValueArray& destination);
void ValueArrayCopyFloats(const ValueArray& source, ValueArray& destination);
// The destination's elements whose flag is set (booleans are not copied).
void ValueArrayCopyMasked(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask);
void ValueArrayCopyMaskedFloats(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask);

// map[i] names the partner entry (-1 none) of destination entry i (or of source entry i for the
// source map); entries whose partner has another type are skipped.
void CopyValuesByDestinationMap(const ValueArrayConstant& sourceConstant, const ValueArray& sourceValues,
                                const ValueArrayConstant& destinationConstant, ValueArray& destinationValues,
                                const int32_t* map);
void CopyValuesBySourceMap(const ValueArrayConstant& sourceConstant, const ValueArray& sourceValues,
                           const ValueArrayConstant& destinationConstant, ValueArray& destinationValues,
                           const int32_t* map);

// The root transform's entries: element indices of one position, rotation and scale (-1 for none).
constexpr uint32_t kNoRootIndex = UINT32_MAX;
void ValueArrayCopyRoot(uint32_t positionIndex, uint32_t rotationIndex, uint32_t scaleIndex, const ValueArray& source,
                        ValueArray& destination);
void ValueArrayMaskSetRoot(uint32_t positionIndex, uint32_t rotationIndex, uint32_t scaleIndex, ValueArrayMask& mask,
                           bool flag);
void ValueArrayMaskClearRoot(uint32_t positionIndex, uint32_t rotationIndex, uint32_t scaleIndex, ValueArrayMask& mask);
void ValueArrayMaskCopyRoot(uint32_t positionIndex, uint32_t rotationIndex, uint32_t scaleIndex,
                            const ValueArrayMask& source, ValueArrayMask& destination);

} // namespace motivra
