// The input service interface record, calls through it, and the access point's one static slot.
#include "Game/Scripts/Cutting/InputService.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

// Describes the nine operations of the input interface to the managed runtime, calls them on
// whatever object implements them, and keeps the one registered service in a managed static slot.
// A caller takes the service from InputAccess and hands it to one of the static Of helpers, which
// dispatch on the object's own class. The getter, the setter and the test reset all reach the slot
// through Instance(), which builds the InputAccess class first, because building it is what
// creates the slot. The registrar at the end supplies the callback that builds both records.
const char* const InputAccess::kMissingMessage = "No input service is registered";
const char* const InputAccess::kReplacedMessage = "An input service was registered already; the new one replaces it";

namespace
{
// Both flags are needed: an interface entry is dispatched virtually and has no body, so the
// implementing class must supply one.
const uint32_t kAbstractInputQuery = kKestromMethodVirtual | kKestromMethodAbstract;
// Null until InputAccess::ManagedClass() has run once, so read it only through Instance().
KestromField* s_InstanceField = nullptr;

KestromObject*& Instance()
{
    // Called for its side effect: the first call fills s_InstanceField, and without it the next
    // line would use a null field.
    InputAccess::ManagedClass();
    return ManagedStatic<KestromObject*>(s_InstanceField);
}

void LogError(const char* text)
{
    OrvixEngine::Debug::LogErrorMessage(&KestromStringFromUTF8(text)->object);
}
} // namespace

KestromClass* IInputService::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<IInputService>(GameImage(), "", "IInputService", nullptr,
                                              kKestromClassInterface | kKestromClassAbstract, 0xA1)
            .Method<&IInputService::IsLocked>("IsLocked", kAbstractInputQuery)
            .Method<&IInputService::SetLocked>("SetLocked", kAbstractInputQuery)
            .Method<&IInputService::PointerDown>("PointerDown", kAbstractInputQuery)
            .Method<&IInputService::SecondaryDown>("SecondaryDown", kAbstractInputQuery)
            .Method<&IInputService::PointerUp>("PointerUp", kAbstractInputQuery)
            .Method<&IInputService::PointerHeld>("PointerHeld", kAbstractInputQuery)
            .Method<&IInputService::BackAvailable>("BackAvailable", kAbstractInputQuery)
            .Method<&IInputService::BackRequested>("BackRequested", kAbstractInputQuery)
            .Method<&IInputService::UsesDragInputs>("UsesDragInputs", kAbstractInputQuery)
            .Done();
    return s_Class;
}

bool IInputService::IsLockedOf(KestromObject* service)
{
    // The member pointer only names the operation. The implementation on the service's class
    // answers, not the placeholder body in IInputService that returns false.
    return ManagedVirtualOf<&IInputService::IsLocked>(service);
}
void IInputService::SetLockedOf(KestromObject* service, bool locked)
{
    ManagedVirtualOf<&IInputService::SetLocked>(service, locked);
}
bool IInputService::PointerDownOf(KestromObject* service)
{
    return ManagedVirtualOf<&IInputService::PointerDown>(service);
}
bool IInputService::PointerUpOf(KestromObject* service)
{
    return ManagedVirtualOf<&IInputService::PointerUp>(service);
}
bool IInputService::PointerHeldOf(KestromObject* service)
{
    return ManagedVirtualOf<&IInputService::PointerHeld>(service);
}
bool IInputService::BackRequestedOf(KestromObject* service)
{
    return ManagedVirtualOf<&IInputService::BackRequested>(service);
}
bool IInputService::UsesDragInputsOf(KestromObject* service)
{
    return ManagedVirtualOf<&IInputService::UsesDragInputs>(service);
}

KestromClass* InputAccess::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass = ManagedClassDefinition<InputAccess>(GameImage(), "", "InputAccess", nullptr, 0, 0x100181)
                                  .Method<&InputAccess::get_Instance>("get_Instance")
                                  .Method<&InputAccess::set_Instance>("set_Instance")
                                  .Done();
        // The static field can be added only once Done() has returned the class; its handle is
        // kept for Instance().
        s_InstanceField = AddManagedStaticField<KestromObject*>(klass, "instance");
        return klass;
    }();
    return s_Class;
}

KestromObject* InputAccess::get_Instance()
{
    KestromObject* service = Instance();
    // The error is logged on each call made while the slot is empty, not just on the first.
    if (service == nullptr)
        LogError(kMissingMessage);
    return service;
}

void InputAccess::set_Instance(KestromObject* service)
{
    KestromObject*& slot = Instance();
    // The test looks only for a filled slot, so registering the same object twice logs the error
    // too.
    if (slot != nullptr)
        LogError(kReplacedMessage);
    slot = service;
}

void InputAccess::ResetForTests()
{
    // Writes the slot directly, so nothing is logged and the next set_Instance counts as a first
    // registration.
    Instance() = nullptr;
}

namespace
{
const KestromImageRegistrar s_InputServiceRegistrar(
    []
    {
        IInputService::ManagedClass();
        InputAccess::ManagedClass();
    });
} // namespace
