#pragma once
// A managed enum over Int32 whose values number its names from 0, in order: what most of the API's
// and the UI's enums are.
#include <cstdint>
#include <initializer_list>

#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromCorlib.h"

inline KestromClass* DefineSequentialEnum(KestromImage* image, const char* nameSpace, const char* name,
                                          std::initializer_list<const char*> valueNames)
{
    KestromClass* klass = KestromDefineEnum(image, nameSpace, name, KestromCorlib().int32Class);
    int64_t value = 0;
    for (const char* valueName : valueNames)
        KestromAddEnumValue(klass, valueName, value++);
    return klass;
}
