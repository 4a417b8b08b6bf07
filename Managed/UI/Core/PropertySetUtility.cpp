/*
 * Makes the store-if-changed rule callable from scripts: wrappers fix the SetStruct template to
 * float, bool and int32_t, and the class record binds them as overloads of one managed name beside
 * SetColor.
 */
#include "Managed/UI/Core/PropertySetUtility.h"

#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::UI
{
namespace
{
// The current value comes as a pointer and is passed on as a reference, so the caller's own
// variable is updated. NaN equals nothing, itself included, so storing it reports a change every
// time.
bool SetFloat(float* currentValue, float newValue)
{
    return PropertySetUtility::SetStruct(*currentValue, newValue);
}
bool SetBool(bool* currentValue, bool newValue)
{
    return PropertySetUtility::SetStruct(*currentValue, newValue);
}
// With 3 stored, setting 3 returns false and writes nothing; setting 4 stores it and returns true.
bool SetInt(int32_t* currentValue, int32_t newValue)
{
    return PropertySetUtility::SetStruct(*currentValue, newValue);
}
} // namespace

KestromClass* PropertySetUtility::ManagedClass()
{
    // The record lists the value instances scripts reach; C++ callers use the templates directly.
    static KestromClass* s_Class =
        ManagedClassDefinition<PropertySetUtility>(UIImage(), "OrvixEngine.UI", "PropertySetUtility", nullptr,
                                                   kKestromClassAbstract)
            .Method<&PropertySetUtility::SetColor>("SetColor")
            .Method<&SetFloat>("SetStruct")
            .Method<&SetBool>("SetStruct")
            .Method<&SetInt>("SetStruct")
            .Done();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_PropertySetUtilityRegistrar([] { PropertySetUtility::ManagedClass(); });
} // namespace
} // namespace OrvixEngine::UI
