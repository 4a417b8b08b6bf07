// Creation, copies and masks of value sets.
#include "Modules/Animation/Motivra/Values/ValueArrayOps.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace motivra
{
namespace
{

// Tally of a description's entries by typed array. Both creators of value arrays and the shared
// creator of masks and weights size their blocks from it, so the element counts of a value array
// and of a mask made from the same constant agree.
struct TypeCounts
{
    uint32_t positions = 0, rotations = 0, scales = 0, floats = 0, ints = 0, bools = 0;
};

// Walks the entries once and looks at their type alone, not at their ID or index. Entries of types
// float, float, bool, trigger and position give floats 2, bools 2, positions 1 and 0 for the rest.
TypeCounts CountTypes(const ValueArrayConstant& constant)
{
    TypeCounts counts;
    for (uint32_t i = 0; i < constant.m_Count; ++i)
        switch (constant.m_ValueArray[i].m_Type)
        {
        case kFloatType:
            ++counts.floats;
            break;
        case kInt32Type:
            ++counts.ints;
            break;
        // Triggers are stored in the boolean array, so both types add to one count.
        case kBoolType:
        case kTriggerType:
            ++counts.bools;
            break;
        case kPositionType:
            ++counts.positions;
            break;
        case kQuaternionType:
            ++counts.rotations;
            break;
        case kScaleType:
            ++counts.scales;
            break;
        // An entry of another type gets no storage: it adds to no count, and CopyEntry skips such
        // types as well.
        default:
            break;
        }
    return counts;
}

// Carves count elements from the cursor (null for none) and points the pair at them.
template <class T> void Carve(char*& cursor, uint32_t count, uint32_t& storedCount, OffsetPtr<T>& pointer)
{
    storedCount = count;
    if (count == 0)
    {
        // An empty array gets a null pointer and leaves the cursor where it is, so the next array
        // starts at the same place.
        pointer.Set(nullptr);
        return;
    }
    // Rounds the address up to the element's alignment, which works because alignments are powers
    // of two. With alignment 4, an address ending in 0x05 becomes 0x08, and one already at 0x08
    // stays.
    cursor = reinterpret_cast<char*>((uintptr_t(cursor) + alignof(T) - 1) & ~uintptr_t(alignof(T) - 1));
    pointer.Set(reinterpret_cast<T*>(cursor));
    cursor += size_t(count) * sizeof(T);
}

// A mask or weight record (alignment 8) and one zeroed block of its elements, split in the order
// positions, rotations, scales, floats, integers; the position pointer always holds the block's start,
// so release finds it even without positions. Nothing but the record when there are no elements.
template <class Record> Record* CreatePerValueRecord(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    // The element type is read off the record's own float array, so one template serves masks,
    // whose elements are bool, and weights.
    typedef std::remove_pointer_t<decltype(std::declval<Record&>().m_FloatValues.Get())> Element;
    const TypeCounts counts = CountTypes(constant);
    void* memory = allocator.Allocate(sizeof(Record), 8);
    if (memory == nullptr)
        return nullptr;
    Record* record = new (memory) Record();
    // Booleans are left out because masks and weights hold nothing for them; a description of
    // booleans alone therefore yields a bare record. The first operand is widened so that the sum
    // is done in size_t.
    const size_t total = size_t(counts.positions) + counts.rotations + counts.scales + counts.floats + counts.ints;
    if (total == 0)
        return record;
    char* block = static_cast<char*>(allocator.Allocate(total * sizeof(Element), alignof(Element)));
    if (block == nullptr)
    {
        // The record is given back before reporting failure, so the caller gets either a complete
        // record or null with nothing left to release.
        allocator.Deallocate(record);
        return nullptr;
    }
    // Flags start out false and weights at zero, so a new record can be accumulated into without a
    // separate clear.
    std::memset(block, 0, total * sizeof(Element));
    // Set directly and not through Carve, which would store null for zero positions and lose the
    // only pointer the release goes by. With 2 floats and 1 integer, the position pointer holds
    // the block's start with count 0, the floats begin at element 0 and the integer is element 2.
    record->m_PositionValues.Set(reinterpret_cast<Element*>(block));
    record->m_PositionCount = counts.positions;
    char* cursor = block + counts.positions * sizeof(Element);
    Carve(cursor, counts.rotations, record->m_QuaternionCount, record->m_QuaternionValues);
    Carve(cursor, counts.scales, record->m_ScaleCount, record->m_ScaleValues);
    Carve(cursor, counts.floats, record->m_FloatCount, record->m_FloatValues);
    Carve(cursor, counts.ints, record->m_IntCount, record->m_IntValues);
    return record;
}

// Undoes CreatePerValueRecord: the element block goes first, because its address is held inside
// the record. The other typed pointers lie within that same block and must not be released on
// their own.
template <class Record> void DestroyPerValueRecord(Record* record, memory::Allocator& allocator)
{
    if (record == nullptr)
        return;
    // A null position pointer means that the record was made without an element block.
    if (!record->m_PositionValues.IsNull())
        allocator.Deallocate(record->m_PositionValues.Get());
    allocator.Deallocate(record);
}

// Writes one value to the first count elements; with count 0 the pointer, which may then be null,
// is not touched.
template <class T> void FillArray(uint32_t count, const OffsetPtr<T>& pointer, const T& value)
{
    for (uint32_t i = 0; i < count; ++i)
        pointer[i] = value;
}

// Copies the shorter of the two lengths: 5 source elements into 3 copy 3, while 3 into 5 leave the
// last two of the destination as they were. The two arrays must not overlap, as memcpy requires.
template <class T>
void CopyArray(uint32_t sourceCount, const OffsetPtr<T>& source, uint32_t destinationCount,
               const OffsetPtr<T>& destination)
{
    const uint32_t count = std::min(sourceCount, destinationCount);
    // Empty arrays have null pointers, which memcpy may not be given even for a size of zero.
    if (count != 0)
        std::memcpy(static_cast<void*>(destination.Get()), source.Get(), size_t(count) * sizeof(T));
}

// Elements with a clear flag keep their destination value. The count is the destination's, so
// source and mask must each hold at least that many elements.
template <class T>
void CopyArrayMasked(const OffsetPtr<T>& source, uint32_t count, const OffsetPtr<T>& destination,
                     const OffsetPtr<bool>& mask)
{
    for (uint32_t i = 0; i < count; ++i)
        if (mask[i])
            destination[i] = source[i];
}

// Applies op(source flag, destination flag) to every destination flag of the chosen arrays.
template <class Op> void MaskEach(ValueArrayMask& mask, const ValueArrayMask* source, bool floatsOnly, Op op)
{
    // The flag count is that of the mask being written, so a source mask needs at least as many
    // flags in each array visited. Without a source, op receives false as its first argument.
    auto apply = [&](uint32_t count, OffsetPtr<bool>& flags, const OffsetPtr<bool>* from)
    {
        for (uint32_t i = 0; i < count; ++i)
            flags[i] = op(from != nullptr ? (*from)[i] : false, flags[i]);
    };
    // Floats are handled first so that the float-only forms can return before the other arrays are
    // reached.
    apply(mask.m_FloatCount, mask.m_FloatValues, source ? &source->m_FloatValues : nullptr);
    if (floatsOnly)
        return;
    apply(mask.m_PositionCount, mask.m_PositionValues, source ? &source->m_PositionValues : nullptr);
    apply(mask.m_QuaternionCount, mask.m_QuaternionValues, source ? &source->m_QuaternionValues : nullptr);
    apply(mask.m_ScaleCount, mask.m_ScaleValues, source ? &source->m_ScaleValues : nullptr);
    apply(mask.m_IntCount, mask.m_IntValues, source ? &source->m_IntValues : nullptr);
}

// Copies the element of source entry `from` into destination entry `to` when their types agree.
void CopyEntry(const ValueConstant& from, const ValueArray& source, const ValueConstant& to, ValueArray& destination)
{
    // The types must be identical: a boolean entry is not copied into a trigger entry, although
    // both use the boolean array.
    if (from.m_Type != to.m_Type)
        return;
    // m_Index is the element's place within its typed array, not the entry's place in the
    // description. The third entry may well be the first float and then has index 0.
    switch (to.m_Type)
    {
    case kFloatType:
        destination.m_FloatValues[to.m_Index] = source.m_FloatValues[from.m_Index];
        break;
    case kInt32Type:
        destination.m_IntValues[to.m_Index] = source.m_IntValues[from.m_Index];
        break;
    case kBoolType:
    case kTriggerType:
        destination.m_BoolValues[to.m_Index] = source.m_BoolValues[from.m_Index];
        break;
    case kPositionType:
        destination.m_PositionValues[to.m_Index] = source.m_PositionValues[from.m_Index];
        break;
    case kQuaternionType:
        destination.m_QuaternionValues[to.m_Index] = source.m_QuaternionValues[from.m_Index];
        break;
    case kScaleType:
        destination.m_ScaleValues[to.m_Index] = source.m_ScaleValues[from.m_Index];
        break;
    default:
        break;
    }
}

} // namespace

// A linear scan, so its cost grows with the number of entries. The result is an entry position;
// the element itself is reached through that entry's type and m_Index. The -1 for no match is the
// same value that the map copies treat as no partner.
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id)
{
    if (constant == nullptr)
        return -1;
    for (uint32_t i = 0; i < constant->m_Count; ++i)
        if (constant->m_ValueArray[i].m_ID == id)
            return int32_t(i);
    return -1;
}

