#pragma once
// The input field's two persistent events, each with the field's text as its argument: one on
// every value change, one when editing ends.
#include "Runtime/Mono/ManagedApi/CoreModule/Events/OrvixAction.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Events/OrvixEvent.h"

namespace OrvixEngine::UI
{
struct TextChangeEvent : Events::OrvixEvent<Events::Ref0*>
{
    void Invoke(KestromString* text);
    void AddListener(Events::OrvixAction<KestromString*>* action);
};

struct EndEditEvent : TextChangeEvent
{
    static KestromClass* ManagedClass();
    static EndEditEvent* New();
};

struct ValueChangedEvent : TextChangeEvent
{
    static KestromClass* ManagedClass();
    static ValueChangedEvent* New();
};
} // namespace OrvixEngine::UI
