/*
 * Describes two managed classes to the UI image: an abstract raycaster component and the registry
 * that lists the enabled ones. Enabling a component puts it in the registry's list and disabling
 * takes it out. The list lives in a managed static field and is created on first use. The helpers
 * ending in Virtual dispatch through the object's own class, so native callers reach a derived
 * class's overrides.
 */
#include "Managed/UI/EventSystems/RaycasterBase.h"

#include "Managed/UI/EventSystems/TextForm.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Camera.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::EventSystems
{
namespace
{
// Handle of the registry's static field, not the list itself. It stays null until
// RaycasterRegistry::ManagedClass has run.
KestromField* s_Raycasters = nullptr;
} // namespace

// Declares the class without its methods. Describing Raycast involves the hit record, which refers
// back to this class; asking ManagedClass for it at that point would re-enter a static initialiser
// that is still running.
KestromClass* RaycasterBase::DeclaredClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<RaycasterBase>::Declare(UIImage(), "OrvixEngine.EventSystems", "RaycasterBase",
                                                       ManagedClassOf<UIComponentBehaviour>(), kKestromClassAbstract);
    return s_Class;
}

KestromClass* RaycasterBase::ManagedClass()
{
    constexpr uint32_t kVirtual = kKestromMethodVirtual;
    static KestromClass* s_Class =
        ManagedClassDefinition<RaycasterBase>(DeclaredClass())
            .Method<&RaycasterBase::Raycast>("Raycast", kVirtual | kKestromMethodAbstract)
            .Method<&RaycasterBase::get_eventCamera>("get_eventCamera", kVirtual | kKestromMethodAbstract)
            .Method<&RaycasterBase::get_priority>("get_priority", kVirtual)
            .Method<&RaycasterBase::get_sortOrderPriority>("get_sortOrderPriority", kVirtual)
            .Method<&RaycasterBase::get_renderOrderPriority>("get_renderOrderPriority", kVirtual)
            .Method<&RaycasterBase::OnEnable>("OnEnable", kVirtual)
            .Overriding()
            .Method<&RaycasterBase::OnDisable>("OnDisable", kVirtual)
            .Overriding()
            .Method<&RaycasterBase::ToString>("ToString")
            .Done();
    return s_Class;
}

// Reads the camera and priorities through the overrides. A subclass that overrides neither
// priority prints -2147483648 for both.
KestromString* RaycasterBase::ToString()
{
    return TextForm()
        .Text("Object: ")
        .Value(static_cast<Object*>(get_gameObject()))
        .Text(", camera: ")
        .Value(static_cast<Object*>(EventCameraVirtual()))
        .Text(", sort order priority: ")
        .Value(SortOrderPriorityVirtual())
        .Text(", render order priority: ")
        .Value(RenderOrderPriorityVirtual())
        .Done();
}

// A subclass that overrides this must call it or add itself to the registry, or it won't be
// listed.
void RaycasterBase::OnEnable()
{
    RaycasterRegistry::AddRaycaster(this);
}

void RaycasterBase::OnDisable()
{
    RaycasterRegistry::RemoveRaycaster(this);
}

// Calling Raycast directly would run the header's empty body and add no hits.
void RaycasterBase::RaycastVirtual(PointerEventInfo* eventData, ManagedValueList<RaycastResult>* results)
{
    ManagedVirtualOf<&RaycasterBase::Raycast>(this, eventData, results);
}

Camera* RaycasterBase::EventCameraVirtual()
{
    return ManagedVirtualOf<&RaycasterBase::get_eventCamera>(this);
}

int32_t RaycasterBase::SortOrderPriorityVirtual()
{
    return ManagedVirtualOf<&RaycasterBase::get_sortOrderPriority>(this);
}

int32_t RaycasterBase::RenderOrderPriorityVirtual()
{
    return ManagedVirtualOf<&RaycasterBase::get_renderOrderPriority>(this);
}

KestromClass* RaycasterRegistry::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<RaycasterRegistry> definition(UIImage(), "OrvixEngine.EventSystems", "RaycasterRegistry",
                                                             nullptr, kKestromClassAbstract);
        definition.Method<&RaycasterRegistry::AddRaycaster>("AddRaycaster")
            .Method<&RaycasterRegistry::RemoveRaycaster>("RemoveRaycaster")
            .Method<&RaycasterRegistry::GetRaycasters>("GetRaycasters");
        // Stored within the one-time initialiser, so the handle is set before ManagedClass first
        // returns.
        s_Raycasters = AddManagedStaticField<ManagedList<RaycasterBase>*>(definition.Class(), "s_Raycasters");
        return definition.Done();
    }();
    return s_Class;
}

ManagedList<RaycasterBase>* RaycasterRegistry::GetRaycasters()
{
    // Makes sure the field handle exists before it is used.
    ManagedClass();
    // Bound by reference, so the assignment below fills the managed field and later calls get the
    // same list.
    ManagedList<RaycasterBase>*& raycasters = ManagedStatic<ManagedList<RaycasterBase>*>(s_Raycasters);
    if (raycasters == nullptr)
        raycasters = ManagedList<RaycasterBase>::New();
    return raycasters;
}

// A repeated add keeps the first position: adding A, B, A gives A, B. Disabling and re-enabling A
// gives B, A.
void RaycasterRegistry::AddRaycaster(RaycasterBase* raycaster)
{
    if (!GetRaycasters()->Contains(raycaster))
        GetRaycasters()->Add(raycaster);
}

void RaycasterRegistry::RemoveRaycaster(RaycasterBase* raycaster)
{
    GetRaycasters()->Remove(raycaster);
}

namespace
{
// Defines both classes even if no other native code asks for them.
const KestromImageRegistrar s_RaycasterBaseRegistrar(
    []
    {
        RaycasterBase::ManagedClass();
        RaycasterRegistry::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::EventSystems
