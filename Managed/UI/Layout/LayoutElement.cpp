#include "Managed/UI/Layout/LayoutElement.h"

#include "Managed/UI/Layout/LayoutInterfaces.h"
#include "Managed/UI/Layout/LayoutRebuildQueue.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/AttributeHelperEngine.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::UI
{
KestromClass* LayoutElement::ManagedClass()
{
    constexpr uint32_t kVirtual = kKestromMethodVirtual;
    static KestromClass* s_Class =
        ManagedClassDefinition<LayoutElement>(UIImage(), "OrvixEngine.UI", "LayoutElement",
                                              ManagedClassOf<EventSystems::UIComponentBehaviour>())
            .Field<&LayoutElement::m_IgnoreLayout>("m_IgnoreLayout")
            .Field<&LayoutElement::m_MinWidth>("m_MinWidth")
            .Field<&LayoutElement::m_MinHeight>("m_MinHeight")
            .Field<&LayoutElement::m_PreferredWidth>("m_PreferredWidth")
            .Field<&LayoutElement::m_PreferredHeight>("m_PreferredHeight")
            .Field<&LayoutElement::m_FlexibleWidth>("m_FlexibleWidth")
            .Field<&LayoutElement::m_FlexibleHeight>("m_FlexibleHeight")
            .Field<&LayoutElement::m_LayoutPriority>("m_LayoutPriority")
            .Method<&LayoutElement::Construct>(".ctor")
            .Method<&LayoutElement::get_ignoreLayout>("get_ignoreLayout", kVirtual)
            .Method<&LayoutElement::set_ignoreLayout>("set_ignoreLayout", kVirtual)
            .Method<&LayoutElement::PrepareHorizontal>("PrepareHorizontal", kVirtual)
            .Method<&LayoutElement::PrepareVertical>("PrepareVertical", kVirtual)
            .Method<&LayoutElement::get_minWidth>("get_minWidth", kVirtual)
            .Method<&LayoutElement::set_minWidth>("set_minWidth", kVirtual)
            .Method<&LayoutElement::get_minHeight>("get_minHeight", kVirtual)
            .Method<&LayoutElement::set_minHeight>("set_minHeight", kVirtual)
            .Method<&LayoutElement::get_preferredWidth>("get_preferredWidth", kVirtual)
            .Method<&LayoutElement::set_preferredWidth>("set_preferredWidth", kVirtual)
            .Method<&LayoutElement::get_preferredHeight>("get_preferredHeight", kVirtual)
            .Method<&LayoutElement::set_preferredHeight>("set_preferredHeight", kVirtual)
            .Method<&LayoutElement::get_flexibleWidth>("get_flexibleWidth", kVirtual)
            .Method<&LayoutElement::set_flexibleWidth>("set_flexibleWidth", kVirtual)
            .Method<&LayoutElement::get_flexibleHeight>("get_flexibleHeight", kVirtual)
            .Method<&LayoutElement::set_flexibleHeight>("set_flexibleHeight", kVirtual)
            .Method<&LayoutElement::get_layoutPriority>("get_layoutPriority", kVirtual)
            .Method<&LayoutElement::set_layoutPriority>("set_layoutPriority", kVirtual)
            .Method<&LayoutElement::OnEnable>("OnEnable", kVirtual)
            .Overriding()
            .Method<&LayoutElement::OnDisable>("OnDisable", kVirtual)
            .Overriding()
            .Method<&LayoutElement::OnTransformParentChanged>("OnTransformParentChanged", kVirtual)
            .Overriding()
            .Method<&LayoutElement::OnBeforeTransformParentChanged>("OnBeforeTransformParentChanged", kVirtual)
            .Overriding()
            .Method<&LayoutElement::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties", kVirtual)
            .Overriding()
            .Method<&LayoutElement::SetDirty>("SetDirty")
            .Implementing(ManagedClassOf<ILayoutExclusion>())
            .Implementing(ManagedClassOf<ILayoutMetrics>())
            .Attribute(RequiredComponentsAttribute::New(TypeOf<RectTransform>()))
            .Done();
    return s_Class;
}

void LayoutElement::Construct()
{
    m_MinWidth = m_MinHeight = m_PreferredWidth = m_PreferredHeight = m_FlexibleWidth = m_FlexibleHeight = -1.0f;
    m_LayoutPriority = 1;
}

void LayoutElement::SetDirty()
{
    if (!IsActive())
        return;
    LayoutRebuildQueue::MarkForRebuild(ManagedAs<RectTransform>(get_transform()));
}

namespace
{
const KestromImageRegistrar s_LayoutElementRegistrar([] { LayoutElement::ManagedClass(); });
} // namespace
} // namespace OrvixEngine::UI
