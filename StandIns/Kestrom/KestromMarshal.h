#pragma once
// The runtime's conversion of a managed record to the native layout a by-value native call takes,
// and back. Fields follow in order with C alignment: numbers as they are, booleans widened to
// 32-bit integers (non-zero is true), enums as their underlying type, nested value types in
// place, strings as NUL-terminated UTF-8 (owned by the native copy until clean-up), delegates and
// plain objects as a native handle that converts back to the same object. A field of any other
// reference type has no native form: the record refuses both ways with MarshalDirectiveException
// ("Cannot marshal field 'f' of type 'T': Reference type field marshaling is not supported."), and
// a record holding an array or a refused record names that field without the reason.
#include <cstdint>

struct KestromClass;

// The native size of a value of the class (a reference class: of its fields); raises as above.
int32_t KestromNativeSize(KestromClass* klass);
// `managed` is the value's data for a value type, the object for a reference class.
void KestromMarshalToNative(KestromClass* klass, const void* managed, void* native);
void KestromMarshalFromNative(KestromClass* klass, const void* native, void* managed);
// Frees what a native copy owns (its strings and handles).
void KestromMarshalCleanUp(KestromClass* klass, void* native);
