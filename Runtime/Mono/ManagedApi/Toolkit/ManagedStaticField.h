#pragma once
// A static field of a managed class, kept in the class's scanned static block so the collector sees
// what it holds. Declared once beside the class, after its record:
//
//   KestromField* s_DefaultLogger = AddManagedStaticField<KestromObject*>(klass, "s_DefaultLogger");
//   ManagedStatic<KestromObject*>(s_DefaultLogger) = logger;
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromMetadata.h"

// Flags: ECMA-335 field attributes; private static by default.
template <class T>
KestromField* AddManagedStaticField(KestromClass* klass, const char* name,
                                    uint32_t flags = kKestromFieldPrivate | kKestromFieldStatic)
{
    return KestromAddField(klass, name, ManagedTypeRecord<T>(), flags | kKestromFieldStatic);
}

template <class T> T& ManagedStatic(const KestromField* field)
{
    return *reinterpret_cast<T*>(static_cast<char*>(field->parent->staticData) + field->offset);
}
