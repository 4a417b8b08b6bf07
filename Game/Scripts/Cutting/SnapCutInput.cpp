// The snap cut input: the cut interface, the capture rules and the pointer in piece coordinates.
#include "Game/Scripts/Cutting/SnapCutInput.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Cutting/InputService.h"
#include "Game/Scripts/Geometry/PolygonOps.h"
#include "Game/Scripts/Geometry/PolygonPath.h"
#include "Game/Scripts/Pieces/PolygonMesh.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Camera.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Input.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

using OrvixEngine::Camera;
using OrvixEngine::Input;

namespace
{
// Turns a pointer drag into a cut segment in the owner piece's local coordinates. A press inside
// the outline starts dragging at once; a press elsewhere waits until the pointer has crossed into
// the piece, and the start then moves to the crossing. While dragging, the end follows the
// pointer, and letting go leaves a Released state for one tick in which the finished segment can
// be read. Only the input holding the shared capture starts a drag from a press, so two pieces are
// not cut by one stroke.
const uint32_t kAbstractCutInputCall = kKestromMethodVirtual | kKestromMethodAbstract;
// The depth at which the pointer meets the pieces' plane.
const float kPointerDepth = 10.0f;
} // namespace

KestromClass* ICutInput::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<ICutInput>(GameImage(), "", "ICutInput", nullptr,
                                          kKestromClassInterface | kKestromClassAbstract, 0xA1)
            .Method<&ICutInput::GetStart>("GetStart", kAbstractCutInputCall)
            .Method<&ICutInput::GetEnd>("GetEnd", kAbstractCutInputCall)
            .Done();
    return s_Class;
}

Vector2 ICutInput::GetStartOf(KestromObject* input)
{
    return ManagedVirtualOf<&ICutInput::GetStart>(input);
}

Vector2 ICutInput::GetEndOf(KestromObject* input)
{
    return ManagedVirtualOf<&ICutInput::GetEnd>(input);
}

KestromClass* SnapCutInput::ManagedClass()
{
    constexpr uint32_t kVirtual = kKestromMethodVirtual;
    static KestromClass* s_Class =
        ManagedClassDefinition<SnapCutInput>(GameImage(), "", "SnapCutInput", ManagedClassOf<PointerInput>())
            .Field<&SnapCutInput::path>("path", kKestromFieldPrivate)
            .Field<&SnapCutInput::start>("start", kKestromFieldPrivate)
            .Field<&SnapCutInput::end>("end", kKestromFieldPrivate)
            .Method<&SnapCutInput::Construct>(".ctor")
            .Method<&SnapCutInput::GetStart>("GetStart")
            .Method<&SnapCutInput::GetEnd>("GetEnd")
            .Method<&SnapCutInput::OnIdle>("OnIdle", kVirtual)
            .Overriding()
            .Method<&SnapCutInput::OnPressed>("OnPressed", kVirtual)
            .Overriding()
            .Method<&SnapCutInput::ForceDrag>("ForceDrag", kVirtual)
            .Overriding()
            .Method<&SnapCutInput::OnDragging>("OnDragging", kVirtual)
            .Overriding()
            .Method<&SnapCutInput::OnReleased>("OnReleased", kVirtual)
            .Overriding()
            .Method<&SnapCutInput::IsCaptureSnapInput>("IsCaptureSnapInput")
            .Method<&SnapCutInput::PointerToLocal>("PointerToLocal")
            .Method<&SnapCutInput::CheckRelease>("CheckRelease")
            .Implementing(ManagedClassOf<ICutInput>())
            .Done();
    return s_Class;
}

SnapCutInput* SnapCutInput::New(OrvixEngine::GameObject* owner, PolygonMesh* outline)
{
    auto* input = static_cast<SnapCutInput*>(KestromAllocateObject(ManagedClass()));
    input->Construct(owner, outline);
    return input;
}

void SnapCutInput::Construct(OrvixEngine::GameObject* owner_, PolygonMesh* path_)
{
    start = end = Vector2{0, 0};
    PointerInput::Construct(owner_);
    path = path_;
}

