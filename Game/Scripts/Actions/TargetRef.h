#pragma once
// What a data-driven action acts on: an object set in the editor, or a name looked up in the loaded
// scenes (one object of exactly that name, or every object whose name begins with it). A name no
// scene object has may be a key of the event's arguments whose value is the object.
#include "Game/Scripts/Actions/EventValue.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"

struct TargetRef : KestromObject
{
    OrvixEngine::GameObject* target;
    KestromString* name;
    bool findAll;

    static KestromClass* ManagedClass();
    static TargetRef* New(OrvixEngine::GameObject* target, KestromString* name, bool findAll);
    void Construct(OrvixEngine::GameObject* object, KestromString* text, bool all);
    void ConstructEmpty() {}

    // A reference with neither an object nor a name raises the class library's exception.
    ManagedList<OrvixEngine::GameObject>* Resolve(EventArgs* parameters);
    // The loaded scenes' objects whose names begin with the name, in the engine's order.
    static ManagedList<OrvixEngine::GameObject>* FindAllByPrefix(KestromString* prefix);
};

extern const char* const kEmptyTargetMessage;
