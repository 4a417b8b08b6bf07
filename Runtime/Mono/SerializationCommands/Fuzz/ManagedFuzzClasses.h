#pragma once
// The managed classes and the engine object the managed-field fuzzer reads
// into and its seed writer writes: a script with a field of every kind the
// command tables know (values, strings, engine value types, nested classes and
// structs, arrays, lists, a fixed buffer, callbacks).
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Objects/BaseClasses/ObjectDefines.h"
#include "Runtime/Objects/Services/ScriptingGCHandle.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

const int32_t kManagedFuzzHolderClassID = 9351;

class ManagedFuzzHolder : public Object
{
    DECLARE_OBJECT_CLASS(ManagedFuzzHolder)
public:
    ManagedFuzzHolder(MemoryLabel label, ObjectCreationMode) : Object(label) {}
    DECLARE_OBJECT_SERIALIZE()

    int32_t m_Native = 0;
    // Native memory is not scanned by the collector: the handle keeps it alive.
    ScriptingGCHandle instance;
};

// Registers the classes, installs the managed-field machinery and the holder's
// managed instance class.
void SetUpManagedFuzzEnvironment();
ScriptingClassPtr GetManagedFuzzScriptClass();
// A holder with a fresh managed instance, filled from the seed when seed > 0.
ManagedFuzzHolder* NewManagedFuzzHolder(int seed);