// Makes two allocations, the record and its entries, which DestroyValueArrayConstant releases. A
// count of 0 gives a record without an entry block.
ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(ValueArrayConstant), 8);
    if (memory == nullptr)
        return nullptr;
    ValueArrayConstant* constant = new (memory) ValueArrayConstant();
    if (count == 0)
        return constant;
    void* entries = allocator.Allocate(size_t(count) * sizeof(ValueConstant), 4);
    if (entries == nullptr)
    {
        // Nothing else refers to the record yet, so it has to be released here.
        allocator.Deallocate(constant);
        return nullptr;
    }
    ValueConstant* values = static_cast<ValueConstant*>(entries);
    // All entries share one type, so the entry position is also the element index within that
    // type: three float entries get indices 0, 1 and 2.
    for (uint32_t i = 0; i < count; ++i)
        new (values + i) ValueConstant{0u, type, i};
    // Count and pointer are stored only once every entry has been constructed.
    constant->m_Count = count;
    constant->m_ValueArray.Set(values);
    return constant;
}

// Builds an array of the right length first and then overwrites its entries, so the clone shares
// no storage with the source. Entries keep their m_Index and are not renumbered; a value array
// created from a shortened clone fits it only if each kept index is below the number of kept
// entries of its type.
ValueArrayConstant* CloneValueArrayConstant(const ValueArrayConstant& source, uint32_t count,
                                            memory::Allocator& allocator)
{
    // The clamp keeps the memcpy below within the source: asking for 10 entries of a 4-entry
    // source gives 4.
    count = std::min(count, source.m_Count);
    // The type passed here is only a placeholder, since the copy replaces whole entries.
    ValueArrayConstant* constant = CreateValueArrayConstant(kLastType, count, allocator);
    if (constant != nullptr && count != 0)
        std::memcpy(constant->m_ValueArray.Get(), source.m_ValueArray.Get(), size_t(count) * sizeof(ValueConstant));
    return constant;
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    // A constant without entries has no second block to release.
    if (!constant->m_ValueArray.IsNull())
        allocator.Deallocate(constant->m_ValueArray.Get());
    allocator.Deallocate(constant);
}

