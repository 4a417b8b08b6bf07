/*
 * Registers the abstract managed base class for UI components and provides a virtual activity
 * query. The life-cycle and change hooks are entered as virtual methods whose default bodies do
 * nothing, so a derived class overrides just those it needs. IsActive is virtual too, and
 * IsActiveVirtual reaches its override from native code.
 */
#include "Managed/UI/EventSystems/UIComponentBehaviour.h"

#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::EventSystems
{
KestromClass* UIComponentBehaviour::ManagedClass()
{
    constexpr uint32_t kVirtual = kKestromMethodVirtual;
    // Created once, on the first call. IsDestroyed is entered without the virtual flag, so derived
    // classes share this one answer.
    static KestromClass* s_Class =
        ManagedClassDefinition<UIComponentBehaviour>(UIImage(), "OrvixEngine.EventSystems", "UIComponentBehaviour",
                                                     ManagedClassOf<MonoBehaviour>(), kKestromClassAbstract)
            .Method<&UIComponentBehaviour::Awake>("Awake", kVirtual)
            .Method<&UIComponentBehaviour::OnEnable>("OnEnable", kVirtual)
            .Method<&UIComponentBehaviour::Start>("Start", kVirtual)
            .Method<&UIComponentBehaviour::OnDisable>("OnDisable", kVirtual)
            .Method<&UIComponentBehaviour::OnDestroy>("OnDestroy", kVirtual)
            .Method<&UIComponentBehaviour::IsActive>("IsActive", kVirtual)
            .Method<&UIComponentBehaviour::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange", kVirtual)
            .Method<&UIComponentBehaviour::OnBeforeTransformParentChanged>("OnBeforeTransformParentChanged", kVirtual)
            .Method<&UIComponentBehaviour::OnTransformParentChanged>("OnTransformParentChanged", kVirtual)
            .Method<&UIComponentBehaviour::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties", kVirtual)
            .Method<&UIComponentBehaviour::OnCanvasGroupChanged>("OnCanvasGroupChanged", kVirtual)
            .Method<&UIComponentBehaviour::OnCanvasHierarchyChanged>("OnCanvasHierarchyChanged", kVirtual)
            .Method<&UIComponentBehaviour::IsDestroyed>("IsDestroyed")
            .Done();
    return s_Class;
}

bool UIComponentBehaviour::IsActiveVirtual()
{
    // IsActive is not a C++ virtual, so calling it directly through this type would run the base
    // body and miss a derived class's override; the lookup in the object's managed class finds it.
    return ManagedVirtualOf<&UIComponentBehaviour::IsActive>(this);
}

namespace
{
const KestromImageRegistrar s_UIComponentBehaviourRegistrar([] { UIComponentBehaviour::ManagedClass(); });
} // namespace
} // namespace OrvixEngine::EventSystems
