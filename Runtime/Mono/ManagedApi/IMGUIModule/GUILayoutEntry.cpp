// The layout entry's sizes from its style and options, its placement, and its text form.
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUILayoutEntry.h"

#include <cstdio>
#include <string>

#include "Runtime/Mono/ManagedApi/IMGUIModule/IMGUIModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedBox.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine
{
namespace
{
// A layout entry takes its stretch flags from its style, lets options narrow or fix its sizes, and
// finally receives a rectangle in two halves, horizontal then vertical. Calls made from C++ go
// through method records looked up once by name, so an override registered by a derived class runs
// in place of the entry's own behaviour. That behaviour sits in the functions whose names start
// with Entry, which overrides call directly. The two static field handles here are set while the
// managed class is built, so that must happen before they are read.
KestromField* s_IndentField;
KestromField* s_DummyRectField;

// Virtuals() fills this by position, so the order of the fields must match the order of the
// lookups there. A swap would still compile and send a call to the wrong method.
struct EntryVirtuals
{
    KestromMethod* margin;
    KestromMethod* calcWidth;
    KestromMethod* calcHeight;
    KestromMethod* setHorizontal;
    KestromMethod* setVertical;
    KestromMethod* applyStyleSettings;
    KestromMethod* applyOptions;
    KestromMethod* toString;
};

const EntryVirtuals& Virtuals()
{
    // The lookup by name runs on first use and is kept, so later dispatches cost no search. Asking
    // for ManagedClass() first ensures the methods exist before they are looked up.
    static const EntryVirtuals s_Virtuals = []
    {
        KestromClass* klass = GUILayoutEntry::ManagedClass();
        return EntryVirtuals{ManagedMethodNamed(klass, "get_margin"),   ManagedMethodNamed(klass, "CalcWidth"),
                             ManagedMethodNamed(klass, "CalcHeight"),   ManagedMethodNamed(klass, "SetHorizontal"),
                             ManagedMethodNamed(klass, "SetVertical"),  ManagedMethodNamed(klass, "ApplyStyleSettings"),
                             ManagedMethodNamed(klass, "ApplyOptions"), ManagedMethodNamed(klass, "ToString")};
    }();
    return s_Virtuals;
}

std::string Number(float value)
{
    char text[32];
    // The %g form keeps six significant digits and drops trailing zeros: 100 prints as 100, 0.5 as
    // 0.5 and 1234567 as 1.23457e+06.
    std::snprintf(text, sizeof(text), "%g", double(value));
    return text;
}
} // namespace

GUILayoutOption* GUILayoutOption::New(int32_t type, KestromObject* value)
{
    auto* option = static_cast<GUILayoutOption*>(KestromAllocateObject(ManagedClass()));
    option->Construct(type, value);
    return option;
}

void GUILayoutOption::Construct(int32_t optionType, KestromObject* optionValue)
{
    type = optionType;
    value = optionValue;
}

KestromClass* GUILayoutOption::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<GUILayoutOption>(IMGUIModuleImage(), "OrvixEngine",
                                                                           "GUILayoutOption", nullptr, 0, 0x100101)
                                       .Field<&GUILayoutOption::type>("type", 0x3)
                                       .Field<&GUILayoutOption::value>("value", 0x3)
                                       .Method<&GUILayoutOption::Construct>(".ctor")
                                       .Done();
    return s_Class;
}

GUILayoutOption* GUILayout::Width(float width)
{
    // The width is boxed as a float because EntryApplyOptions unboxes this option type as a float.
    // The box and the reader must agree on the type.
    return GUILayoutOption::New(kOptionFixedWidth, ManagedBox(width));
}

GUILayoutOption* GUILayout::Height(float height)
{
    return GUILayoutOption::New(kOptionFixedHeight, ManagedBox(height));
}

KestromClass* GUILayout::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<GUILayout>(IMGUIModuleImage(), "OrvixEngine", "GUILayout", nullptr, 0, 0x100001)
            .Method<&GUILayout::Width>("Width")
            .Method<&GUILayout::Height>("Height")
            .Done();
    return s_Class;
}

GUILayoutEntry* GUILayoutEntry::New(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style)
{
    auto* entry = static_cast<GUILayoutEntry*>(KestromAllocateObject(ManagedClass()));
    entry->Construct(minWidth, maxWidth, minHeight, maxHeight, style);
    return entry;
}

// The style goes last because set_style makes a virtual call: a derived class's override may run
// from here, so whatever that override touches must be ready before this constructor is called.
void GUILayoutEntry::Construct(float entryMinWidth, float entryMaxWidth, float entryMinHeight, float entryMaxHeight,
                               GUIStyle* style)
{
    minWidth = entryMinWidth;
    maxWidth = entryMaxWidth;
    minHeight = entryMinHeight;
    maxHeight = entryMaxHeight;
    rect = Rect{0, 0, 0, 0};
    set_style(style);
}