// Looked up anew on each call, so a changed outline counts from the next test on. Both the mesh
// and its path must be present.
OutlineView SnapCutInput::Outline() const
{
    return NotNull(NotNull(path)->get_Path())->get_Points();
}

Vector2 SnapCutInput::GetStart()
{
    // A pressed input already has a start point but no cut yet, so it reads as (0, 0). That is
    // also a valid local point, so callers need IsDragging or IsReleased to tell them apart.
    return state == PointerState::Dragging || state == PointerState::Released ? start : Vector2{0, 0};
}

Vector2 SnapCutInput::GetEnd()
{
    return state == PointerState::Dragging || state == PointerState::Released ? end : Vector2{0, 0};
}

void SnapCutInput::OnIdle()
{
    if (!IInputService::PointerDownOf(InputAccess::get_Instance()))
        return;
    start = end = PointerToLocal();
    state = PointerState::Pressed;
    // If the slot is taken or the press lies outside the outline, the input stays Pressed and
    // OnPressed looks for an entry on later ticks.
    if (get_Capture() == nullptr && PolygonOps::ContainsPoint(Outline(), false, start))
    {
        set_Capture(this);
        state = PointerState::Dragging;
    }
}

void SnapCutInput::OnPressed()
{
    if (CheckRelease() || get_Capture() != nullptr)
        return;
    end = PointerToLocal();
    if (!PolygonOps::SegmentCrossesOutline(Outline(), start, end))
        return;
    const std::vector<EdgeCrossing> crossings = PolygonOps::EdgeCrossings(Outline(), start, end);
    // The pointer must now be inside as well. For a square from (0, 0) to (10, 10) pressed at (-5,
    // 5), a pointer at (3, 5) starts the cut at (0, 5), while one at (12, 5) has passed right
    // through and the input keeps waiting.
    if (!crossings.empty() && PolygonOps::ContainsPoint(Outline(), false, end))
    {
        // The result can be ignored because the slot was found empty above; success also sets
        // Dragging.
        TryCapture();
        start = crossings.front().point;
    }
}

void SnapCutInput::ForceDrag()
{
    // Runs the drag step in the same call instead of waiting for a tick. The start point and the
    // capture slot are left as they are.
    state = PointerState::Dragging;
    OnDragging();
}

void SnapCutInput::OnDragging()
{
    // CheckRelease resets the state to Idle and frees the slot, so Released has to be written
    // after it. The end is still updated on this tick, which makes the cut finish where the
    // pointer was let go.
    if (CheckRelease())
        state = PointerState::Released;
    end = PointerToLocal();
}

void SnapCutInput::OnReleased()
{
    state = PointerState::Idle;
}

bool SnapCutInput::IsCaptureSnapInput()
{
    PointerInput* capture = get_Capture();
    // False both for an empty slot and for a capture held by another kind of input.
    return ManagedAs<SnapCutInput>(capture) != nullptr;
}

Vector2 SnapCutInput::PointerToLocal()
{
    const OrvixEngine::Vector3 pointer = Input::get_mousePosition();
    const OrvixEngine::Vector3 world =
        NotNull(Camera::get_main())->ScreenToWorldPoint(OrvixEngine::Vector3{pointer.x, pointer.y, kPointerDepth});
    // The outline is in piece coordinates, so the pointer must be too. For an unrotated, unscaled
    // piece at (2, 1), the world point (5, 3) becomes (3, 2).
    const OrvixEngine::Vector3 local =
        owner->get_transform()->InverseTransformPoint(OrvixEngine::Vector3{world.x, world.y, 0.0f});
    return {local.x, local.y};
}

bool SnapCutInput::CheckRelease()
{
    if (!IInputService::PointerUpOf(InputAccess::get_Instance()))
        return false;
    // More than a test: on the tick the pointer goes up, the input turns Idle and gives back any
    // capture it holds.
    Reset();
    return true;
}

namespace
{
const KestromImageRegistrar s_SnapCutInputRegistrar(
    []
    {
        ICutInput::ManagedClass();
        SnapCutInput::ManagedClass();
    });
} // namespace
