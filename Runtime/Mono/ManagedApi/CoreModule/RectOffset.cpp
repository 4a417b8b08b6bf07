// The rect offset's calls into its native record.
#include "Runtime/Mono/ManagedApi/CoreModule/RectOffset.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromFormatting.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine
{
namespace
{
// Presents a native record of four integers as a managed object, with each property forwarded to
// an engine call bound by name. One New has the engine set up a record, the other borrows a record
// that belongs to a style, and m_SourceStyle is the mark that tells Finalize which case it has.
// ManagedClass builds the class description once, attaches the finalizer and ties the managed
// names to these members.
typedef InstanceInternalCall<int32_t(RectOffset*)> Getter;
typedef InstanceInternalCall<void(RectOffset*, int32_t)> Setter;
const InstanceInternalCall<void(RectOffset*)> s_Init("OrvixEngine.RectOffset::Init");
const InstanceInternalCall<void(RectOffset*)> s_Cleanup("OrvixEngine.RectOffset::Cleanup");
const Getter s_GetLeft("OrvixEngine.RectOffset::get_left");
const Setter s_SetLeft("OrvixEngine.RectOffset::set_left");
const Getter s_GetRight("OrvixEngine.RectOffset::get_right");
const Setter s_SetRight("OrvixEngine.RectOffset::set_right");
const Getter s_GetTop("OrvixEngine.RectOffset::get_top");
const Setter s_SetTop("OrvixEngine.RectOffset::set_top");
const Getter s_GetBottom("OrvixEngine.RectOffset::get_bottom");
const Setter s_SetBottom("OrvixEngine.RectOffset::set_bottom");
// The two sums have getters only, and they come from the engine rather than being added up here.
const Getter s_GetHorizontal("OrvixEngine.RectOffset::get_horizontal");
const Getter s_GetVertical("OrvixEngine.RectOffset::get_vertical");
} // namespace

RectOffset* RectOffset::New()
{
    auto* offset = static_cast<RectOffset*>(KestromAllocateObject(ManagedClass()));
    // m_SourceStyle is not written on this path. Finalize takes a null there as ownership, so
    // setting it on an object made this way would leave its record unreleased.
    s_Init(offset);
    return offset;
}

RectOffset* RectOffset::New(KestromObject* sourceStyle, void* source)
{
    auto* offset = static_cast<RectOffset*>(KestromAllocateObject(ManagedClass()));
    // Storing the style marks the record as borrowed. Init is not called, because the record
    // already exists and belongs to the style.
    offset->m_SourceStyle = sourceStyle;
    offset->m_Ptr = source;
    return offset;
}

void RectOffset::Finalize(KestromObject* object)
{
    auto* offset = static_cast<RectOffset*>(object);
    // A borrowed record is left to its style. The Resolves test comes first so that the cleanup
    // call is made only when its engine function can be found.
    if (offset->m_SourceStyle == nullptr && s_Cleanup.Resolves())
        s_Cleanup(offset);
}

int32_t RectOffset::get_left()
{
    return s_GetLeft(this);
}

void RectOffset::set_left(int32_t value)
{
    s_SetLeft(this, value);
}

int32_t RectOffset::get_right()
{
    return s_GetRight(this);
}

void RectOffset::set_right(int32_t value)
{
    s_SetRight(this, value);
}

int32_t RectOffset::get_top()
{
    return s_GetTop(this);
}

void RectOffset::set_top(int32_t value)
{
    s_SetTop(this, value);
}

int32_t RectOffset::get_bottom()
{
    return s_GetBottom(this);
}

void RectOffset::set_bottom(int32_t value)
{
    s_SetBottom(this, value);
}

int32_t RectOffset::get_horizontal()
{
    return s_GetHorizontal(this);
}

int32_t RectOffset::get_vertical()
{
    return s_GetVertical(this);
}

KestromString* RectOffset::ToString()
{
    // All four values are read before anything is allocated, so an object without a record raises
    // here and no array is built.
    const int32_t values[4] = {get_left(), get_right(), get_top(), get_bottom()};
    auto* arguments = KestromAllocateArray(KestromArrayClass(KestromCorlib().objectClass, 1), 4);
    for (int32_t i = 0; i < 4; ++i)
    {
        // The formatter takes objects, so each integer gets a box of its own; one shared box would
        // make all four places show the last value. With 1, 2, 3 and 4 stored as left, right, top
        // and bottom, the text is "RectOffset (l:1 r:2 t:3 b:4)".
        KestromObject* boxed = KestromAllocateObject(KestromCorlib().int32Class);
        *static_cast<int32_t*>(RuntimeObjectUnbox(boxed)) = values[i];
        reinterpret_cast<KestromObject**>(arguments->elements)[i] = boxed;
    }
    return KestromFormatComposite(KestromStringFromUTF8("RectOffset (l:{0} r:{1} t:{2} b:{3})"), arguments);
}

KestromClass* RectOffset::ManagedClass()
{
    // The static local runs its initialiser once, even with several threads calling, so every
    // caller gets the same class record.
    static KestromClass* s_Class = []
    {
        // New is overloaded, so its address is ambiguous by itself; these two pointer types pick
        // the overload for each registration below.
        typedef RectOffset* (*Owning)();
        typedef RectOffset* (*OverStyle)(KestromObject*, void*);
        ManagedClassDefinition<RectOffset> definition(CoreModuleImage(), "OrvixEngine", "RectOffset", nullptr, 0,
                                                      0x100101);
        definition.Field<&RectOffset::m_Ptr>("m_Ptr", 0x3)
            .Field<&RectOffset::m_SourceStyle>("m_SourceStyle", kKestromFieldPrivate)
            .Method<static_cast<Owning>(&RectOffset::New)>("New")
            .Method<static_cast<OverStyle>(&RectOffset::New)>("New")
            .Method<&RectOffset::get_left>("get_left")
            .Method<&RectOffset::set_left>("set_left")
            .Method<&RectOffset::get_right>("get_right")
            .Method<&RectOffset::set_right>("set_right")
            .Method<&RectOffset::get_top>("get_top")
            .Method<&RectOffset::set_top>("set_top")
            .Method<&RectOffset::get_bottom>("get_bottom")
            .Method<&RectOffset::set_bottom>("set_bottom")
            .Method<&RectOffset::get_horizontal>("get_horizontal")
            .Method<&RectOffset::get_vertical>("get_vertical")
            .Method<&RectOffset::ToString>("ToString");
        KestromClass* klass = definition.Done();
        // The finalizer is set on the finished record, before any caller can see the class.
        // Without it, the records set up by Init would not be released.
        klass->finalizer = &RectOffset::Finalize;
        return klass;
    }();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_RectOffsetRegistrar([] { RectOffset::ManagedClass(); });
} // namespace
} // namespace OrvixEngine
