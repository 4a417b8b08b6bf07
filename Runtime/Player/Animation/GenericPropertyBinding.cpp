// Registration and lookup of generically bound properties.
#include "Runtime/Player/Animation/GenericPropertyBinding.h"

#include <cstring>

#include "Runtime/Core/Hashing/CRC32.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"

bool GenericPropertyBinding::Register(const char* path, const ObjectTypeInfo* valueType, Getter getter, Setter setter)
{
    // The tables are fixed: one more would write past them.
    if (m_Count >= kMaxProperties)
    {
        ErrorString(
            FormatString("Cannot bind property %s: a generic property binding holds at most 16 properties.", path)
                .c_str());
        return false;
    }
    m_Hashes[m_Count] = ComputeCRC32(path, std::strlen(path));
    m_Getters[m_Count] = getter;
    m_Setters[m_Count] = setter;
    m_ValueTypes[m_Count] = valueType;
    ++m_Count;
    return true;
}

int32_t GenericPropertyBinding::FindProperty(uint32_t hash) const
{
    for (uint32_t i = 0; i < m_Count; ++i)
        if (m_Hashes[i] == hash)
            return static_cast<int32_t>(i);
    return -1;
}

float GenericPropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    return m_Getters[bound.boundIndex](bound.targetObject);
}

bool GenericPropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    const float before = m_Getters[bound.boundIndex](bound.targetObject);
    m_Setters[bound.boundIndex](bound.targetObject, value);
    return m_Getters[bound.boundIndex](bound.targetObject) != before;
}

bool GenericPropertyBinding::GenerateBinding(const core::string& attributePath, bool isPPtrCurve,
                                             GenericBinding& binding) const
{
    if (isPPtrCurve)
        return false;
    const uint32_t hash = ComputeCRC32(attributePath.c_str(), attributePath.size());
    if (FindProperty(hash) < 0)
        return false;
    binding.attribute = hash;
    return true;
}

const ObjectTypeInfo* GenericPropertyBinding::BindValue(Object*, const GenericBinding& binding,
                                                        int32_t& boundIndex) const
{
    if (binding.isPPtrCurve)
        return nullptr;
    const int32_t index = FindProperty(binding.attribute);
    if (index < 0)
        return nullptr;
    boundIndex = index;
    return m_ValueTypes[index];
}
