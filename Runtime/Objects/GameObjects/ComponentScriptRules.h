#pragma once
// What the component rules ask of the scripting layer when a script behaviour
// is added: the validity of its script, the managed disallow-multiple and
// required-component attributes, and attaching the script to the new
// behaviour. The scripting layer installs it; until then a behaviour is
// checked and added like any other component.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

struct KestromClass;
struct ObjectTypeInfo;
namespace Orvix
{
class Component;
}

class ComponentScriptRules
{
public:
    enum ScriptValidity : int32_t
    {
        kScriptValid = 0,
        kScriptNotCompiled = -1,
        kScriptNameMismatch = -3,
        kScriptAbstract = -4,
        kScriptInterface = -5,
        kScriptGeneric = -6,
        // Not a code of the script manager: the class has no script asset.
        kNoScriptAsset = 1,
    };

    virtual ~ComponentScriptRules() {}

    // The validity code of the class's script asset; editor scripts say so.
    virtual int32_t CheckScript(KestromClass* scriptClass, bool& isEditorScript) = 0;
    virtual const char* GetClassName(KestromClass* scriptClass) = 0;
    // "OrvixEngine" (or below it) for the engine's own types.
    virtual const char* GetNamespace(KestromClass* scriptClass) = 0;
    // The class itself or one it derives from.
    virtual bool IsSameOrSubclass(KestromClass* scriptClass, KestromClass* base) = 0;
    // The class the disallow-multiple attribute names for the class; null for none.
    virtual KestromClass* GetParentTypeDisallowingMultipleInclusion(KestromClass* scriptClass) = 0;
    // The types the required-component attributes name; entries may be null.
    virtual void GetRequiredComponents(KestromClass* scriptClass, dynamic_array<KestromClass*>& types) = 0;
    // The managed class of an existing component (a behaviour's script class)
    // or registered for a native type; null when none.
    virtual KestromClass* GetComponentClass(const Orvix::Component& component) = 0;
    virtual KestromClass* GetClassOfNativeType(const ObjectTypeInfo* type) = 0;
    // A script class by "Namespace.Class" or bare class name; null when none.
    virtual KestromClass* FindScriptClass(const char* name) = 0;
    virtual bool HasScriptAsset(KestromClass* scriptClass) = 0;
    // Gives the new behaviour its script; false when the behaviour no longer exists afterwards.
    virtual bool AttachScript(Orvix::Component& behaviour, KestromClass* scriptClass) = 0;
};

// Null until the scripting layer installs its rules. Returns the previous ones.
ComponentScriptRules* GetComponentScriptRules();
ComponentScriptRules* SetComponentScriptRules(ComponentScriptRules* rules);
