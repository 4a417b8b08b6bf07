#pragma once
// Json.JsonSerializerSettings: the type-name option, the formatting and the converters a text
// is written and read with. Type-name option: 0 none, 1 objects, 2 arrays, 3 all, 4 where the
// run-time class differs from the declared one; this package writes and reads the class of
// objects (1, 3 and 4), and reads only classes allowed by `JsonTypeAllowList.h`.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/ManagedJson/JsonConverter.h"

struct JsonSerializerSettings : KestromObject
{
    int32_t m_TypeNameHandling;
    int32_t m_Formatting;
    ManagedList<JsonConverter>* m_Converters;

    static KestromClass* ManagedClass();
    static JsonSerializerSettings* New();

    int32_t get_TypeNameHandling() { return m_TypeNameHandling; }
    void set_TypeNameHandling(int32_t value) { m_TypeNameHandling = value; }
    // 0 none, 1 indented.
    int32_t get_Formatting() { return m_Formatting; }
    void set_Formatting(int32_t value) { m_Formatting = value; }
    ManagedList<JsonConverter>* get_Converters() { return m_Converters; }
};
static_assert(sizeof(JsonSerializerSettings) == 32, "two options and the converter list follow the header");

enum JsonTypeNameHandling : int32_t
{
    kJsonTypeNamesNone = 0,
    kJsonTypeNamesObjects = 1,
    kJsonTypeNamesArrays = 2,
    kJsonTypeNamesAll = 3,
    kJsonTypeNamesAuto = 4,
};
