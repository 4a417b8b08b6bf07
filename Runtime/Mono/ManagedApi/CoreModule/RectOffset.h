#pragma once
// OrvixEngine.RectOffset: four integers (left, right, top, bottom) in a native record. One made with
// New() owns its record and frees it when finalised; one made over a style's record never frees it.
// An object without a record raises NullReferenceException "GetRef" from its accessors.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromLayout.h"

namespace OrvixEngine
{
struct RectOffset : KestromObject
{
    void* m_Ptr;
    // Null when this object owns the record.
    KestromObject* m_SourceStyle;

    static KestromClass* ManagedClass();

    static RectOffset* New();
    static RectOffset* New(KestromObject* sourceStyle, void* source);
    static void Finalize(KestromObject* offset);

    int32_t get_left();
    void set_left(int32_t value);
    int32_t get_right();
    void set_right(int32_t value);
    int32_t get_top();
    void set_top(int32_t value);
    int32_t get_bottom();
    void set_bottom(int32_t value);
    int32_t get_horizontal();
    int32_t get_vertical();
    KestromString* ToString();
};
} // namespace OrvixEngine
