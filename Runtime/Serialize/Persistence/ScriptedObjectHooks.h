#pragma once
// What the persistence layer asks of the scripting bridge about script-backed objects, which it may
// not include: the script an object stores (a file lists it among its script types) and the script
// instance an object produced from a file gets at once, so that a reference read before the
// object's own data already finds its instance. Filled by the behaviour class's registration.
#include <cstdint>

class Object;

struct ScriptedObjectHooks
{
    // The instance ID of the object's script; 0 when it has none or is not script-backed.
    int32_t (*getScriptInstanceID)(const Object& object) = nullptr;
    // An object just produced from a file whose type names the script (already loaded, else null)
    // with that instance ID.
    void (*produceScriptInstance)(Object& object, int32_t scriptInstanceID, Object* script) = nullptr;
};

ScriptedObjectHooks& GetScriptedObjectHooks();
