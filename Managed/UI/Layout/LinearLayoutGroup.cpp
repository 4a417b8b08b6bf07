/*
 * Lays children out in a row or column, with one shared implementation for horizontal and vertical
 * groups. For each axis, ComputeAxisTotals adds up or compares the children's sizes and stores the
 * totals, and PlaceChildrenOnAxis later reads those totals to share out the actual size. The
 * totals must therefore be current for an axis before its children are placed. Both methods take
 * child sizes from GetChildSizes with the same flags, which keeps the totals and the placed sizes
 * in agreement.
 */
#include "Managed/UI/Layout/LinearLayoutGroup.h"

#include "Managed/UI/Layout/LayoutInterfaces.h"
#include "Managed/UI/Layout/LayoutSizes.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::UI
{
namespace
{
float Larger(float a, float b)
{
    return a > b ? a : b;
}

// The lower bound wins when the bounds cross.
float ClampLowerWins(float value, float low, float high)
{
    // Testing the low bound first decides the crossed case: value 30 with low 50 and high 40 gives
    // 50.
    if (value < low)
        return low;
    return value > high ? high : value;
}

// Shared definition of the two concrete groups: Group must provide Construct and the four layout
// methods, which override the inherited ones. The caller still has to call Done.
template <class Group> ManagedClassDefinition<Group> WithLinearOverrides(const char* name)
{
    constexpr uint32_t kVirtual = kKestromMethodVirtual;
    ManagedClassDefinition<Group> definition(UIImage(), "OrvixEngine.UI", name, ManagedClassOf<LinearLayoutGroup>());
    definition.template Method<&Group::Construct>(".ctor")
        .template Method<&Group::PrepareHorizontal>("PrepareHorizontal", kVirtual)
        .Overriding()
        .template Method<&Group::PrepareVertical>("PrepareVertical", kVirtual)
        .Overriding()
        .template Method<&Group::ApplyHorizontal>("ApplyHorizontal", kVirtual)
        .Overriding()
        .template Method<&Group::ApplyVertical>("ApplyVertical", kVirtual)
        .Overriding();
    return LayoutGroupBase::WithGroupInterfaces(definition);
}
} // namespace

KestromClass* LinearLayoutGroup::ManagedClass()
{
    // Abstract, so only the horizontal and vertical groups derived from it can be instantiated.
    static KestromClass* s_Class =
        ManagedClassDefinition<LinearLayoutGroup>(UIImage(), "OrvixEngine.UI", "LinearLayoutGroup",
                                                  ManagedClassOf<LayoutGroupBase>(), kKestromClassAbstract)
            .Field<&LinearLayoutGroup::m_Spacing>("m_Spacing")
            .Field<&LinearLayoutGroup::m_ExpandChildWidth>("m_ExpandChildWidth")
            .Field<&LinearLayoutGroup::m_ExpandChildHeight>("m_ExpandChildHeight")
            .Field<&LinearLayoutGroup::m_ControlChildWidth>("m_ControlChildWidth")
            .Field<&LinearLayoutGroup::m_ControlChildHeight>("m_ControlChildHeight")
            .Method<&LinearLayoutGroup::Construct>(".ctor")
            .Method<&LinearLayoutGroup::get_spacing>("get_spacing")
            .Method<&LinearLayoutGroup::set_spacing>("set_spacing")
            .Method<&LinearLayoutGroup::get_expandChildWidth>("get_expandChildWidth")
            .Method<&LinearLayoutGroup::set_expandChildWidth>("set_expandChildWidth")
            .Method<&LinearLayoutGroup::get_expandChildHeight>("get_expandChildHeight")
            .Method<&LinearLayoutGroup::set_expandChildHeight>("set_expandChildHeight")
            .Method<&LinearLayoutGroup::get_controlChildWidth>("get_controlChildWidth")
            .Method<&LinearLayoutGroup::set_controlChildWidth>("set_controlChildWidth")
            .Method<&LinearLayoutGroup::get_controlChildHeight>("get_controlChildHeight")
            .Method<&LinearLayoutGroup::set_controlChildHeight>("set_controlChildHeight")
            .Method<&LinearLayoutGroup::ComputeAxisTotals>("ComputeAxisTotals")
            .Method<&LinearLayoutGroup::PlaceChildrenOnAxis>("PlaceChildrenOnAxis")
            .Done();
    return s_Class;
}

KestromClass* HorizontalLayoutGroup::ManagedClass()
{
    static KestromClass* s_Class = WithLinearOverrides<HorizontalLayoutGroup>("HorizontalLayoutGroup").Done();
    return s_Class;
}

KestromClass* VerticalLayoutGroup::ManagedClass()
{
    static KestromClass* s_Class = WithLinearOverrides<VerticalLayoutGroup>("VerticalLayoutGroup").Done();
    return s_Class;
}

void LinearLayoutGroup::Construct()
{
    m_Spacing = 0.0f;
    // With both pairs on, a new group sets its children's sizes and stretches them over any spare
    // room.
    m_ExpandChildWidth = m_ExpandChildHeight = true;
    m_ControlChildWidth = m_ControlChildHeight = true;
    LayoutGroupBase::Construct();
}

void LinearLayoutGroup::GetChildSizes(RectTransform* child, int32_t axis, bool controlSize, bool childForceExpand,
                                      float* min, float* preferred, float* flexible)
{
    // A controlled child is asked for its sizes. Otherwise its present size serves as both minimum
    // and preferred, so the group reserves exactly that much and never plans to shrink it.
    if (controlSize)
        LayoutSizes::GetSizesOnAxis(child, axis, min, preferred, flexible);
    else
    {
        *min = *preferred = SizeDeltaOnAxis(child, axis);
        *flexible = 0.0f;
    }
    // Expansion guarantees a share of at least 1 and keeps a larger one: 0 becomes 1, while 3
    // stays 3.
    if (childForceExpand)
        *flexible = Larger(*flexible, 1.0f);
}

void LinearLayoutGroup::ComputeAxisTotals(int32_t axis, bool isVertical)
{
    const float padding = PaddingOnAxis(axis);
    const bool control = axis == 0 ? m_ControlChildWidth : m_ControlChildHeight;
    const bool expand = axis == 0 ? m_ExpandChildWidth : m_ExpandChildHeight;
    // True when the axis runs across the stacking direction. For a vertical group, axis 0 gives
    // true != false, so across; axis 1 gives true != true, so along.
    const bool across = isVertical != (axis == 1);
    // Padding is counted from the start, so a group without children still reports its padding as
    // minimum and preferred size.
    float totalMin = padding;
    float totalPreferred = padding;
    float totalFlexible = 0.0f;
    const int32_t count = m_RectChildren->Count();
    for (int32_t i = 0; i < count; ++i)
    {
        float min, preferred, flexible;
        GetChildSizes((*m_RectChildren)[i], axis, control, expand, &min, &preferred, &flexible);
        if (across)
        {
            // Across the stack the largest child decides: padding 10 with minimums 30 and 50 gives
            // 60.
            totalMin = Larger(min + padding, totalMin);
            totalPreferred = Larger(preferred + padding, totalPreferred);
            totalFlexible = Larger(flexible, totalFlexible);
        }
        else
        {
            totalMin += min + m_Spacing;
            totalPreferred += preferred + m_Spacing;
            totalFlexible += flexible;
        }
    }
    // The loop adds spacing after each child, one too many. With padding 10, spacing 5 and three
    // children of 20, the sum is 85 and becomes 80. The count check keeps an empty group from
    // losing spacing it never added.
    if (!across && count > 0)
    {
        totalMin -= m_Spacing;
        totalPreferred -= m_Spacing;
    }
    // Keeps preferred at or above the minimum, so the divisor used for t in PlaceChildrenOnAxis is
    // not negative.
    totalPreferred = Larger(totalMin, totalPreferred);
    SetAxisTotals(totalMin, totalPreferred, totalFlexible, axis);
}

void LinearLayoutGroup::PlaceChildrenOnAxis(int32_t axis, bool isVertical)
{
    const float size = RectSizeOnAxis(get_rectTransform(), axis);
    const bool control = axis == 0 ? m_ControlChildWidth : m_ControlChildHeight;
    const bool expand = axis == 0 ? m_ExpandChildWidth : m_ExpandChildHeight;
    const float align = AlignmentOnAxis(axis);
    const bool across = isVertical != (axis == 1);
    const int32_t count = m_RectChildren->Count();
    if (across)
    {
        const float inner = size - PaddingOnAxis(axis);
        for (int32_t i = 0; i < count; ++i)
        {
            RectTransform* child = (*m_RectChildren)[i];
            float min, preferred, flexible;
            GetChildSizes(child, axis, control, expand, &min, &preferred, &flexible);
            // The child gets the inner size, held between its minimum and its preferred size, or
            // the full size if it is flexible. With size 200, padding 20, minimum 50 and preferred
            // 80, a rigid child gets 80 and a flexible one 180. A minimum above the inner size
            // wins and the child overflows.
            const float required = ClampLowerWins(inner, min, flexible > 0.0f ? size : preferred);
            const float start = StartOffset(axis, required);
            // A controlled child is resized to the slot. Otherwise it keeps its size and is
            // shifted within the slot: slot 180, child 100 and align 0.5 move it by 40.
            if (control)
                PlaceChild(child, axis, start, required);
            else
                PlaceChild(child, axis, start + (required - SizeDeltaOnAxis(child, axis)) * align);
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? m_Padding->get_left() : m_Padding->get_top());
    // Only when no child can absorb the spare room is the whole row aligned as one block. The
    // padding is subtracted because the stored total includes it, while StartOffset is passed the
    // content size alone.
    if (TotalFlexible(axis) == 0.0f && TotalPreferred(axis) < size)
        pos = StartOffset(axis, TotalPreferred(axis) - PaddingOnAxis(axis));
    float t = 0.0f;
    // t says how far children grow from minimum to preferred: totals 100 and 200 with size 150
    // give 0.5. Equal totals would divide by zero, and t stays 0, where minimum and preferred are
    // the same anyway.
    if (TotalMin(axis) != TotalPreferred(axis))
        t = Mathf::ClampToUnit((size - TotalMin(axis)) / (TotalPreferred(axis) - TotalMin(axis)));
    float extra = 0.0f;
    // Room beyond the preferred total is split per unit of flexible size: size 300, preferred 200
    // and flexible 2 give 50 per unit. The second test avoids dividing by zero.
    if (size > TotalPreferred(axis) && TotalFlexible(axis) > 0.0f)
        extra = (size - TotalPreferred(axis)) / TotalFlexible(axis);
    for (int32_t i = 0; i < count; ++i)
    {
        RectTransform* child = (*m_RectChildren)[i];
        float min, preferred, flexible;
        GetChildSizes(child, axis, control, expand, &min, &preferred, &flexible);
        // A child with minimum 20 and preferred 60 gets 40 at t 0.5. The flexible part adds
        // nothing until the size exceeds the preferred total, as extra is 0 before that.
        const float childSize = Mathf::LerpClamped(min, preferred, t) + flexible * extra;
        if (control)
            PlaceChild(child, axis, pos, childSize);
        else
            PlaceChild(child, axis, pos + (childSize - SizeDeltaOnAxis(child, axis)) * align);
        // Advances by the computed slot even when an uncontrolled child is smaller or larger than
        // it, so the following children keep to the planned positions.
        pos += childSize + m_Spacing;
    }
}

namespace
{
const KestromImageRegistrar s_LinearLayoutGroupRegistrar(
    []
    {
        LinearLayoutGroup::ManagedClass();
        HorizontalLayoutGroup::ManagedClass();
        VerticalLayoutGroup::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::UI
