// The value-set fixture.
#include "Modules/Animation/Motivra/TestSupport/ValueSetFixture.h"

#include <map>

namespace motivra::testing
{

// Builds one value description from a list of types; the New methods make arrays, masks and
// weights from it with the same allocator. The vectors keep the pointers for the destructor, so
// callers never destroy what they get, and a returned reference stays valid when a vector grows.
ValueSetFixture::ValueSetFixture(std::initializer_list<uint32_t> types)
{
    constant = CreateValueArrayConstant(kLastType, uint32_t(types.size()), allocator);
    std::map<uint32_t, uint32_t> perArray;
    uint32_t i = 0;
    for (uint32_t type : types)
    {
        // Triggers are counted in the bool array, so bool, trigger, float gives IDs 100, 101, 102
        // with indices 0, 1, 0.
        const uint32_t array = type == kTriggerType ? uint32_t(kBoolType) : type;
        constant->m_ValueArray[i] = ValueConstant{100u + i, type, perArray[array]++};
        ++i;
    }
}

ValueSetFixture::~ValueSetFixture()
{
    for (ValueArray* values : m_Values)
        DestroyValueArray(values, allocator);
    for (ValueArrayMask* mask : m_Masks)
        DestroyValueArrayMask(mask, allocator);
    for (ValueArrayWeight* weights : m_Weights)
        DestroyValueArrayWeight(weights, allocator);
    // The description goes last, after everything made from it.
    DestroyValueArrayConstant(constant, allocator);
}

ValueArray& ValueSetFixture::NewValues()
{
    m_Values.push_back(CreateValueArray(*constant, allocator));
    return *m_Values.back();
}

ValueArrayMask& ValueSetFixture::NewMask(bool flag)
{
    m_Masks.push_back(CreateValueArrayMask(*constant, allocator));
    ValueArrayMaskFill(*m_Masks.back(), flag);
    return *m_Masks.back();
}

ValueArrayWeight& ValueSetFixture::NewWeights()
{
    m_Weights.push_back(CreateValueArrayWeight(*constant, allocator));
    return *m_Weights.back();
}

} // namespace motivra::testing