// Lays the header and all typed arrays in one block, with the arrays carved one after another
// behind the header. The typed pointers all point into that block, which is why DestroyValueArray
// needs a single release.
ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    const TypeCounts counts = CountTypes(constant);
    // The size leaves no room for padding between arrays, so they must be carved from 16-byte
    // elements through 4-byte ones to booleans. One position, one rotation, two floats and three
    // booleans need 16 * 2 + 4 * 2 + 3 = 43 bytes after the header. If the three booleans came
    // before integers, the integers would be pushed on by a byte and the last would run past the
    // block.
    const size_t size = sizeof(ValueArray) + 16 * (size_t(counts.positions) + counts.rotations + counts.scales) +
                        4 * (size_t(counts.floats) + counts.ints) + counts.bools;
    void* memory = allocator.Allocate(size, 64);
    if (memory == nullptr)
        return nullptr;
    // Clearing the whole block gives positions, floats, integers and booleans their starting
    // value; only rotations and scales need a fill afterwards.
    std::memset(memory, 0, size);
    ValueArray* values = new (memory) ValueArray();
    char* cursor = static_cast<char*>(memory) + sizeof(ValueArray);
    Carve(cursor, counts.positions, values->m_PositionCount, values->m_PositionValues);
    Carve(cursor, counts.rotations, values->m_QuaternionCount, values->m_QuaternionValues);
    Carve(cursor, counts.scales, values->m_ScaleCount, values->m_ScaleValues);
    Carve(cursor, counts.floats, values->m_FloatCount, values->m_FloatValues);
    Carve(cursor, counts.ints, values->m_IntCount, values->m_IntValues);
    Carve(cursor, counts.bools, values->m_BoolCount, values->m_BoolValues);
    // A quaternion of four zeros is not a rotation, so the cleared elements are replaced by the
    // identity.
    FillArray(values->m_QuaternionCount, values->m_QuaternionValues, Float4Storage{0.0f, 0.0f, 0.0f, 1.0f});
    FillArray(values->m_ScaleCount, values->m_ScaleValues, Float3Storage{1.0f, 1.0f, 1.0f, 0.0f});
    return values;
}

