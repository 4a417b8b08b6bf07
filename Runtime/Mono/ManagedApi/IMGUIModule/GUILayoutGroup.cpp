// The group's measuring and placing, in the float order the layout has always used (results are
// compared exactly), and the scroll group's room for its bars.
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUILayoutGroup.h"

#include <cmath>
#include <string>

#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUILayoutUtility.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/IMGUIModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedBox.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine
{
namespace
{
// Scroll groups smaller than this keep their content's size.
const float kMinScrollSize = 32.0f;

// Halves to the even integer, as Mathf.Round; the default rounding mode does this without the
// general routine's remainder arithmetic, which was a fifth of a layout pass.
float RoundHalfEven(float value)
{
    // A float widens to double exactly, so the rounding sees the true value: 2.5 gives 2 and 3.5
    // gives 4. The result follows the thread's current rounding mode, so code that changes that
    // mode would shift the layout.
    return float(std::nearbyint(double(value)));
}

float Max(float a, float b)
{
    return Mathf::MaxFloat(a, b);
}

// w clamped to the entry's range unless the entry stretches.
float FitTo(const GUILayoutEntry* entry, float size, bool horizontal)
{
    // A stretching entry takes the offered size even outside its own range. For a range of 50 to
    // 80, an offer of 100 gives 80 without stretch and 100 with it.
    if (horizontal)
        return entry->stretchWidth != 0 ? size : Mathf::ClampFloat(size, entry->minWidth, entry->maxWidth);
    return entry->stretchHeight != 0 ? size : Mathf::ClampFloat(size, entry->minHeight, entry->maxHeight);
}
} // namespace

GUILayoutGroup* GUILayoutGroup::New()
{
    auto* group = static_cast<GUILayoutGroup*>(KestromAllocateObject(ManagedClass()));
    group->Construct();
    return group;
}

// The field initialisers, which run before the entry's constructor applies the style.
void GUILayoutGroup::InitializeGroup()
{
    // The list and the margin object must exist before the style is applied or the group is
    // measured, as both steps use them without a null test.
    entries = ManagedList<GUILayoutEntry>::New();
    isVertical = true;
    resetCoords = false;
    spacing = 0.0f;
    sameSize = true;
    isWindow = false;
    windowID = -1;
    m_Cursor = 0;
    m_StretchableCountX = 100;
    m_StretchableCountY = 100;
    m_UserSpecifiedWidth = false;
    m_UserSpecifiedHeight = false;
    // Measuring replaces these starting values, except in an empty group, which returns before
    // writing them. Its text form therefore still shows 100 as the child minimum height.
    m_ChildMinWidth = 100.0f;
    m_ChildMaxWidth = 100.0f;
    m_ChildMinHeight = 100.0f;
    m_ChildMaxHeight = 100.0f;
    m_Margin = RectOffset::New();
}

void GUILayoutGroup::Construct()
{
    // This order is required. The entry's constructor sets the style, which dispatches to
    // GroupApplyStyleSettings, and that writes into m_Margin. The zero sizes passed next mean no
    // limit is set, so measuring derives the sizes from the children.
    InitializeGroup();
    GUILayoutEntry::Construct(0.0f, 0.0f, 0.0f, 0.0f, GUIStyle::get_none());
}

void GUILayoutGroup::GroupApplyStyleSettings(GUIStyle* style)
{
    EntryApplyStyleSettings(style);
    RectOffset* margin = style->get_margin();
    // The four values are copied into the group's own object because measuring may later overwrite
    // them. Sharing the style's margin object would let one group's layout change the style
    // itself.
    m_Margin->set_left(margin->get_left());
    m_Margin->set_right(margin->get_right());
    m_Margin->set_top(margin->get_top());
    m_Margin->set_bottom(margin->get_bottom());
}

void GUILayoutGroup::GroupApplyOptions(ManagedArray<GUILayoutOption*>* options)
{
    if (options == nullptr)
        return;
    // The base call comes first because it also refuses a null option, which lets the loop below
    // read option->type without a test. It applies sizes and stretch; the loop adds what concerns
    // groups alone.
    EntryApplyOptions(options);
    for (uint64_t i = 0; i < options->Length(); ++i)
    {
        GUILayoutOption* option = options->Elements()[i];
        switch (option->type)
        {
        case kOptionFixedWidth:
        case kOptionMinWidth:
        case kOptionMaxWidth:
            // Stretch options do not set this flag; it records that a limit on the width was
            // given.
            m_UserSpecifiedWidth = true;
            break;
        case kOptionFixedHeight:
        case kOptionMinHeight:
        case kOptionMaxHeight:
            m_UserSpecifiedHeight = true;
            break;
        case kOptionSpacing:
            // Spacing is boxed as an int, unlike the sizes, so it must be unboxed as one before
            // the conversion.
            spacing = float(ManagedUnbox<int32_t>(option->value));
            break;
        default:
            break;
        }
    }
}

// Measures the children first, then derives this group's range from them. The child totals and the
// stretch count stay in fields because GroupSetHorizontal divides the real width with them, so
// this must run before placement and again if children change. Children stacked vertically share
// one width, so the widest counts; children side by side are added up.
void GUILayoutGroup::GroupCalcWidth()
{
    if (entries->Count() == 0)
    {
        // An empty group is just its padding. This path returns before limits from options or a
        // fixed style width are considered, and leaves the stretch share as it was.
        maxWidth = minWidth = float(m_Style->get_padding()->get_horizontal());
        return;
    }
    int32_t leftMarginMin = 0;
    int32_t rightMarginMin = 0;
    m_ChildMinWidth = 0.0f;
    m_ChildMaxWidth = 0.0f;
    m_StretchableCountX = 0;
    GUIStyle* spaceStyle = GUILayoutUtility::get_spaceStyle();
    bool first = true;
    if (isVertical)
    {
        for (int32_t i = 0; i < entries->Count(); ++i)
        {
            GUILayoutEntry* entry = (*entries)[i];
            entry->CalcWidth();
            RectOffset* margin = entry->get_margin();
            // Spaces are recognised by the identity of their style object, not by its contents. In
            // a vertical group they add no width, yet their stretch share is still counted below.
            if (entry->m_Style != spaceStyle)
            {
                if (!first)
                {
                    leftMarginMin = Mathf::MinInt(margin->get_left(), leftMarginMin);
                    rightMarginMin = Mathf::MinInt(margin->get_right(), rightMarginMin);
                }
                else
                {
                    // The first real child sets the starting margins. Without this the initial 0
                    // would win each minimum, and margins of 4 and 6 would give 0 instead of 4.
                    leftMarginMin = margin->get_left();
                    rightMarginMin = margin->get_right();
                    first = false;
                }
                m_ChildMinWidth = Max(entry->minWidth + float(margin->get_horizontal()), m_ChildMinWidth);
                m_ChildMaxWidth = Max(entry->maxWidth + float(margin->get_horizontal()), m_ChildMaxWidth);
            }
            m_StretchableCountX += entry->stretchWidth;
        }
        // The smallest margins come off because they are counted separately, as padding or as the
        // group's own margin. Two children 50 wide with left and right margins 4, 4 and 6, 2 both
        // need 58; the smallest margins are 4 and 2, leaving 52.
        m_ChildMinWidth -= float(leftMarginMin + rightMarginMin);
        m_ChildMaxWidth -= float(leftMarginMin + rightMarginMin);
    }
    else
    {
        int32_t lastMargin = 0;
        for (int32_t i = 0; i < entries->Count(); ++i)
        {
            GUILayoutEntry* entry = (*entries)[i];
            entry->CalcWidth();
            RectOffset* margin = entry->get_margin();
            if (entry->m_Style != spaceStyle)
            {
                // Facing margins overlap rather than add: a right margin of 4 next to a left
                // margin of 6 makes a gap of 6. The first child's left margin is left out here,
                // since it belongs to the group's outer edge.
                int32_t between = 0;
                if (!first)
                    between = Mathf::MaxInt(lastMargin, margin->get_left());
                first = false;
                m_ChildMinWidth += entry->minWidth + spacing + float(between);
                m_ChildMaxWidth += entry->maxWidth + spacing + float(between);
                lastMargin = margin->get_right();
            }
            else
            {
                m_ChildMinWidth += entry->minWidth;
                m_ChildMaxWidth += entry->maxWidth;
            }
            m_StretchableCountX += entry->stretchWidth;
        }
        // Each real child added one spacing, but there is one gap fewer than children. With
        // spacing 2, two children of 50 and a margin gap of 6, the sum is 52 + 58 - 2 = 108.
        m_ChildMinWidth -= spacing;
        m_ChildMaxWidth -= spacing;
        leftMarginMin = (*entries)[0]->get_margin()->get_left();
        rightMarginMin = lastMargin;
    }
    float leftPadding = 0.0f;
    float rightPadding = 0.0f;
    if (m_Style != GUIStyle::get_none() || m_UserSpecifiedHeight)
    {
        RectOffset* padding = m_Style->get_padding();
        // Padding and the outer child margin overlap too, so the larger one applies: padding 10
        // with a margin of 4 reserves 10, not 14.
        leftPadding = float(Mathf::MaxInt(padding->get_left(), leftMarginMin));
        rightPadding = float(Mathf::MaxInt(padding->get_right(), rightMarginMin));
    }
    else
    {
        // Here the outer margins move to the group's own margin and add nothing to its width. The
        // unstyled branch of GroupSetHorizontal adds the group's margin back before it places the
        // children.
        m_Margin->set_left(leftMarginMin);
        m_Margin->set_right(rightMarginMin);
    }
    // The minimum can only grow here, so one given by an option holds even when the children need
    // less.
    minWidth = Max(minWidth, m_ChildMinWidth + leftPadding + rightPadding);
    // A maximum of 0 means none was set. The group then inherits its children's shares, plus one
    // if its style stretches: two children with one share each and a stretching style add 3. A
    // group with a maximum does not stretch.
    if (maxWidth == 0.0f)
    {
        stretchWidth += m_StretchableCountX + (m_Style->get_stretchWidth() ? 1 : 0);
        maxWidth = m_ChildMaxWidth + leftPadding + rightPadding;
    }
    else
        stretchWidth = 0;
    maxWidth = Max(maxWidth, minWidth);
    const float fixedWidth = m_Style->get_fixedWidth();
    // The style's fixed width is applied last so that it overrides the children, the options and
    // the stretch computed above.
    if (fixedWidth != 0.0f)
    {
        maxWidth = minWidth = fixedWidth;
        stretchWidth = 0;
    }
}

// The counterpart of GroupCalcWidth with the axes exchanged: a vertical group adds its children up
// and a horizontal one takes the tallest. It belongs after the horizontal placement, because a
// child's height may depend on the width it was given, as ScrollCalcHeight depends on the bar flag
// set there.
void GUILayoutGroup::GroupCalcHeight()
{
    if (entries->Count() == 0)
    {
        maxHeight = minHeight = float(m_Style->get_padding()->get_vertical());
        return;
    }
    int32_t topMarginMin = 0;
    int32_t bottomMarginMin = 0;
    m_ChildMinHeight = 0.0f;
    m_ChildMaxHeight = 0.0f;
    m_StretchableCountY = 0;
    GUIStyle* spaceStyle = GUILayoutUtility::get_spaceStyle();
    bool first = true;
    if (isVertical)
    {
        int32_t lastMargin = 0;
        for (int32_t i = 0; i < entries->Count(); ++i)
        {
            GUILayoutEntry* entry = (*entries)[i];
            entry->CalcHeight();
            RectOffset* margin = entry->get_margin();
            if (entry->m_Style != spaceStyle)
            {
                // As with widths, the larger of two facing margins makes the gap, and the first
                // child's top margin is kept for the group's edge.
                int32_t between = 0;
                if (!first)
                    between = Mathf::MaxInt(lastMargin, margin->get_top());
                first = false;
                m_ChildMinHeight += entry->minHeight + spacing + float(between);
                m_ChildMaxHeight += entry->maxHeight + spacing + float(between);
                lastMargin = margin->get_bottom();
            }
            else
            {
                m_ChildMinHeight += entry->minHeight;
                m_ChildMaxHeight += entry->maxHeight;
            }
            m_StretchableCountY += entry->stretchHeight;
        }
        // Takes back the one spacing too many, since the gaps number one fewer than the children
        // that added them.
        m_ChildMinHeight -= spacing;
        m_ChildMaxHeight -= spacing;
        topMarginMin = (*entries)[0]->get_margin()->get_top();
        bottomMarginMin = lastMargin;
    }
    else
    {
        for (int32_t i = 0; i < entries->Count(); ++i)
        {
            GUILayoutEntry* entry = (*entries)[i];
            entry->CalcHeight();
            RectOffset* margin = entry->get_margin();
            if (entry->m_Style != spaceStyle)
            {
                if (!first)
                {
                    topMarginMin = Mathf::MinInt(margin->get_top(), topMarginMin);
                    bottomMarginMin = Mathf::MinInt(margin->get_bottom(), bottomMarginMin);
                }
                else
                {
                    topMarginMin = margin->get_top();
                    bottomMarginMin = margin->get_bottom();
                    first = false;
                }
                // Margins are not part of this comparison, unlike the widths of a vertical group.
                // Children 20 and 30 high give 30 whatever their margins, and the smallest top and
                // bottom margins are carried separately.
                m_ChildMinHeight = Max(entry->minHeight, m_ChildMinHeight);
                m_ChildMaxHeight = Max(entry->maxHeight, m_ChildMaxHeight);
            }
            m_StretchableCountY += entry->stretchHeight;
        }
    }
    float topPadding = 0.0f;
    float bottomPadding = 0.0f;
    if (m_Style != GUIStyle::get_none() || m_UserSpecifiedWidth)
    {
        RectOffset* padding = m_Style->get_padding();
        topPadding = float(Mathf::MaxInt(padding->get_top(), topMarginMin));
        bottomPadding = float(Mathf::MaxInt(padding->get_bottom(), bottomMarginMin));
    }
    else
    {
        m_Margin->set_top(topMarginMin);
        m_Margin->set_bottom(bottomMarginMin);
    }
    minHeight = Max(minHeight, m_ChildMinHeight + topPadding + bottomPadding);
    // The same rule as for the width: 0 means no maximum was set, so the group takes over the
    // children's vertical stretch shares.
    if (maxHeight == 0.0f)
    {
        stretchHeight += m_StretchableCountY + (m_Style->get_stretchHeight() ? 1 : 0);
        maxHeight = m_ChildMaxHeight + topPadding + bottomPadding;
    }
    else
        stretchHeight = 0;
    maxHeight = Max(maxHeight, minHeight);
    const float fixedHeight = m_Style->get_fixedHeight();
    if (fixedHeight != 0.0f)
    {
        maxHeight = minHeight = fixedHeight;
        stretchHeight = 0;
    }
}

// Gives the group its own horizontal extent, then divides it among the children. A vertical group
// offers all of them the same width less margins; a horizontal one shares the width out along the
// row, using the totals left by GroupCalcWidth.
void GUILayoutGroup::GroupSetHorizontal(float x, float width)
{
    EntrySetHorizontal(x, width);
    // The group's rectangle already holds the real x. Restarting at 0 makes the children's
    // positions relative to the group instead.
    if (resetCoords)
        x = 0.0f;
    RectOffset* padding = m_Style->get_padding();
    const bool styled = m_Style != GUIStyle::get_none();
    if (isVertical)
    {
        if (styled)
        {
            for (int32_t i = 0; i < entries->Count(); ++i)
            {
                GUILayoutEntry* entry = (*entries)[i];
                RectOffset* margin = entry->get_margin();
                // On each side the larger of margin and padding applies. In a width of 200 with
                // padding 10 and a child margin of 4, the child starts 10 in and is offered 180.
                const float left = float(Mathf::MaxInt(margin->get_left(), padding->get_left()));
                const float right = float(Mathf::MaxInt(margin->get_right(), padding->get_right()));
                const float w = width - right - left;
                entry->SetHorizontal(x + left, FitTo(entry, w, true));
            }
        }
        else
        {
            RectOffset* ownMargin = get_margin();
            // The group's margin came from its children, so it is added back before each child
            // takes off its own. A group at x 4, width 52, with margins 4 and 2 gives x0 0 and w0
            // 58; a child with margins 4 and 4 lands at 4, 50 wide.
            const float x0 = x - float(ownMargin->get_left());
            const float w0 = width + float(ownMargin->get_horizontal());
            for (int32_t i = 0; i < entries->Count(); ++i)
            {
                GUILayoutEntry* entry = (*entries)[i];
                RectOffset* margin = entry->get_margin();
                entry->SetHorizontal(x0 + float(margin->get_left()),
                                     FitTo(entry, w0 - float(margin->get_horizontal()), true));
            }
        }
        return;
    }
    if (styled)
    {
        float left = float(padding->get_left());
        float right = float(padding->get_right());
        // An empty group still reaches this point, so the count is tested before the first and
        // last children are read.
        if (entries->Count() != 0)
        {
            left = Max(left, float((*entries)[0]->get_margin()->get_left()));
            right = Max(right, float((*entries)[entries->Count() - 1]->get_margin()->get_right()));
        }
        x += left;
        width -= right + left;
    }
    // The gaps are fixed, so they come off before the rest is shared.
    width -= spacing * float(entries->Count() - 1);
    // t says how far the children grow from minimum to maximum, the same fraction for all. Totals
    // of 100 and 200 with 150 available give 0.5. Equal totals skip the division, which would be
    // by zero, and leave every child at its minimum.
    float t = 0.0f;
    if (m_ChildMinWidth != m_ChildMaxWidth)
        t = Mathf::ClampToUnit((width - m_ChildMinWidth) / (m_ChildMaxWidth - m_ChildMinWidth));
    // Room beyond all the maximums goes to stretching children by share: 260 available against a
    // total maximum of 200, with 3 shares, gives 20 per share. With no shares the extra room stays
    // empty.
    float extra = 0.0f;
    if (width > m_ChildMaxWidth && m_StretchableCountX > 0)
        extra = (width - m_ChildMaxWidth) / float(m_StretchableCountX);
    GUIStyle* spaceStyle = GUILayoutUtility::get_spaceStyle();
    int32_t lastMargin = 0;
    bool first = true;
    for (int32_t i = 0; i < entries->Count(); ++i)
    {
        GUILayoutEntry* entry = (*entries)[i];
        float w = Mathf::LerpClamped(entry->minWidth, entry->maxWidth, t);
        if (entry->m_Style != spaceStyle)
        {
            RectOffset* margin = entry->get_margin();
            int32_t between = 0;
            if (!first)
                between = Mathf::MaxInt(lastMargin, margin->get_left());
            first = false;
            x += float(between);
            lastMargin = margin->get_right();
        }
        w += extra * float(entry->stretchWidth);
        // Rounding affects just the values handed to the child. The running x keeps its fraction,
        // so rounding errors do not build up along the row.
        entry->SetHorizontal(RoundHalfEven(x), RoundHalfEven(w));
        x += w + spacing;
    }
}

void GUILayoutGroup::GroupSetVertical(float y, float height)
{
    EntrySetVertical(y, height);
    // Leaving early for an empty group is what makes the reads of the first and last children
    // below valid.
    if (entries->Count() == 0)
        return;
    if (resetCoords)
        y = 0.0f;
    RectOffset* padding = m_Style->get_padding();
    const bool styled = m_Style != GUIStyle::get_none();
    if (!isVertical)
    {
        if (styled)
        {
            for (int32_t i = 0; i < entries->Count(); ++i)
            {
                GUILayoutEntry* entry = (*entries)[i];
                RectOffset* margin = entry->get_margin();
                // Side by side children each get the full height less the larger of margin and
                // padding at top and bottom, with no rounding.
                const float top = float(Mathf::MaxInt(margin->get_top(), padding->get_top()));
                const float bottom = float(Mathf::MaxInt(margin->get_bottom(), padding->get_bottom()));
                const float h = height - bottom - top;
                entry->SetVertical(y + top, FitTo(entry, h, false));
            }
        }
        else
        {
            RectOffset* ownMargin = get_margin();
            // The group's margin is added back here as in the horizontal case, so a child's own
            // margins are not taken off twice.
            const float y0 = y - float(ownMargin->get_top());
            const float h0 = height + float(ownMargin->get_vertical());
            for (int32_t i = 0; i < entries->Count(); ++i)
            {
                GUILayoutEntry* entry = (*entries)[i];
                RectOffset* margin = entry->get_margin();
                entry->SetVertical(y0 + float(margin->get_top()),
                                   FitTo(entry, h0 - float(margin->get_vertical()), false));
            }
        }
        return;
    }
    if (styled)
    {
        float top = float(padding->get_top());
        float bottom = float(padding->get_bottom());
        top = Max(top, float((*entries)[0]->get_margin()->get_top()));
        bottom = Max(bottom, float((*entries)[entries->Count() - 1]->get_margin()->get_bottom()));
        y += top;
        height -= bottom + top;
    }
    height -= spacing * float(entries->Count() - 1);
    float t = 0.0f;
    // Heights interpolate like widths: one fraction moves all children from minimum towards
    // maximum, and equal totals leave it at 0.
    if (m_ChildMinHeight != m_ChildMaxHeight)
        t = Mathf::ClampToUnit((height - m_ChildMinHeight) / (m_ChildMaxHeight - m_ChildMinHeight));
    float extra = 0.0f;
    if (height > m_ChildMaxHeight && m_StretchableCountY > 0)
        extra = (height - m_ChildMaxHeight) / float(m_StretchableCountY);
    GUIStyle* spaceStyle = GUILayoutUtility::get_spaceStyle();
    int32_t lastMargin = 0;
    bool first = true;
    for (int32_t i = 0; i < entries->Count(); ++i)
    {
        GUILayoutEntry* entry = (*entries)[i];
        float h = Mathf::LerpClamped(entry->minHeight, entry->maxHeight, t);
        if (entry->m_Style != spaceStyle)
        {
            RectOffset* margin = entry->get_margin();
            int32_t between = 0;
            if (!first)
                between = Mathf::MaxInt(lastMargin, margin->get_top());
            first = false;
            y += float(between);
            lastMargin = margin->get_bottom();
        }
        h += extra * float(entry->stretchHeight);
        // Position and height are rounded for the child alone, while y advances by the unrounded
        // height.
        entry->SetVertical(RoundHalfEven(y), RoundHalfEven(h));
        y += h + spacing;
    }
}

KestromString* GUILayoutGroup::GroupToString()
{
    const std::string indent(size_t(IndentationLevel() > 0 ? IndentationLevel() : 0), ' ');
    char childHeight[32];
    std::snprintf(childHeight, sizeof(childHeight), "%g", double(m_ChildMinHeight));
    // EntryToString is called directly because ToString would dispatch back to this method and
    // never end.
    std::string text = indent + KestromStringToUTF8(EntryToString()) + " {" + childHeight + "}\n";
    // The level is shared by the whole tree, so nested groups print 4 deeper each time. It must be
    // lowered by the same amount afterwards, or later text would stay indented.
    IndentationLevel() += 4;
    for (int32_t i = 0; i < entries->Count(); ++i)
        text += KestromStringToUTF8((*entries)[i]->ToString()) + "\n";
    text += indent + "}";
    IndentationLevel() -= 4;
    return KestromStringFromUTF8(text.c_str());
}

KestromClass* GUILayoutGroup::ManagedClass()
{
    // The names must match the entry's virtuals exactly. That is how a CalcWidth call on a plain
    // entry pointer reaches GroupCalcWidth when the object is a group.
    static KestromClass* s_Class =
        ManagedClassDefinition<GUILayoutGroup>(IMGUIModuleImage(), "OrvixEngine", "GUILayoutGroup",
                                               ManagedClassOf<GUILayoutEntry>())
            .Field<&GUILayoutGroup::entries>("entries")
            .Field<&GUILayoutGroup::isVertical>("isVertical")
            .Field<&GUILayoutGroup::resetCoords>("resetCoords")
            .Field<&GUILayoutGroup::spacing>("spacing")
            .Field<&GUILayoutGroup::sameSize>("sameSize")
            .Field<&GUILayoutGroup::isWindow>("isWindow")
            .Field<&GUILayoutGroup::windowID>("windowID")
            .Field<&GUILayoutGroup::m_Cursor>("m_Cursor", kKestromFieldPrivate)
            .Field<&GUILayoutGroup::m_StretchableCountX>("m_StretchableCountX", 0x4)
            .Field<&GUILayoutGroup::m_StretchableCountY>("m_StretchableCountY", 0x4)
            .Field<&GUILayoutGroup::m_UserSpecifiedWidth>("m_UserSpecifiedWidth", 0x4)
            .Field<&GUILayoutGroup::m_UserSpecifiedHeight>("m_UserSpecifiedHeight", 0x4)
            .Field<&GUILayoutGroup::m_ChildMinWidth>("m_ChildMinWidth", 0x4)
            .Field<&GUILayoutGroup::m_ChildMaxWidth>("m_ChildMaxWidth", 0x4)
            .Field<&GUILayoutGroup::m_ChildMinHeight>("m_ChildMinHeight", 0x4)
            .Field<&GUILayoutGroup::m_ChildMaxHeight>("m_ChildMaxHeight", 0x4)
            .Field<&GUILayoutGroup::m_Margin>("m_Margin", 0x4)
            .Method<&GUILayoutGroup::Construct>(".ctor")
            .Method<&GUILayoutGroup::ResetCursor>("ResetCursor")
            .Method<&GUILayoutGroup::GroupMargin>("get_margin", kKestromMethodVirtual)
            .Overriding()
            .Method<&GUILayoutGroup::GroupApplyStyleSettings>("ApplyStyleSettings", kKestromMethodVirtual)
            .Overriding()
            .Method<&GUILayoutGroup::GroupApplyOptions>("ApplyOptions", kKestromMethodVirtual)
            .Overriding()
            .Method<&GUILayoutGroup::GroupCalcWidth>("CalcWidth", kKestromMethodVirtual)
            .Overriding()
            .Method<&GUILayoutGroup::GroupSetHorizontal>("SetHorizontal", kKestromMethodVirtual)
            .Overriding()
            .Method<&GUILayoutGroup::GroupCalcHeight>("CalcHeight", kKestromMethodVirtual)
            .Overriding()
            .Method<&GUILayoutGroup::GroupSetVertical>("SetVertical", kKestromMethodVirtual)
            .Overriding()
            .Method<&GUILayoutGroup::GroupToString>("ToString", kKestromMethodVirtual)
            .Overriding()
            .Done();
    return s_Class;
}

GUIScrollGroup* GUIScrollGroup::New()
{
    // Allocating with this class, not the group's, is what routes later virtual calls to the
    // Scroll functions.
    auto* group = static_cast<GUIScrollGroup*>(KestromAllocateObject(ManagedClass()));
    group->Construct();
    return group;
}

// The two scrollbar styles are not set here. They must be assigned before placement, because
// ScrollSetVertical reads the vertical one as soon as the content is taller than its room.
void GUIScrollGroup::Construct()
{
    allowHorizontalScroll = true;
    allowVerticalScroll = true;
    needsHorizontalScrollbar = false;
    needsVerticalScrollbar = false;
    GUILayoutGroup::Construct();
}

void GUIScrollGroup::ScrollCalcWidth()
{
    const float rememberedMin = minWidth;
    const float rememberedMax = maxWidth;
    if (allowHorizontalScroll)
    {
        // Clearing both limits makes GroupCalcWidth measure the content alone, as if no option had
        // set a size. The remembered values come back below as the limits of the visible area.
        minWidth = 0.0f;
        maxWidth = 0.0f;
    }
    GroupCalcWidth();
    // The content's true range is saved before the outward sizes replace it; placement compares
    // the available room with it.
    calcMinWidth = minWidth;
    calcMaxWidth = maxWidth;
    if (!allowHorizontalScroll)
        return;
    // A scrolling group may be smaller than its content. Content 300 wide reports a minimum of 32,
    // or 100 if 100 was set beforehand, while content 20 wide with nothing set keeps 20.
    if (minWidth > kMinScrollSize || rememberedMin != 0.0f)
        minWidth = rememberedMin != 0.0f ? rememberedMin : kMinScrollSize;
    if (rememberedMax != 0.0f)
    {
        // A maximum set beforehand replaces the content's and ends the stretching that
        // GroupCalcWidth may have added.
        maxWidth = rememberedMax;
        stretchWidth = 0;
    }
}

void GUIScrollGroup::ScrollSetHorizontal(float x, float width)
{
    // A vertical bar takes its width and its left margin from the content: 200 with a bar of 15
    // and a margin of 1 leaves 184.
    const float w = needsVerticalScrollbar ? width - verticalScrollbar->get_fixedWidth() -
                                                 float(verticalScrollbar->get_margin()->get_left())
                                           : width;
    if (allowHorizontalScroll && w < calcMinWidth)
    {
        // The content is laid out at its full minimum and scrolls within the smaller area. With
        // 100 available and content needing 300, the children are placed across 300 and
        // clientWidth is 300.
        needsHorizontalScrollbar = true;
        minWidth = calcMinWidth;
        maxWidth = calcMaxWidth;
        GroupSetHorizontal(x, calcMinWidth);
        // GroupSetHorizontal stored the content's width in the rectangle, so the visible width has
        // to be put back afterwards.
        rect.m_Width = width;
        clientWidth = calcMinWidth;
        return;
    }
    // An earlier placement may have set this flag, so it is cleared when the content fits.
    // ScrollCalcHeight would otherwise keep reserving room for the bar.
    needsHorizontalScrollbar = false;
    if (allowHorizontalScroll)
    {
        minWidth = calcMinWidth;
        maxWidth = calcMaxWidth;
    }
    GroupSetHorizontal(x, w);
    rect.m_Width = width;
    clientWidth = w;
}

void GUIScrollGroup::ScrollCalcHeight()
{
    const float rememberedMin = minHeight;
    const float rememberedMax = maxHeight;
    if (allowVerticalScroll)
    {
        minHeight = 0.0f;
        maxHeight = 0.0f;
    }
    GroupCalcHeight();
    calcMinHeight = minHeight;
    calcMaxHeight = maxHeight;
    // The flag comes from ScrollSetHorizontal, so the horizontal placement must be done before
    // heights are measured. The bar is added after calcMinHeight is saved, which keeps that field
    // to the content alone.
    if (needsHorizontalScrollbar)
    {
        const float bar = horizontalScrollbar->get_fixedHeight() + float(horizontalScrollbar->get_margin()->get_top());
        minHeight += bar;
        maxHeight += bar;
    }
    if (!allowVerticalScroll)
        return;
    // A height from an earlier pass counts as a remembered one too, so when ScrollSetVertical
    // measures again, the outward limits of the first pass are kept.
    if (minHeight > kMinScrollSize || rememberedMin != 0.0f)
        minHeight = rememberedMin != 0.0f ? rememberedMin : kMinScrollSize;
    if (rememberedMax != 0.0f)
    {
        maxHeight = rememberedMax;
        stretchHeight = 0;
    }
}

void GUIScrollGroup::ScrollSetVertical(float y, float height)
{
    // h is the room for content once a horizontal bar has taken its height and top margin.
    float h = height;
    if (needsHorizontalScrollbar)
        h -= horizontalScrollbar->get_fixedHeight() + float(horizontalScrollbar->get_margin()->get_top());
    if (allowVerticalScroll && h < calcMinHeight)
    {
        // With neither bar flagged, the content was laid out over the full width, so it is placed
        // again with room for a vertical bar. The heights are then measured again, since narrower
        // children may become taller.
        if (!needsHorizontalScrollbar && !needsVerticalScrollbar)
        {
            clientWidth =
                rect.m_Width - verticalScrollbar->get_fixedWidth() - float(verticalScrollbar->get_margin()->get_left());
            // Staying at or above the content minimum keeps the call below from finding the width
            // too small and turning on a horizontal bar. A width of 184 against a minimum of 190
            // becomes 190.
            if (clientWidth < calcMinWidth)
                clientWidth = calcMinWidth;
            const float outerWidth = rect.m_Width;
            SetHorizontal(rect.m_XMin, clientWidth);
            CalcHeight();
            // SetHorizontal narrowed the rectangle to the content, but the group still covers its
            // outer width, bar included.
            rect.m_Width = outerWidth;
        }
        const float outerMin = minHeight;
        const float outerMax = maxHeight;
        minHeight = calcMinHeight;
        maxHeight = calcMaxHeight;
        // This uses the value from the second measuring if there was one, so it must not be read
        // into a local any earlier.
        GroupSetVertical(y, calcMinHeight);
        minHeight = outerMin;
        maxHeight = outerMax;
        // The rectangle reports the visible height, while clientHeight holds the full height that
        // scrolls inside it.
        rect.m_Height = height;
        clientHeight = calcMinHeight;
        return;
    }
    if (allowVerticalScroll)
    {
        minHeight = calcMinHeight;
        maxHeight = calcMaxHeight;
    }
    // The content fits, so it gets all the room left by the bar, and the rectangle then returns to
    // the full height.
    GroupSetVertical(y, h);
    rect.m_Height = height;
    clientHeight = h;
}

KestromClass* GUIScrollGroup::ManagedClass()
{
    // These four replace the group's measuring and placing. Margin, style, option and text
    // handling are inherited from GUILayoutGroup unchanged.
    static KestromClass* s_Class =
        ManagedClassDefinition<GUIScrollGroup>(IMGUIModuleImage(), "OrvixEngine", "GUIScrollGroup",
                                               ManagedClassOf<GUILayoutGroup>())
            .Field<&GUIScrollGroup::calcMinWidth>("calcMinWidth")
            .Field<&GUIScrollGroup::calcMaxWidth>("calcMaxWidth")
            .Field<&GUIScrollGroup::calcMinHeight>("calcMinHeight")
            .Field<&GUIScrollGroup::calcMaxHeight>("calcMaxHeight")
            .Field<&GUIScrollGroup::clientWidth>("clientWidth")
            .Field<&GUIScrollGroup::clientHeight>("clientHeight")
            .Field<&GUIScrollGroup::allowHorizontalScroll>("allowHorizontalScroll")
            .Field<&GUIScrollGroup::allowVerticalScroll>("allowVerticalScroll")
            .Field<&GUIScrollGroup::needsHorizontalScrollbar>("needsHorizontalScrollbar")
            .Field<&GUIScrollGroup::needsVerticalScrollbar>("needsVerticalScrollbar")
            .Field<&GUIScrollGroup::horizontalScrollbar>("horizontalScrollbar")
            .Field<&GUIScrollGroup::verticalScrollbar>("verticalScrollbar")
            .Method<&GUIScrollGroup::Construct>(".ctor")
            .Method<&GUIScrollGroup::ScrollCalcWidth>("CalcWidth", kKestromMethodVirtual)
            .Overriding()
            .Method<&GUIScrollGroup::ScrollSetHorizontal>("SetHorizontal", kKestromMethodVirtual)
            .Overriding()
            .Method<&GUIScrollGroup::ScrollCalcHeight>("CalcHeight", kKestromMethodVirtual)
            .Overriding()
            .Method<&GUIScrollGroup::ScrollSetVertical>("SetVertical", kKestromMethodVirtual)
            .Overriding()
            .Done();
    return s_Class;
}
} // namespace OrvixEngine
