#pragma once
// What the object model asks of the scripting bridge: script execution order,
// the destruction state of script behaviours, and the few managed values and
// calls that queued native messages need. The bridge installs its
// implementation when the managed runtime is set up; until then behaviours have
// order 0, none is being destroyed, and no managed value can be made.
#include <cstddef>
#include <cstdint>

class GameObject;
class Object;
struct KestromObject;
namespace Orvix
{
class Component;
}

class ScriptingBridgeAccess
{
public:
    virtual ~ScriptingBridgeAccess() {}

    // The execution order of a script behaviour's script; 0 for anything else.
    virtual int32_t GetScriptExecutionOrder(const Object& object) const = 0;
    // Whether the component is a script behaviour whose destruction has begun.
    virtual bool IsScriptBehaviourBeingDestroyed(const Orvix::Component& component) const = 0;

    // Managed values from the core class table; null on failure.
    virtual KestromObject* CreateBoxedInt32(int32_t value) = 0;
    virtual KestromObject* CreateBoxedSingle(float value) = 0;
    virtual KestromObject* CreateString(const char* utf8, size_t length) = 0;
    virtual KestromObject* CreateObjectArray(int32_t length) = 0;
    virtual void SetObjectArrayElement(KestromObject* array, int32_t index, KestromObject* element) = 0;

    // Calls the method on the game object's script behaviours; false when no
    // receiver was found.
    virtual bool SendScriptMessage(GameObject& gameObject, const char* methodName, KestromObject* argument) = 0;
};

// Null until the bridge installs its implementation. Returns the previous one.
ScriptingBridgeAccess* GetScriptingBridgeAccess();
ScriptingBridgeAccess* SetScriptingBridgeAccess(ScriptingBridgeAccess* access);
