#pragma once
// The classes a benchmark world of script behaviours needs registered (with managed objects held by
// the scripting runtime's handles), shared by the behaviour and component-query programs.
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGCHandleBackend.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Transforms/Transform.h"

inline void RegisterScriptWorldClasses()
{
    InstallScriptingGCHandleBackend();
    RegisterEditorExtensionClass();
    RegisterComponentClass();
    RegisterGameObjectClass();
    RegisterTransformClass();
    RegisterBehaviourClass();
    RegisterMonoBehaviourClass();
    RegisterGameManagerClasses();
    RegisterDelayedCallManagerClass();
}
