// Both events are nested in the field's record and stored with it (serializable).
#include "Managed/UI/InputField/InputFieldEvents.h"

#include "Managed/UI/InputField/InputField.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCollections.h"
#include "StandIns/Kestrom/KestromCorlib.h"

namespace OrvixEngine::UI
{
namespace
{
// Turns the field's two text events into managed classes and gives them entry points typed for
// strings. Both classes are nested in InputField's class and derive from the event base built over
// the string class, so the shared reference-type code does the work. ManagedClass builds its class
// on the first call and keeps it in a function-local static, from which New makes instances.
template <class E> KestromClass* DefineTextChangeEvent(const char* name)
{
    ManagedClassDefinition<E> definition(ManagedClassOf<InputField>(), name,
                                         Events::OrvixEvent<Events::Ref0*>::ClassFor(KestromCorlib().stringClass));
    definition.Class()->typeFlags |= kKestromTypeSerializable;
    return definition.template Method<&E::Construct>(".ctor").Done();
}
} // namespace

void TextChangeEvent::Invoke(KestromString* text)
{
    Events::OrvixEvent<Events::Ref0*>::Invoke(static_cast<Events::Ref0*>(ManagedStringObject(text)));
}

void TextChangeEvent::AddListener(Events::OrvixAction<KestromString*>* action)
{
    // The two action types are unrelated in C++, so the cast goes up to KestromDelegate and down
    // again; the delegate object itself is unchanged.
    Events::OrvixEvent<Events::Ref0*>::AddListener(
        static_cast<Events::OrvixAction<Events::Ref0*>*>(static_cast<KestromDelegate*>(action)));
}

KestromClass* EndEditEvent::ManagedClass()
{
    static KestromClass* s_Class = DefineTextChangeEvent<EndEditEvent>("EndEditEvent");
    return s_Class;
}

EndEditEvent* EndEditEvent::New()
{
    return static_cast<EndEditEvent*>(Events::OrvixEvent<Events::Ref0*>::New(ManagedClass()));
}

KestromClass* ValueChangedEvent::ManagedClass()
{
    static KestromClass* s_Class = DefineTextChangeEvent<ValueChangedEvent>("ValueChangedEvent");
    return s_Class;
}

ValueChangedEvent* ValueChangedEvent::New()
{
    return static_cast<ValueChangedEvent*>(Events::OrvixEvent<Events::Ref0*>::New(ManagedClass()));
}
} // namespace OrvixEngine::UI
