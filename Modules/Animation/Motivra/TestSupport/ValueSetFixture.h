#pragma once
// A value description of chosen types (IDs 100, 101, ... in entry order, indices counted per array)
// with value arrays, masks and weights made from it, released with it.
#include "Modules/Animation/Motivra/Memory/Allocator.h"
#include "Modules/Animation/Motivra/Values/ValueArrayOps.h"

#include <initializer_list>
#include <vector>

namespace motivra::testing
{

class ValueSetFixture
{
public:
    explicit ValueSetFixture(std::initializer_list<uint32_t> types);
    ~ValueSetFixture();
    ValueSetFixture(const ValueSetFixture&) = delete;
    ValueSetFixture& operator=(const ValueSetFixture&) = delete;

    // A new value array, mask or weight set of the description, released with the fixture.
    ValueArray& NewValues();
    ValueArrayMask& NewMask(bool flag);
    ValueArrayWeight& NewWeights();

    memory::MotivraAllocator allocator{kMemTempAlloc};
    ValueArrayConstant* constant = nullptr;

private:
    std::vector<ValueArray*> m_Values;
    std::vector<ValueArrayMask*> m_Masks;
    std::vector<ValueArrayWeight*> m_Weights;
};

} // namespace motivra::testing
