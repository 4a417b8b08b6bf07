// libFuzzer target: layout groups (horizontal, vertical, grid) with layout elements on their
// children, fitters, and a scroll view with a content group and a scrollbar, all of whose stored
// fields come from the input as a loaded scene gives them; then one canvas rebuild (the layout
// pass), a drag and a LateUpdate. No input may crash it. Floats are either of any bit pattern (a
// crash check only) or stored values of a scene's range (sixteenths up to +-2048: then every rect
// must stay finite). Input: a mode byte, a count byte, then per group: a kind byte, its fields and
// its children's element fields; then the scroll view's fields.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Managed/UI/Controls/ScrollRect.h"
#include "Managed/UI/Controls/Scrollbar.h"
#include "Managed/UI/EventSystems/EventData.h"
#include "Managed/UI/Fuzz/FuzzBytes.h"
#include "Managed/UI/Layout/AspectRatioFitter.h"
#include "Managed/UI/Layout/ContentSizeFitter.h"
#include "Managed/UI/Layout/GridLayoutGroup.h"
#include "Managed/UI/Layout/LayoutElement.h"
#include "Managed/UI/Layout/LinearLayoutGroup.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Bindings/TestSupport/CoreApiWorld.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "StandIns/Kestrom/KestromHeap.h"

using namespace OrvixEngine;
using namespace OrvixEngine::UI;

// The package tests' stand-ins (Graphics/Tests/CanvasStandIns.h), built into this target from
// their sources; fuzz code includes no test headers.
namespace UITest
{
void RegisterCanvasStandIns(::Object* standInNative);
void ClearCanvasStandIns();
void ResetPackageStatics();
} // namespace UITest