// Follows CreateValueArray but reserves and carves floats alone; other entry types in the
// description take no space. The result is meant for the float forms of the operations, as the
// root forms and the map copies would index arrays it does not have.
ValueArray* CreateFloatValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    const uint32_t floats = CountTypes(constant).floats;
    const size_t size = sizeof(ValueArray) + 4 * size_t(floats);
    void* memory = allocator.Allocate(size, 64);
    if (memory == nullptr)
        return nullptr;
    std::memset(memory, 0, size);
    ValueArray* values = new (memory) ValueArray();
    char* cursor = static_cast<char*>(memory) + sizeof(ValueArray);
    Carve(cursor, floats, values->m_FloatCount, values->m_FloatValues);
    return values;
}

// The typed arrays live in the same block as the header, so they go with it and pointers into them
// become invalid here.
void DestroyValueArray(ValueArray* values, memory::Allocator& allocator)
{
    if (values != nullptr)
        allocator.Deallocate(values);
}

ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    return CreatePerValueRecord<ValueArrayMask>(constant, allocator);
}

void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator)
{
    DestroyPerValueRecord(mask, allocator);
}

ValueArrayWeight* CreateValueArrayWeight(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    return CreatePerValueRecord<ValueArrayWeight>(constant, allocator);
}

void DestroyValueArrayWeight(ValueArrayWeight* weights, memory::Allocator& allocator)
{
    DestroyPerValueRecord(weights, allocator);
}