void GUILayoutEntry::set_style(GUIStyle* value)
{
    // A null style becomes the shared none style, so m_Style can be used without a null test after
    // construction. Groups also compare against that same object to tell whether they are styled.
    GUIStyle* style = value != nullptr ? value : GUIStyle::get_none();
    m_Style = style;
    ApplyStyleSettings(style);
}

RectOffset* GUILayoutEntry::get_margin()
{
    // Like the dispatchers below, this picks the implementation from the object's class. An
    // override that wants the base behaviour must call EntryMargin, since calling get_margin again
    // would come back to the override.
    return ManagedVirtualCall<RectOffset*>(this, Virtuals().margin);
}

void GUILayoutEntry::CalcWidth()
{
    ManagedVirtualCall<void>(this, Virtuals().calcWidth);
}

void GUILayoutEntry::CalcHeight()
{
    ManagedVirtualCall<void>(this, Virtuals().calcHeight);
}

void GUILayoutEntry::SetHorizontal(float x, float width)
{
    ManagedVirtualCall<void>(this, Virtuals().setHorizontal, x, width);
}

void GUILayoutEntry::SetVertical(float y, float height)
{
    ManagedVirtualCall<void>(this, Virtuals().setVertical, y, height);
}

void GUILayoutEntry::ApplyStyleSettings(GUIStyle* style)
{
    ManagedVirtualCall<void>(this, Virtuals().applyStyleSettings, style);
}

void GUILayoutEntry::ApplyOptions(ManagedArray<GUILayoutOption*>* options)
{
    ManagedVirtualCall<void>(this, Virtuals().applyOptions, options);
}

KestromString* GUILayoutEntry::ToString()
{
    return ManagedVirtualCall<KestromString*>(this, Virtuals().toString);
}

RectOffset* GUILayoutEntry::EntryMargin()
{
    return m_Style->get_margin();
}

void GUILayoutEntry::EntrySetHorizontal(float x, float width)
{
    // Only the horizontal half of the rectangle changes here. The vertical half keeps its earlier
    // value until EntrySetVertical runs.
    rect.m_XMin = x;
    rect.m_Width = width;
}

void GUILayoutEntry::EntrySetVertical(float y, float height)
{
    rect.m_YMin = y;
    rect.m_Height = height;
}

void GUILayoutEntry::EntryApplyStyleSettings(GUIStyle* style)
{
    // A fixed size beats the style's stretch flag: with a fixed width of 80 the entry gets no
    // stretch share even if the style asks for one. A fixed width of 0 means none is set.
    stretchWidth = style->get_fixedWidth() == 0.0f && style->get_stretchWidth() ? 1 : 0;
    stretchHeight = style->get_fixedHeight() == 0.0f && style->get_stretchHeight() ? 1 : 0;
    m_Style = style;
}

// Options apply in array order and a later one wins a conflict. A minimum of 50 followed by a
// maximum of 30 ends as 30 to 30, because the maximum pulls the minimum down; in the reverse order
// the minimum pushes the maximum up and the result is 50 to 50.
void GUILayoutEntry::EntryApplyOptions(ManagedArray<GUILayoutOption*>* options)
{
    if (options == nullptr)
        return;
    for (uint64_t i = 0; i < options->Length(); ++i)
    {
        GUILayoutOption* option = options->Elements()[i];
        if (option == nullptr)
            KestromThrowCorlib("NullReferenceException", "Object reference not set to an instance of an object");
        switch (option->type)
        {
        case kOptionFixedWidth:
            minWidth = maxWidth = ManagedUnbox<float>(option->value);
            // A fixed or maximum size cancels stretching, so a stretch option counts only if it
            // comes after such an option in the array.
            stretchWidth = 0;
            break;
        case kOptionFixedHeight:
            minHeight = maxHeight = ManagedUnbox<float>(option->value);
            stretchHeight = 0;
            break;
        case kOptionMinWidth:
            minWidth = ManagedUnbox<float>(option->value);
            if (maxWidth < minWidth)
                maxWidth = minWidth;
            break;
        case kOptionMaxWidth:
            maxWidth = ManagedUnbox<float>(option->value);
            if (minWidth > maxWidth)
                minWidth = maxWidth;
            stretchWidth = 0;
            break;
        case kOptionMinHeight:
            minHeight = ManagedUnbox<float>(option->value);
            if (maxHeight < minHeight)
                maxHeight = minHeight;
            break;
        case kOptionMaxHeight:
            maxHeight = ManagedUnbox<float>(option->value);
            if (minHeight > maxHeight)
                minHeight = maxHeight;
            stretchHeight = 0;
            break;
        case kOptionStretchWidth:
            // Stretch is a share count and not just a flag: a group hands an entry with 2 twice
            // the spare room of an entry with 1.
            stretchWidth = ManagedUnbox<int32_t>(option->value);
            break;
        case kOptionStretchHeight:
            stretchHeight = ManagedUnbox<int32_t>(option->value);
            break;
        // Spacing lands here and is ignored, because a single entry has no gaps; GroupApplyOptions
        // reads it for groups.
        default:
            break;
        }
    }
    // An unbounded maximum (0) stays unbounded.
    if (maxWidth != 0.0f && maxWidth < minWidth)
        maxWidth = minWidth;
    if (maxHeight != 0.0f && maxHeight < minHeight)
        maxHeight = minHeight;
}

