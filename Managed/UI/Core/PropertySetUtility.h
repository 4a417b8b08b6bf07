#pragma once
// PropertySetUtility: the setters' store-if-changed rule. Each stores the new value only when it
// differs from the current one and says whether it did, so callers mark dirty only on a change.
#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"

namespace OrvixEngine::UI
{
struct PropertySetUtility
{
    static KestromClass* ManagedClass();

    // Exact comparison of all four components: the smallest step in one of them is a change.
    static bool SetColor(Color* currentValue, Color newValue)
    {
        if (currentValue->r == newValue.r && currentValue->g == newValue.g && currentValue->b == newValue.b &&
            currentValue->a == newValue.a)
            return false;
        *currentValue = newValue;
        return true;
    }
    // Plain values (booleans, integers, floats, enumerations) by their own equality.
    template <class T> static bool SetStruct(T& currentValue, T newValue)
    {
        if (currentValue == newValue)
            return false;
        currentValue = newValue;
        return true;
    }
    // Engine objects by engine equality (a destroyed object equals null); null equals only null.
    template <class T> static bool SetClass(T*& currentValue, T* newValue)
    {
        if (currentValue == nullptr ? newValue == nullptr : Object::op_Equality(currentValue, newValue))
            return false;
        currentValue = newValue;
        return true;
    }
};
} // namespace OrvixEngine::UI
