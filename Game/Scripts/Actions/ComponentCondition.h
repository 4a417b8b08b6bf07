#pragma once
// Passes when the other object of the event's collision carries a component of the named class (or
// of a class derived from it); an empty name always passes.
#include "Game/Scripts/Actions/ActionCondition.h"

struct ComponentCondition : ActionCondition
{
    KestromString* componentName;

    static KestromClass* ManagedClass();
    void Construct();

    bool Check(EventArgs* args);
};

// The object's first component of the named class or of a class derived from it, or null.
OrvixEngine::Component* FindComponentNamed(OrvixEngine::GameObject* owner, KestromString* className);