namespace
{
// Turns the input into field values, one read after another. The order and width of the reads are
// the input format: a read added, dropped or widened shifts the meaning of all the bytes after it,
// in a stored corpus too.
struct LayoutReader : FuzzBytes
{
    // Set from the lowest bit of the mode byte before any SmallInt or Float is read, since both
    // branch on it.
    bool anyBits;
    // The stored form is one signed byte, -128 to 127: 0xFE reads as -2. Enum fields are cast from
    // it without a range check, so they get negative and large values as well.
    int32_t SmallInt() { return anyBits ? Int() : int32_t(int8_t(Byte())); }
    float Float()
    {
        if (!anyBits)
        {
            // The 16 bits are signed, so values run from -2048 to 2047.9375 in steps of 0.0625; a
            // stored 40 gives 2.5. NaN and infinity can't come out of this branch, which is what
            // makes the finite check at the end meaningful.
            const int16_t stored = int16_t(Byte() | (Byte() << 8));
            return float(stored) / 16.0f;
        }
        return FloatBits();
    }
    // The braces fix the order, x before y; as arguments in parentheses the two reads could run in
    // either order.
    Vector2 Pair() { return Vector2{Float(), Float()}; }
    // The lowest bit alone counts: 1 and 3 are true, 2 is false.
    bool Flag() { return (Byte() & 1) != 0; }
};

// Handed by address to StartWithEngineClasses. NewRectObject produces RectTransforms, so their
// class has to be registered with the others.
void RegisterLayoutWorldClasses()
{
    RegisterRectTransformClass();
}

// The engine world of a single input. Start comes first, then objects and components are built
// with NewRectObject and Add, and AllRectsFinite has to run before Stop ends the world.
class LayoutFuzzWorld : public CoreApiWorld
{
public:
    void Start()
    {
        StartWithEngineClasses(kUIImage, &RegisterLayoutWorldClasses);
        UITest::RegisterCanvasStandIns(NewGameObject("Stand-in natives"));
    }
    void Stop()
    {
        // libFuzzer runs many inputs in one process, so statics are reset before the collection: a
        // reference left in one would carry an object of this input over into the next world.
        UITest::ResetPackageStatics();
        KestromCollect();
        StopWithEngineClasses();
        UITest::ClearCanvasStandIns();
    }
    // Builds the pair of game object and rect transform natively, then returns the managed wrapper
    // that the readers work with. A null parent leaves the object at the top level, as for the
    // root.
    OrvixEngine::GameObject* NewRectObject(OrvixEngine::GameObject* parent, Vector2 size)
    {
        auto* native = static_cast<::GameObject*>(::Object::Produce(::GameObject::GetClassTypeRecord(),
                                                                    ::GameObject::GetClassTypeRecord(), 0,
                                                                    kMemBaseObject, kCreateObjectDefault));
        native->SetDefaultValues();
        native->SetName("Item");
        auto* rect = static_cast<::UI::RectTransform*>(::Object::Produce(::UI::RectTransform::GetClassTypeRecord(),
                                                                         ::UI::RectTransform::GetClassTypeRecord(), 0,
                                                                         kMemBaseObject, kCreateObjectDefault));
        rect->SetDefaultValues();
        // The transform has to be attached before SetParent and Activate, and RectOf below relies
        // on it being the object's transform.
        native->AddComponentInternal(rect);
        if (parent != nullptr)
            rect->SetParent(static_cast<::Transform*>(
                                static_cast<::GameObject*>(parent->GetNativePointer())->GetTransformComponent()),
                            ::Transform::kLocalPositionStays);
        // Activated after parenting, so the object doesn't first go live outside its parent.
        native->Activate();
        auto* gameObject = static_cast<OrvixEngine::GameObject*>(GetOrCreateScriptingWrapper(native));
        // The size is passed on unchecked; a negative one such as -20 is a valid input.
        RectOf(gameObject)->set_sizeDelta(size);
        m_Objects.push_back(gameObject);
        return gameObject;
    }
    // Attaches a script of T's managed class to the native object and returns its wrapper. The
    // cast is unchecked and holds because the script was made from that same class.
    template <class T> T* Add(OrvixEngine::GameObject* gameObject)
    {
        ::MonoBehaviour* behaviour =
            AddScript(*static_cast<::GameObject*>(gameObject->GetNativePointer()), ManagedClassOf<T>());
        return static_cast<T*>(GetOrCreateScriptingWrapper(static_cast<::Object*>(behaviour)));
    }
    // The cast is unchecked too: it is meant for objects from NewRectObject, which have a
    // RectTransform.
    static OrvixEngine::RectTransform* RectOf(OrvixEngine::GameObject* gameObject)
    {
        return static_cast<OrvixEngine::RectTransform*>(gameObject->get_transform());
    }
    // One NaN or infinity in a rect or an anchored position is enough to fail. It covers the
    // objects made by NewRectObject, the root included.
    bool AllRectsFinite()
    {
        for (OrvixEngine::GameObject* gameObject : m_Objects)
        {
            const Rect r = RectOf(gameObject)->get_rect();
            const Vector2 position = RectOf(gameObject)->get_anchoredPosition();
            for (float v : {r.m_XMin, r.m_YMin, r.m_Width, r.m_Height, position.x, position.y})
                if (!std::isfinite(v))
                    return false;
        }
        return true;
    }

private:
    // Filled by NewRectObject in order of creation, for AllRectsFinite.
    std::vector<OrvixEngine::GameObject*> m_Objects;
};

// Five SmallInts: the four sides, then the alignment, which is stored straight in the field and so
// may name no alignment at all.
void ReadPadding(LayoutReader& in, LayoutGroupBase* group)
{
    group->m_Padding->set_left(in.SmallInt());
    group->m_Padding->set_right(in.SmallInt());
    group->m_Padding->set_top(in.SmallInt());
    group->m_Padding->set_bottom(in.SmallInt());
    group->m_ChildAlignment = in.SmallInt();
}

// Both expand flags come before both control flags; the horizontal and the vertical group share
// this layout of bytes.
void ReadLinear(LayoutReader& in, LinearLayoutGroup* group)
{
    ReadPadding(in, group);
    group->m_Spacing = in.Float();
    group->m_ExpandChildWidth = in.Flag();
    group->m_ExpandChildHeight = in.Flag();
    group->m_ControlChildWidth = in.Flag();
    group->m_ControlChildHeight = in.Flag();
}

void ReadGrid(LayoutReader& in, GridLayoutGroup* grid)
{
    ReadPadding(in, grid);
    grid->m_StartCorner = GridCorner(in.SmallInt());
    grid->m_StartAxis = GridAxis(in.SmallInt());
    grid->m_CellSize = in.Pair();
    grid->m_Spacing = in.Pair();
    grid->m_CountMode = GridCountMode(in.SmallInt());
    // A full Int in both modes, unlike the fields around it, so zero, negative and huge counts
    // reach the grid even with stored values.
    grid->m_FixedCount = in.Int();
}

void ReadElement(LayoutReader& in, LayoutElement* element)
{
    // One byte value in eight sets the flag: 0 and 8 do, 1 and 9 don't. Most elements thus take
    // part in the layout.
    element->m_IgnoreLayout = (in.Byte() & 7) == 0;
    element->m_MinWidth = in.Float();
    element->m_MinHeight = in.Float();
    element->m_PreferredWidth = in.Float();
    element->m_PreferredHeight = in.Float();
    element->m_FlexibleWidth = in.Float();
    element->m_FlexibleHeight = in.Float();
    element->m_LayoutPriority = in.SmallInt();
}

// A group of up to seven children, perhaps with fitters on the group.
void ReadGroup(LayoutReader& in, LayoutFuzzWorld& world, OrvixEngine::GameObject* root)
{
    const uint8_t kind = in.Byte();
    OrvixEngine::GameObject* holder = world.NewRectObject(root, in.Pair());
    // The remainder is taken of the whole byte, so the fitter bits and the child count shift the
    // type too: 48 gives 0, a horizontal group with three children, and 16 more gives 1, a
    // vertical one with four.
    switch (kind % 3)
    {
    case 0:
        ReadLinear(in, world.Add<HorizontalLayoutGroup>(holder));
        break;
    case 1:
        ReadLinear(in, world.Add<VerticalLayoutGroup>(holder));
        break;
    default:
        ReadGrid(in, world.Add<GridLayoutGroup>(holder));
        break;
    }
    if (kind & 4)
    {
        auto* fitter = world.Add<ContentSizeFitter>(holder);
        fitter->m_HorizontalFit = FitMode(in.SmallInt());
        fitter->m_VerticalFit = FitMode(in.SmallInt());
    }
    if (kind & 8)
    {
        auto* aspect = world.Add<AspectRatioFitter>(holder);
        // The ratio is stored before set_aspectMode runs, so the setter already finds it in place;
        // 0 and negative ratios pass through.
        aspect->m_AspectRatio = in.Float();
        aspect->set_aspectMode(AspectMode(in.SmallInt()));
    }
    // The top bit drops out: 0x70 and 0xF0 both give seven children, 0x80 gives none.
    const int32_t children = (kind >> 4) % 8;
    for (int32_t i = 0; i < children; ++i)
    {
        OrvixEngine::GameObject* child = world.NewRectObject(holder, in.Pair());
        if (in.Flag())
            ReadElement(in, world.Add<LayoutElement>(child));
    }
}

// A view with a viewport, a content of rows in a vertical group with a fitter, and a vertical bar.
ScrollRect* ReadScrollView(LayoutReader& in, LayoutFuzzWorld& world, OrvixEngine::GameObject* root)
{
    // The hierarchy is view over viewport over content over rows, with the track beside the
    // viewport and the handle under the track. Parents are made first, since NewRectObject needs
    // them.
    OrvixEngine::GameObject* view = world.NewRectObject(root, in.Pair());
    OrvixEngine::GameObject* viewport = world.NewRectObject(view, in.Pair());
    OrvixEngine::GameObject* content = world.NewRectObject(viewport, in.Pair());
    ReadLinear(in, world.Add<VerticalLayoutGroup>(content));
    world.Add<ContentSizeFitter>(content)->m_VerticalFit = FitMode(in.SmallInt());
    // Zero to five rows; unlike a group's children, each row has an element, with no flag byte
    // before it.
    const int32_t rows = in.Byte() % 6;
    for (int32_t i = 0; i < rows; ++i)
        ReadElement(in, world.Add<LayoutElement>(world.NewRectObject(content, in.Pair())));
    OrvixEngine::GameObject* track = world.NewRectObject(view, in.Pair());
    OrvixEngine::GameObject* handle = world.NewRectObject(track, in.Pair());
    auto* bar = world.Add<Scrollbar>(track);
    bar->m_Direction = ScrollbarDirection(in.SmallInt());
    bar->m_NumberOfSteps = in.SmallInt();
    bar->set_size(in.Float());
    bar->set_handleRect(world.RectOf(handle));

    auto* scroll = world.Add<ScrollRect>(view);
    scroll->m_Content = world.RectOf(content);
    scroll->m_Horizontal = in.Flag();
    scroll->m_Vertical = in.Flag();
    scroll->m_MovementType = MovementType(in.SmallInt());
    scroll->m_Elasticity = in.Float();
    scroll->m_Inertia = in.Flag();
    scroll->m_DecelerationRate = in.Float();
    scroll->m_ScrollSensitivity = in.Float();
    scroll->m_VerticalScrollbarVisibility = ScrollbarVisibility(in.SmallInt());
    scroll->m_VerticalScrollbarSpacing = in.Float();
    scroll->m_Velocity = in.Pair();
    // The viewport and the bar go in through setters after the plain fields, so the setters see
    // the settings read from the input.
    scroll->set_viewport(world.RectOf(viewport));
    scroll->set_verticalScrollbar(bar);
    return scroll;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LayoutReader in{{data, size}, false};
    in.anyBits = (in.Byte() & 1) != 0;
    LayoutFuzzWorld world;
    world.Start();
    // A fixed, finite root, so a rect that isn't finite must come from the fields below it or from
    // the layout code.
    OrvixEngine::GameObject* root = world.NewRectObject(nullptr, Vector2{400.0f, 300.0f});
    const int32_t groups = in.Byte() % 4;
    for (int32_t i = 0; i < groups; ++i)
        ReadGroup(in, world, root);
    ScrollRect* scroll = ReadScrollView(in, world, root);

    // The rebuild comes before the pointer events, so the drag works on rects that have been laid
    // out.
    Canvas::SendWillRenderCanvases();
    // One event object serves the whole gesture: its position is overwritten between begin and
    // drag, and the two positions give the drag's distance.
    EventSystems::PointerEventInfo* pointer = EventSystems::PointerEventInfo::New(nullptr);
    pointer->m_Position = in.Pair();
    scroll->OnBeginDrag(pointer);
    pointer->m_Position = in.Pair();
    scroll->OnDrag(pointer);
    // Without the end call, the scroll and LateUpdate run while the drag is still on.
    if (in.Flag())
        scroll->OnEndDrag(pointer);
    pointer->m_ScrollDelta = in.Pair();
    scroll->OnScroll(pointer);
    scroll->LateUpdate();
    // With any bit pattern the input itself can hold NaN, so only stored values are judged. The
    // abort is what libFuzzer records as a crash.
    if (!in.anyBits && !world.AllRectsFinite())
        std::abort();
    world.Stop();
    return 0;
}
