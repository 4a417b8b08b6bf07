#pragma once
// What script behaviours ask of the immediate-mode GUI module. The module
// implements it and publishes it through its module slot (ModuleSlot<IIMGUI>);
// an empty slot means the module is stripped and OnGUI is never called.
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Objects/Behaviours/BehaviourListNode.h"

class MonoBehaviour;

class IIMGUI
{
public:
    virtual ~IIMGUI() {}
    // Runs the behaviour's OnGUI for the current event; returns whether the
    // event's type is 12 (used) afterwards.
    virtual bool DoBehaviourGUI(int32_t display, MonoBehaviour& behaviour, int32_t useLayout, ScriptingObjectPtr skin,
                                ScriptingMethodPtr onGUI, int32_t instanceID) = 0;
    // The module keeps the node in its list of GUI behaviours until the
    // behaviour unlinks it.
    virtual void AddGUIBehaviour(BehaviourListNode& node) = 0;
    // The display mask of a script class's OnGUI target attribute (1 when absent).
    virtual int32_t GetTargetDisplayMask(ScriptingClassPtr klass) = 0;
};