// The operation ignores both flags it is handed and returns the captured one, so no source mask is
// needed.
void ValueArrayMaskFill(ValueArrayMask& mask, bool flag)
{
    MaskEach(mask, nullptr, false, [flag](bool, bool) { return flag; });
}
void ValueArrayMaskClear(ValueArrayMask& mask)
{
    ValueArrayMaskFill(mask, false);
}
void ValueArrayMaskFillFloats(ValueArrayMask& mask, bool flag)
{
    MaskEach(mask, nullptr, true, [flag](bool, bool) { return flag; });
}
void ValueArrayMaskClearFloats(ValueArrayMask& mask)
{
    ValueArrayMaskFillFloats(mask, false);
}
// Goes flag by flag under the destination's counts, unlike ValueArrayCopy, which takes the smaller
// count. The source mask must therefore be at least as large.
void ValueArrayMaskCopy(const ValueArrayMask& source, ValueArrayMask& destination)
{
    MaskEach(destination, &source, false, [](bool s, bool) { return s; });
}
void ValueArrayMaskCopyFloats(const ValueArrayMask& source, ValueArrayMask& destination)
{
    MaskEach(destination, &source, true, [](bool s, bool) { return s; });
}
// Only ever adds flags: source flags 1, 0, 1 over 0, 1, 1 give 1, 1, 1. This gathers what several
// inputs have set into one mask.
void ValueArrayMaskOr(const ValueArrayMask& source, ValueArrayMask& destination)
{
    MaskEach(destination, &source, false, [](bool s, bool d) { return d || s; });
}
void ValueArrayMaskOrFloats(const ValueArrayMask& source, ValueArrayMask& destination)
{
    MaskEach(destination, &source, true, [](bool s, bool d) { return d || s; });
}
// Only ever removes flags: source flags 1, 0, 1 over 0, 1, 1 give 0, 0, 1.
void ValueArrayMaskAnd(const ValueArrayMask& source, ValueArrayMask& destination)
{
    MaskEach(destination, &source, false, [](bool s, bool d) { return d && s; });
}
void ValueArrayMaskInvert(ValueArrayMask& mask)
{
    MaskEach(mask, nullptr, false, [](bool, bool d) { return !d; });
}

// Each typed array is matched by element index, not by ID, so both sets should follow the same
// description or share its leading entries. Booleans are copied here, but not by the masked form.
void ValueArrayCopy(const ValueArray& source, ValueArray& destination)
{
    CopyArray(source.m_PositionCount, source.m_PositionValues, destination.m_PositionCount,
              destination.m_PositionValues);
    CopyArray(source.m_QuaternionCount, source.m_QuaternionValues, destination.m_QuaternionCount,
              destination.m_QuaternionValues);
    CopyArray(source.m_ScaleCount, source.m_ScaleValues, destination.m_ScaleCount, destination.m_ScaleValues);
    CopyArray(source.m_FloatCount, source.m_FloatValues, destination.m_FloatCount, destination.m_FloatValues);
    CopyArray(source.m_IntCount, source.m_IntValues, destination.m_IntCount, destination.m_IntValues);
    CopyArray(source.m_BoolCount, source.m_BoolValues, destination.m_BoolCount, destination.m_BoolValues);
}

void ValueArrayCopyFloats(const ValueArray& source, ValueArray& destination)
{
    CopyArray(source.m_FloatCount, source.m_FloatValues, destination.m_FloatCount, destination.m_FloatValues);
}

// Source and mask are read up to the destination's counts, without the clamp that ValueArrayCopy
// applies, so neither may be shorter than the destination.
void ValueArrayCopyMasked(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask)
{
    CopyArrayMasked(source.m_PositionValues, destination.m_PositionCount, destination.m_PositionValues,
                    mask.m_PositionValues);
    CopyArrayMasked(source.m_QuaternionValues, destination.m_QuaternionCount, destination.m_QuaternionValues,
                    mask.m_QuaternionValues);
    CopyArrayMasked(source.m_ScaleValues, destination.m_ScaleCount, destination.m_ScaleValues, mask.m_ScaleValues);
    CopyArrayMasked(source.m_FloatValues, destination.m_FloatCount, destination.m_FloatValues, mask.m_FloatValues);
    CopyArrayMasked(source.m_IntValues, destination.m_IntCount, destination.m_IntValues, mask.m_IntValues);
}

void ValueArrayCopyMaskedFloats(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask)
{
    CopyArrayMasked(source.m_FloatValues, destination.m_FloatCount, destination.m_FloatValues, mask.m_FloatValues);
}

