// The installed script rules of component addition.
#include "Runtime/Objects/GameObjects/ComponentScriptRules.h"

#include "Runtime/Objects/Services/ServiceSlot.h"

// Keeps the installed script rules in one static slot; the getter and setter pass straight through
// to it.
static ServiceSlot<ComponentScriptRules> s_ComponentScriptRules;

ComponentScriptRules* GetComponentScriptRules()
{
    return s_ComponentScriptRules.Get();
}

ComponentScriptRules* SetComponentScriptRules(ComponentScriptRules* rules)
{
    return s_ComponentScriptRules.Set(rules);
}