KestromString* GUILayoutEntry::EntryToString()
{
    // A negative level counts as zero, since converting it to size_t would ask for an enormous
    // string.
    const std::string indent(size_t(IndentationLevel() > 0 ? IndentationLevel() : 0), ' ');
    const std::string styleName = m_Style != nullptr ? KestromStringToUTF8(m_Style->get_name()) : "NULL";
    // The object's own class supplies the name, so a group prints its group class. An entry with
    // style box, placed at 0, 0 with size 100 by 20, prints as box:GUILayoutEntry (0, 100, 0, 20)
    // - W: 50-100+, H: 20-20, where the plus marks a stretching axis.
    const std::string text = indent + styleName + ":" + klass->name + " (" + Number(rect.m_XMin) + ", " +
                             Number(rect.GetXMax()) + ", " + Number(rect.m_YMin) + ", " + Number(rect.GetYMax()) +
                             ") - W: " + Number(minWidth) + "-" + Number(maxWidth) + (stretchWidth != 0 ? "+" : "") +
                             ", H: " + Number(minHeight) + "-" + Number(maxHeight) + (stretchHeight != 0 ? "+" : "");
    return KestromStringFromUTF8(text.c_str());
}

int32_t& GUILayoutEntry::IndentationLevel()
{
    // Building the class sets s_IndentField, so this call must come before the field is read. The
    // returned reference lets groups raise and lower the shared level in place.
    ManagedClass();
    return ManagedStatic<int32_t>(s_IndentField);
}

// The Entry functions are registered under the virtuals' names, never the dispatchers of the same
// names. Registering a dispatcher would make it look itself up and call itself without end.
KestromClass* GUILayoutEntry::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        const uint32_t kVirtual = kKestromMethodVirtual;
        KestromClass* klass =
            ManagedClassDefinition<GUILayoutEntry>(IMGUIModuleImage(), "OrvixEngine", "GUILayoutEntry", nullptr)
                .Field<&GUILayoutEntry::minWidth>("minWidth")
                .Field<&GUILayoutEntry::maxWidth>("maxWidth")
                .Field<&GUILayoutEntry::minHeight>("minHeight")
                .Field<&GUILayoutEntry::maxHeight>("maxHeight")
                .Field<&GUILayoutEntry::rect>("rect")
                .Field<&GUILayoutEntry::stretchWidth>("stretchWidth")
                .Field<&GUILayoutEntry::stretchHeight>("stretchHeight")
                .Field<&GUILayoutEntry::m_Style>("m_Style", kKestromFieldPrivate)
                .Method<&GUILayoutEntry::Construct>(".ctor")
                .Method<&GUILayoutEntry::get_style>("get_style")
                .Method<&GUILayoutEntry::set_style>("set_style")
                .Method<&GUILayoutEntry::EntryMargin>("get_margin", kVirtual)
                .Method<&GUILayoutEntry::EntryCalcWidth>("CalcWidth", kVirtual)
                .Method<&GUILayoutEntry::EntryCalcHeight>("CalcHeight", kVirtual)
                .Method<&GUILayoutEntry::EntrySetHorizontal>("SetHorizontal", kVirtual)
                .Method<&GUILayoutEntry::EntrySetVertical>("SetVertical", kVirtual)
                .Method<&GUILayoutEntry::EntryApplyStyleSettings>("ApplyStyleSettings", kVirtual)
                .Method<&GUILayoutEntry::EntryApplyOptions>("ApplyOptions", kVirtual)
                .Method<&GUILayoutEntry::EntryToString>("ToString", kVirtual)
                .Overriding()
                .Done();
        // Static fields are added to the finished class record, so they come after Done(), and the
        // rectangle gets its value right after its field exists.
        s_DummyRectField = AddManagedStaticField<Rect>(klass, "kDummyRect", 0x31);
        ManagedStatic<Rect>(s_DummyRectField) = Rect{0, 0, 1, 1};
        s_IndentField = AddManagedStaticField<int32_t>(klass, "indent", 0x16);
        return klass;
    }();
    return s_Class;
}
} // namespace OrvixEngine