// The map needs one item for each destination entry, and an item other than -1 must be a valid
// source entry position. With map 2, -1 the first destination entry receives source entry 2 and
// the second keeps its value. One source entry may feed several destinations.
void CopyValuesByDestinationMap(const ValueArrayConstant& sourceConstant, const ValueArray& sourceValues,
                                const ValueArrayConstant& destinationConstant, ValueArray& destinationValues,
                                const int32_t* map)
{
    for (uint32_t i = 0; i < destinationConstant.m_Count; ++i)
        if (map[i] != -1)
            CopyEntry(sourceConstant.m_ValueArray[map[i]], sourceValues, destinationConstant.m_ValueArray[i],
                      destinationValues);
}

// Here the map has one item for each source entry and holds destination positions. If two source
// entries name the same destination, the later one wins.
void CopyValuesBySourceMap(const ValueArrayConstant& sourceConstant, const ValueArray& sourceValues,
                           const ValueArrayConstant& destinationConstant, ValueArray& destinationValues,
                           const int32_t* map)
{
    for (uint32_t i = 0; i < sourceConstant.m_Count; ++i)
        if (map[i] != -1)
            CopyEntry(sourceConstant.m_ValueArray[i], sourceValues, destinationConstant.m_ValueArray[map[i]],
                      destinationValues);
}

// The same element index is used on both sides, so each index other than kNoRootIndex must lie
// within both the source's and the destination's array. The three parts are independent: a root
// with only a rotation passes kNoRootIndex for the other two.
void ValueArrayCopyRoot(uint32_t positionIndex, uint32_t rotationIndex, uint32_t scaleIndex, const ValueArray& source,
                        ValueArray& destination)
{
    if (positionIndex != kNoRootIndex)
        destination.m_PositionValues[positionIndex] = source.m_PositionValues[positionIndex];
    if (rotationIndex != kNoRootIndex)
        destination.m_QuaternionValues[rotationIndex] = source.m_QuaternionValues[rotationIndex];
    if (scaleIndex != kNoRootIndex)
        destination.m_ScaleValues[scaleIndex] = source.m_ScaleValues[scaleIndex];
}

// Touches at most three flags and leaves the rest of the mask alone, so it can follow a whole-mask
// operation to include or exclude the root.
void ValueArrayMaskSetRoot(uint32_t positionIndex, uint32_t rotationIndex, uint32_t scaleIndex, ValueArrayMask& mask,
                           bool flag)
{
    if (positionIndex != kNoRootIndex)
        mask.m_PositionValues[positionIndex] = flag;
    if (rotationIndex != kNoRootIndex)
        mask.m_QuaternionValues[rotationIndex] = flag;
    if (scaleIndex != kNoRootIndex)
        mask.m_ScaleValues[scaleIndex] = flag;
}

void ValueArrayMaskClearRoot(uint32_t positionIndex, uint32_t rotationIndex, uint32_t scaleIndex, ValueArrayMask& mask)
{
    ValueArrayMaskSetRoot(positionIndex, rotationIndex, scaleIndex, mask, false);
}

// Overwrites the destination's root flags with the source's, so a clear source flag also clears
// the destination's; it does not merge as ValueArrayMaskOr does.
void ValueArrayMaskCopyRoot(uint32_t positionIndex, uint32_t rotationIndex, uint32_t scaleIndex,
                            const ValueArrayMask& source, ValueArrayMask& destination)
{
    if (positionIndex != kNoRootIndex)
        destination.m_PositionValues[positionIndex] = source.m_PositionValues[positionIndex];
    if (rotationIndex != kNoRootIndex)
        destination.m_QuaternionValues[rotationIndex] = source.m_QuaternionValues[rotationIndex];
    if (scaleIndex != kNoRootIndex)
        destination.m_ScaleValues[scaleIndex] = source.m_ScaleValues[scaleIndex];
}

} // namespace motivra
