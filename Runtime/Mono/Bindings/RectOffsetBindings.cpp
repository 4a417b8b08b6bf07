// OrvixEngine.RectOffset's internal calls: four integers (left, right, top, bottom) in a native
// record the managed object points at, its own or a style's. A wrapper without a record raises
// NullReferenceException "GetRef".
#include <cstdint>

#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/ScriptingSelf.h"

namespace
{
// Keeps four edge offsets in a native record whose address sits in the managed object's first
// field, just after the header. Init allocates the record and Cleanup frees it; in between, the
// property calls reach it through GetNativeRecordOrRaise to read or write one side or to add two.
// An object therefore needs a record before its properties are used, and Cleanup is only for a
// record the object owns, not for a style's.
struct OffsetRecord
{
    // The order is part of the layout: a style's four integers are read through this type too.
    int32_t left, right, top, bottom;
};

// Returns the slot by reference so that Init and Cleanup can replace its content. Only the object
// is tested, not the record, because Init starts from an object that has none.
OffsetRecord*& RecordSlot(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullReferenceException("GetRef");
    return *reinterpret_cast<OffsetRecord**>(reinterpret_cast<char*>(self) + kKestromObjectHeaderSize);
}

void RectOffset_CUSTOM_Init(ScriptingObjectPtr self)
{
    // Expects an object without a record, since the slot is overwritten whatever it held.
    RecordSlot(self) = new OffsetRecord{0, 0, 0, 0};
}

void RectOffset_CUSTOM_Cleanup(ScriptingObjectPtr self)
{
    OffsetRecord*& record = RecordSlot(self);
    delete record;
    // Emptying the slot lets Cleanup run again, as deleting null does nothing, and makes later
    // property calls raise.
    record = nullptr;
}

int32_t RectOffset_Get_Custom_PropLeft(ScriptingObjectPtr self)
{
    return GetNativeRecordOrRaise<OffsetRecord>(self).left;
}

void RectOffset_Set_Custom_PropLeft(ScriptingObjectPtr self, int32_t value)
{
    // Stored as given, negative values included. If the record is a style's, the write changes
    // that style directly.
    GetNativeRecordOrRaise<OffsetRecord>(self).left = value;
}

int32_t RectOffset_Get_Custom_PropRight(ScriptingObjectPtr self)
{
    return GetNativeRecordOrRaise<OffsetRecord>(self).right;
}

void RectOffset_Set_Custom_PropRight(ScriptingObjectPtr self, int32_t value)
{
    GetNativeRecordOrRaise<OffsetRecord>(self).right = value;
}

int32_t RectOffset_Get_Custom_PropTop(ScriptingObjectPtr self)
{
    return GetNativeRecordOrRaise<OffsetRecord>(self).top;
}

void RectOffset_Set_Custom_PropTop(ScriptingObjectPtr self, int32_t value)
{
    GetNativeRecordOrRaise<OffsetRecord>(self).top = value;
}

int32_t RectOffset_Get_Custom_PropBottom(ScriptingObjectPtr self)
{
    return GetNativeRecordOrRaise<OffsetRecord>(self).bottom;
}

void RectOffset_Set_Custom_PropBottom(ScriptingObjectPtr self, int32_t value)
{
    GetNativeRecordOrRaise<OffsetRecord>(self).bottom = value;
}

int32_t RectOffset_Get_Custom_PropHorizontal(ScriptingObjectPtr self)
{
    const OffsetRecord& record = GetNativeRecordOrRaise<OffsetRecord>(self);
    // Computed on each call and never stored: left 4 and right 6 give 10.
    return record.left + record.right;
}

int32_t RectOffset_Get_Custom_PropVertical(ScriptingObjectPtr self)
{
    const OffsetRecord& record = GetNativeRecordOrRaise<OffsetRecord>(self);
    // Signed addition, so a negative side reduces the total: top 8 and bottom -3 give 5.
    return record.top + record.bottom;
}
} // namespace

CoreInternalCallTable GetRectOffsetInternalCalls()
{
    // The two sums have only get entries; scripts change them through the individual sides.
    return {"OrvixEngine.RectOffset",
            {
                CoreCall("Init", &RectOffset_CUSTOM_Init),
                CoreCall("Cleanup", &RectOffset_CUSTOM_Cleanup),
                CoreCall("get_left", &RectOffset_Get_Custom_PropLeft),
                CoreCall("set_left", &RectOffset_Set_Custom_PropLeft),
                CoreCall("get_right", &RectOffset_Get_Custom_PropRight),
                CoreCall("set_right", &RectOffset_Set_Custom_PropRight),
                CoreCall("get_top", &RectOffset_Get_Custom_PropTop),
                CoreCall("set_top", &RectOffset_Set_Custom_PropTop),
                CoreCall("get_bottom", &RectOffset_Get_Custom_PropBottom),
                CoreCall("set_bottom", &RectOffset_Set_Custom_PropBottom),
                CoreCall("get_horizontal", &RectOffset_Get_Custom_PropHorizontal),
                CoreCall("get_vertical", &RectOffset_Get_Custom_PropVertical),
            }};
}
