// Managed generic lists read and written in place (see ManagedLists.h).
#include "Modules/UI/Bindings/ManagedLists.h"

#include <cstring>

#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectApi.h"

// Reaches into a managed generic list by field name and offset, so native code works on its fields
// without calling list methods. ViewManagedList validates the object and returns pointers into it.
// Reading and filling go through those pointers and do not repeat the checks, so a view has to be
// made first.
ManagedList ViewManagedList(ScriptingObjectPtr list, const char* what)
{
    if (list == nullptr)
        RaiseArgumentException("The %s list cannot be null", what);
    ScriptingClassPtr klass = GetScriptingObjectClass(list);
    ScriptingFieldPtr items = GetScriptingFieldByName(klass, "_items");
    ScriptingFieldPtr size = GetScriptingFieldByName(klass, "_size");
    ScriptingFieldPtr version = GetScriptingFieldByName(klass, "_version");
    if (items == nullptr || size == nullptr || version == nullptr)
        RaiseArgumentException("The %s argument is not a list", what);
    char* base = reinterpret_cast<char*>(list);
    ManagedList view;
    view.list = list;
    view.items = reinterpret_cast<ScriptingArrayPtr*>(base + GetScriptingFieldOffset(items));
    view.size = reinterpret_cast<int32_t*>(base + GetScriptingFieldOffset(size));
    view.version = reinterpret_cast<int32_t*>(base + GetScriptingFieldOffset(version));
    view.itemsField = items;
    // A count the backing array does not hold would read past it.
    const uint32_t held = *view.items != nullptr ? GetScriptingArrayLength(*view.items) : 0;
    // A count of 5 over an array of 4 raises, and so does a count of 1 with no array.
    if (*view.size < 0 || uint32_t(*view.size) > held)
        RaiseArgumentException("The %s list's count does not fit its items", what);
    return view;
}

void ReadManagedListBytes(const ManagedList& list, void* out, int32_t count, int32_t elementSize)
{
    // An empty list may have no backing array, so no element pointer is asked for.
    if (count > 0)
        std::memcpy(out, GetScriptingArrayElementPtr(*list.items, 0, elementSize), size_t(count) * size_t(elementSize));
}

void FillManagedList(const ManagedList& list, const void* elements, int32_t count, int32_t elementSize)
{
    // Capacity is compared, not count: 3 elements fit an array of 8, while 4 replace an array of
    // 3.
    if (*list.items == nullptr || GetScriptingArrayLength(*list.items) < uint32_t(count))
    {
        // The class comes from the field's declared type, since there may be no array to ask.
        ScriptingClassPtr elementClass =
            GetScriptingClassOrElementClassFromType(GetScriptingFieldType(list.itemsField));
        *list.items = CreateScriptingArray(elementClass, elementSize, count);
    }
    if (count > 0)
        std::memcpy(GetScriptingArrayElementPtr(*list.items, 0, elementSize), elements,
                    size_t(count) * size_t(elementSize));
    *list.size = count;
    // Managed enumerators compare this number, so one left open across the fill fails at its next
    // step.
    ++*list.version;
}
