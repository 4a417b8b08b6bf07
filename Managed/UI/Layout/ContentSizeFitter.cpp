/*
 * Defines a managed component that sizes its rect to what its layout content asks for, each axis
 * on its own. Changed modes, enabling and dimension changes do not resize anything themselves:
 * they go through MarkDirty, which queues the rect for a layout rebuild. The resizing happens in
 * ApplyHorizontal and ApplyVertical, which share FitAxis and differ only in the axis they pass.
 */
#include "Managed/UI/Layout/ContentSizeFitter.h"

#include "Managed/UI/Layout/LayoutInterfaces.h"
#include "Managed/UI/Layout/LayoutRebuildQueue.h"
#include "Managed/UI/Layout/LayoutSizes.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/AttributeHelperEngine.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedEnum.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::UI
{
KestromClass* ContentSizeFitter::ManagedClass()
{
    constexpr uint32_t kVirtual = kKestromMethodVirtual;
    // The static keeps the class built on the first call. The method names given here are those
    // the managed side sees, so they must stay in step with the members they bind.
    static KestromClass* s_Class =
        ManagedClassDefinition<ContentSizeFitter>(UIImage(), "OrvixEngine.UI", "ContentSizeFitter",
                                                  ManagedClassOf<EventSystems::UIComponentBehaviour>())
            .Field<&ContentSizeFitter::m_HorizontalFit>("m_HorizontalFit")
            .Field<&ContentSizeFitter::m_VerticalFit>("m_VerticalFit")
            .Field<&ContentSizeFitter::m_Rect>("m_Rect", kKestromFieldPrivate)
            .Method<&ContentSizeFitter::get_horizontalFit>("get_horizontalFit")
            .Method<&ContentSizeFitter::set_horizontalFit>("set_horizontalFit")
            .Method<&ContentSizeFitter::get_verticalFit>("get_verticalFit")
            .Method<&ContentSizeFitter::set_verticalFit>("set_verticalFit")
            .Method<&ContentSizeFitter::get_rectTransform>("get_rectTransform")
            .Method<&ContentSizeFitter::OnEnable>("OnEnable", kVirtual)
            .Overriding()
            .Method<&ContentSizeFitter::OnDisable>("OnDisable", kVirtual)
            .Overriding()
            .Method<&ContentSizeFitter::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange", kVirtual)
            .Overriding()
            .Method<&ContentSizeFitter::ApplyHorizontal>("ApplyHorizontal", kVirtual)
            .Method<&ContentSizeFitter::ApplyVertical>("ApplyVertical", kVirtual)
            .Method<&ContentSizeFitter::MarkDirty>("MarkDirty")
            .Method<&ContentSizeFitter::FitAxis>("FitAxis")
            .Implementing(ManagedClassOf<ISelfSizingDriver>())
            .Implementing(ManagedClassOf<ILayoutDriver>())
            .Attribute(RequiredComponentsAttribute::New(TypeOf<RectTransform>()))
            .Done();
    return s_Class;
}

void ContentSizeFitter::set_horizontalFit(FitMode value)
{
    // Setting the same mode again queues no rebuild.
    if (m_HorizontalFit == value)
        return;
    m_HorizontalFit = value;
    MarkDirty();
}

void ContentSizeFitter::set_verticalFit(FitMode value)
{
    if (m_VerticalFit == value)
        return;
    m_VerticalFit = value;
    MarkDirty();
}

RectTransform* ContentSizeFitter::get_rectTransform()
{
    // Refreshes the cached transform only when the reference fails the Object test.
    if (!Object::op_Implicit(m_Rect))
        m_Rect = ManagedAs<RectTransform>(get_transform());
    return m_Rect;
}

void ContentSizeFitter::OnDisable()
{
    // Queues directly instead of through MarkDirty, whose IsActive test could drop the request
    // while the component is being disabled.
    LayoutRebuildQueue::MarkForRebuild(get_rectTransform());
}

void ContentSizeFitter::ApplyHorizontal()
{
    // Axis 0 is the width and selects m_HorizontalFit; 1 is the height.
    FitAxis(0);
}

void ContentSizeFitter::MarkDirty()
{
    // An inactive component queues nothing; a mode changed meanwhile is picked up when OnEnable
    // marks it.
    if (IsActive())
        LayoutRebuildQueue::MarkForRebuild(get_rectTransform());
}

void ContentSizeFitter::FitAxis(int32_t axis)
{
    const FitMode fit = axis == 0 ? m_HorizontalFit : m_VerticalFit;
    // Leaves this axis untouched, so its size can be set by hand or by something else while the
    // other axis is still fitted.
    if (fit == FitMode::NoFit)
        return;
    RectTransform* rect = get_rectTransform();
    // With a minimum of 40 and a preferred size of 120, MinimumSize gives 40. Every remaining mode
    // takes the preferred 120, so a new enum value would land there too.
    const float size =
        fit == FitMode::MinimumSize ? LayoutSizes::GetMinSize(rect, axis) : LayoutSizes::GetPreferredSize(rect, axis);
    // If this write changes the rect's dimensions, the callback only marks it dirty again; FitAxis
    // is not re-entered from there.
    rect->SetAxisSizeKeepingAnchors(axis, size);
}

namespace
{
const KestromImageRegistrar s_ContentSizeFitterRegistrar(
    []
    {
        // Defines the enum used by both mode fields before the class itself.
        ManagedTypeOf<FitMode>::Class();
        ContentSizeFitter::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::UI

KestromClass* ManagedTypeOf<OrvixEngine::UI::FitMode>::Class()
{
    static KestromClass* s_Class =
        DefineSequentialEnum(UIImage(), "OrvixEngine.UI", "FitMode", {"NoFit", "MinimumSize", "PreferredSize"});
    return s_Class;
}
