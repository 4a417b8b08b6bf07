/*
 * Defines a managed component that resizes its own rect to hold a width-to-height ratio. Changed
 * settings, enabling and the rect's dimension callback all lead to UpdateRect, which writes the
 * new size at once instead of queueing it. The two layout driver methods are therefore empty, and
 * the layout rebuild queue is used only on disabling. Writing the size can bring the dimension
 * callback back into UpdateRect, so the rule has to reach the same result when it runs again on
 * its own output.
 */
#include "Managed/UI/Layout/AspectRatioFitter.h"

#include <cmath>

#include "Managed/UI/Layout/LayoutInterfaces.h"
#include "Managed/UI/Layout/LayoutRebuildQueue.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/AttributeHelperEngine.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedEnum.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::UI
{
KestromClass* AspectRatioFitter::ManagedClass()
{
    constexpr uint32_t kVirtual = kKestromMethodVirtual;
    // Built on the first call and kept in the static, so later calls return the same class. Each
    // Overriding() qualifies the method listed just before it.
    static KestromClass* s_Class =
        ManagedClassDefinition<AspectRatioFitter>(UIImage(), "OrvixEngine.UI", "AspectRatioFitter",
                                                  ManagedClassOf<EventSystems::UIComponentBehaviour>())
            .Field<&AspectRatioFitter::m_AspectMode>("m_AspectMode")
            .Field<&AspectRatioFitter::m_AspectRatio>("m_AspectRatio")
            .Field<&AspectRatioFitter::m_Rect>("m_Rect", kKestromFieldPrivate)
            .Method<&AspectRatioFitter::Construct>(".ctor")
            .Method<&AspectRatioFitter::get_aspectMode>("get_aspectMode")
            .Method<&AspectRatioFitter::set_aspectMode>("set_aspectMode")
            .Method<&AspectRatioFitter::get_aspectRatio>("get_aspectRatio")
            .Method<&AspectRatioFitter::set_aspectRatio>("set_aspectRatio")
            .Method<&AspectRatioFitter::get_rectTransform>("get_rectTransform")
            .Method<&AspectRatioFitter::OnEnable>("OnEnable", kVirtual)
            .Overriding()
            .Method<&AspectRatioFitter::OnDisable>("OnDisable", kVirtual)
            .Overriding()
            .Method<&AspectRatioFitter::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange", kVirtual)
            .Overriding()
            .Method<&AspectRatioFitter::ApplyHorizontal>("ApplyHorizontal", kVirtual)
            .Method<&AspectRatioFitter::ApplyVertical>("ApplyVertical", kVirtual)
            .Method<&AspectRatioFitter::UpdateRect>("UpdateRect")
            .Method<&AspectRatioFitter::SizeDeltaFor>("SizeDeltaFor")
            .Implementing(ManagedClassOf<ISelfSizingDriver>())
            .Implementing(ManagedClassOf<ILayoutDriver>())
            .Attribute(RequiredComponentsAttribute::New(TypeOf<RectTransform>()))
            .Done();
    return s_Class;
}

void AspectRatioFitter::set_aspectMode(AspectMode value)
{
    if (m_AspectMode == value)
        return;
    m_AspectMode = value;
    UpdateRect();
}

void AspectRatioFitter::set_aspectRatio(float value)
{
    // An exact comparison. NaN differs even from itself, so it is stored each time and then
    // stopped by the finite tests in UpdateRect.
    if (m_AspectRatio == value)
        return;
    m_AspectRatio = value;
    UpdateRect();
}

RectTransform* AspectRatioFitter::get_rectTransform()
{
    // The transform is looked up only when the cached reference fails the Object test, then kept
    // for later calls.
    if (!Object::op_Implicit(m_Rect))
        m_Rect = ManagedAs<RectTransform>(get_transform());
    return m_Rect;
}

void AspectRatioFitter::OnDisable()
{
    // The rect keeps the size last written; only a rebuild is queued, so the layout can settle
    // without this rule.
    LayoutRebuildQueue::MarkForRebuild(get_rectTransform());
}

// Turns a wanted size into the delta that yields it, since a rect's size is the parent's size
// times the anchor span plus the delta. For size 300 in a parent 400 wide with anchors 0.25 and
// 0.75, the delta is 300 - 200 = 100. The anchors are read at the call, so they must be set
// beforehand.
float AspectRatioFitter::SizeDeltaFor(float size, int32_t axis)
{
    RectTransform* rect = get_rectTransform();
    const Vector2 parent = rect->GetParentSize();
    const Vector2 anchorMin = rect->get_anchorMin();
    const Vector2 anchorMax = rect->get_anchorMax();
    return axis == 0 ? size - parent.x * (anchorMax.x - anchorMin.x) : size - parent.y * (anchorMax.y - anchorMin.y);
}

void AspectRatioFitter::UpdateRect()
{
    // While inactive the setters only store their values; OnEnable applies them later.
    if (!IsActive())
        return;
    RectTransform* rect = get_rectTransform();
    const Rect r = rect->get_rect();
    switch (m_AspectMode)
    {
    case AspectMode::WidthDrivesHeight:
    {
        // A width of 300 at ratio 2 gives a height of 150. Ratio 0 gives infinity, or NaN for a
        // zero width, and nothing is written.
        const float height = r.GetWidth() / m_AspectRatio;
        if (std::isfinite(height))
            rect->SetAxisSizeKeepingAnchors(1, height);
        break;
    }
    case AspectMode::HeightDrivesWidth:
    {
        const float width = r.GetHeight() * m_AspectRatio;
        if (std::isfinite(width))
            rect->SetAxisSizeKeepingAnchors(0, width);
        break;
    }
    case AspectMode::FitInsideParent:
    case AspectMode::CoverParent:
    {
        const Vector2 parent = rect->GetParentSize();
        // Take a 400 x 100 parent and ratio 2: 200 is below 400, so it is wide. Fitting derives
        // the width, giving 200 x 100; covering derives the height, giving 400 x 200.
        const bool wide = parent.y * m_AspectRatio < parent.x;
        // Inside a wide parent, fitting takes the parent's height and covering its width.
        const bool deriveHeight = wide != (m_AspectMode == AspectMode::FitInsideParent);
        const float derived = deriveHeight ? parent.x / m_AspectRatio : parent.y * m_AspectRatio;
        // Leaves before the first write, so an unusable ratio changes neither anchors, position
        // nor size.
        if (!std::isfinite(derived))
            break;
        // With the anchors stretched over the parent, a delta of 0 makes the underived side equal
        // the parent's. SizeDeltaFor below depends on these anchors: the fitted width of 200 in a
        // parent of 400 becomes a delta of -200.
        rect->set_anchorMin(Vector2{0.0f, 0.0f});
        rect->set_anchorMax(Vector2{1.0f, 1.0f});
        rect->set_anchoredPosition(Vector2{0.0f, 0.0f});
        // Straight to the final size delta: a passing (0, 0) would be a size change of its own,
        // whose notification runs this rule again.
        rect->set_sizeDelta(deriveHeight ? Vector2{0.0f, SizeDeltaFor(derived, 1)}
                                         : Vector2{SizeDeltaFor(derived, 0), 0.0f});
        break;
    }
    default:
        break;
    }
}

namespace
{
const KestromImageRegistrar s_AspectRatioFitterRegistrar(
    []
    {
        // The enum comes first, then the class that has a field of that type.
        ManagedTypeOf<AspectMode>::Class();
        AspectRatioFitter::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::UI

KestromClass* ManagedTypeOf<OrvixEngine::UI::AspectMode>::Class()
{
    static KestromClass* s_Class =
        DefineSequentialEnum(UIImage(), "OrvixEngine.UI", "AspectMode",
                             {"NoFitting", "WidthDrivesHeight", "HeightDrivesWidth", "FitInsideParent", "CoverParent"});
    return s_Class;
}
