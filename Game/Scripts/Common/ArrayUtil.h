/*
 * Takes one element out of a managed array by copying the others, in order, into a new array.
 * Remove looks for the first match with the element's virtual Equals and passes its index to
 * RemoveAt, which checks the bounds and copies.
 */
#pragma once
// Removal from arrays of references: a new, shorter array; the input stays as it was.
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"

struct ArrayUtil
{
    template <class T> static ManagedArray<T*>* RemoveAt(ManagedArray<T*>* array, int32_t index)
    {
        const uint64_t length = array->Length();
        // Every index fails on an empty array, so length - 1 below cannot wrap around.
        if (index < 0 || uint64_t(index) >= length)
            KestromThrowCorlib("IndexOutOfRangeException", "Index was outside the bounds of the array.");
        ManagedArray<T*>* result = ManagedArray<T*>::New(length - 1);
        uint64_t to = 0;
        // Removing index 1 of [a, b, c] copies a to 0, skips b and copies c to 1.
        for (uint64_t from = 0; from < length; ++from)
            if (from != uint64_t(index))
                result->Elements()[to++] = array->Elements()[from];
        return result;
    }

    // Null when no element equals the item (by the element's own Equals).
    template <class T> static ManagedArray<T*>* Remove(ManagedArray<T*>* array, T* item)
    {
        for (uint64_t i = 0; i < array->Length(); ++i)
            if (Same(array->Elements()[i], item))
                return RemoveAt(array, int32_t(i));
        return nullptr;
    }

private:
    static KestromObject* AsObject(KestromObject* object) { return object; }
    // A string holds its object as a member, so null is handled before that member's address is
    // taken.
    static KestromObject* AsObject(KestromString* text) { return text == nullptr ? nullptr : &text->object; }
    template <class T> static bool Same(T* element, T* item)
    {
        // A null element has no Equals to call; it matches only a null item.
        if (element == nullptr)
            return item == nullptr;
        return ManagedVirtualCall<bool>(AsObject(element), KestromCorlib().objectEquals, AsObject(item));
    }
};
