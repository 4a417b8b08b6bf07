// The apply steps: every frame of a run, each turns the run's percentage into the object's new
// state through the tween's curve. Steps that move a body hand the move to its Rigidbody and leave
// its transform alone (TweenPose.h).
#include <cstring>

#include "Game/Plugins/Tween/TweenColorHolder.h"
#include "Game/Plugins/Tween/TweenEngine.h"
#include "Game/Plugins/Tween/TweenKeys.h"
#include "Game/Plugins/Tween/TweenPose.h"
#include "Game/Plugins/Tween/TweenTable.h"
#include "Game/Plugins/Tween/TweenVectors.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Material.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Renderer.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/PhysicsModule/Physics.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromMetadata.h"

using namespace OrvixEngine;
using namespace TweenKeys;
using namespace TweenTable;
using namespace TweenVectors;

namespace
{
// Takes an untyped pointer so that one check serves all the value arrays. A step that runs before
// its values were set up raises a managed exception instead of reading through null.
void RequireStore(const void* store)
{
    if (store == nullptr)
        KestromThrowCorlib("NullReferenceException", "The tween's values were not set up.");
}

TweenEngine::CurveFunction EasingOf(const TweenEngine& tween)
{
    if (tween.curveFunction == nullptr)
        KestromThrowCorlib("NullReferenceException", "The tween has no curve.");
    return tween.curveFunction;
}

Vector3 Ease(TweenEngine::CurveFunction curve, Vector3 start, Vector3 end, float t)
{
    return Vector3{curve(start.x, end.x, t), curve(start.y, end.y, t), curve(start.z, end.z, t)};
}

Color Ease(TweenEngine::CurveFunction curve, Color start, Color end, float t)
{
    return Color{curve(start.r, end.r, t), curve(start.g, end.g, t), curve(start.b, end.b, t),
                 curve(start.a, end.a, t)};
}

// Any stored value other than World counts as Self, so an unexpected number falls back to the
// object's own axes.
Space SpaceOf(const TweenEngine& tween)
{
    return tween.space == int32_t(Space::World) ? Space::World : Space::Self;
}

Rigidbody* BodyOf(TweenEngine& tween)
{
    Rigidbody* body = tween.get_gameObject()->GetComponent<Rigidbody>();
    // The engine's own truth test is used because a wrapper can be non-null after its native body
    // was destroyed during the run.
    if (!OrvixEngine::Object::op_Implicit(body))
        KestromThrowCorlib("NullReferenceException", "The tween's Rigidbody is gone.");
    return body;
}

// With a body the step moves a copy of the pose and the body is asked to take it; the positions
// before and after are kept on the tween. Without one nothing is handed over and nothing read.
TweenPose PoseOf(TweenEngine& tween)
{
    return TweenPose(tween.get_transform(), tween.physics);
}

// To be called last in a step, once the pose has its final position. Without a held body the pose
// has already written to the transform and there is nothing left to do.
void HandOverPosition(TweenEngine& tween, TweenPose& pose)
{
    if (!pose.IsHeld())
        return;
    tween.beforeStep = pose.GetStartPosition();
    tween.afterStep = pose.GetPosition();
    BodyOf(tween)->MovePosition(tween.afterStep);
}

void HandOverAngles(TweenEngine& tween, TweenPose& pose)
{
    if (!pose.IsHeld())
        return;
    // The same two fields hold positions for a travel step and Euler angles in degrees for a
    // turning step. Their meaning depends on the kind of tween.
    tween.beforeStep = pose.GetStartEulerAngles();
    tween.afterStep = pose.GetEulerAngles();
    BodyOf(tween)->MoveRotation(Quaternion::FromEulerDegrees(tween.afterStep));
}

// Offsets in the object's own axes follow the orientation it had at the start while it aims.
template <class Move> void WithStartOrientation(TweenEngine& tween, TweenPose& pose, Vector3 startAngles, Move move)
{
    if (!Has(tween.arguments, kAimPoint))
    {
        move();
        return;
    }
    // The present aim is set aside, the move is made in the starting orientation, and the aim is
    // put back. If an object started at yaw 0 and now aims at yaw 90, an own-axes offset of (0, 0,
    // 1) still goes along world z and not along x. Without the swap the path would bend as the
    // object turns.
    const Vector3 aiming = pose.GetEulerAngles();
    pose.SetEulerAngles(startAngles);
    move();
    pose.SetEulerAngles(aiming);
}

// Stores the value under the key of the update message's argument, replacing the previous step's,
// so a message sent after this step carries the new value.
void PublishValue(TweenEngine& tween, KestromObject* value)
{
    tween.arguments->set_Item(kUpdateMessageArgument, value);
}

// KickCurve is called with a positive magnitude and the result mirrored for a negative one:
// Kick(-2, t) is -KickCurve(2, t). Zero would take the second branch, so KickInto filters it out
// first.
float Kick(float magnitude, float t)
{
    return magnitude > 0.0f ? TweenEngine::KickCurve(magnitude, t) : -TweenEngine::KickCurve(-magnitude, t);
}

// The kick's value per axis; an axis of no magnitude never moves.
void KickInto(Vector3& value, Vector3 magnitude, float t)
{
    // A skipped axis keeps the value it had, so the difference from the previous step is zero on
    // that axis.
    if (magnitude.x != 0.0f)
        value.x = Kick(magnitude.x, t);
    if (magnitude.y != 0.0f)
        value.y = Kick(magnitude.y, t);
    if (magnitude.z != 0.0f)
        value.z = Kick(magnitude.z, t);
}

// A fresh random offset per axis within the magnitude, shrinking to nothing at the end.
Vector3 JitterOffset(Vector3 magnitude, float percentage)
{
    // The range shrinks linearly with the run: a magnitude of 2 gives -0.5 to 0.5 at percentage
    // 0.75, and exactly 0 at percentage 1.
    const float d = 1.0f - percentage;
    // Three separate statements fix the order of the random draws as x, y, z, which the order of
    // evaluating function arguments would not.
    const float x = Random::Range(-(magnitude.x * d), magnitude.x * d);
    const float y = Random::Range(-(magnitude.y * d), magnitude.y * d);
    const float z = Random::Range(-(magnitude.z * d), magnitude.z * d);
    return Vector3{x, y, z};
}
} // namespace

// Free values

void TweenEngine::ApplyScalarValue()
{
    RequireStore(numberValues);
    // The layout shared by the value stores: 0 is the start, 1 the end, 2 the current value. From
    // 2 to 10, a linear curve at percentage 0.25 puts 4 into element 2.
    float* v = numberValues->Elements();
    v[2] = EasingOf(*this)(v[0], v[1], percentage);
    // At percentage 1 the end itself is published, since a curve can miss it by a rounding error.
    // Element 2 still keeps what the curve gave.
    PublishValue(*this, ManagedBox(percentage == 1.0f ? v[1] : v[2]));
}

void TweenEngine::ApplyVec2Value()
{
    RequireStore(pairValues);
    Vector2* v = pairValues->Elements();
    // Both axes use the same percentage and curve, so they start and finish together.
    v[2] = Vector2{EasingOf(*this)(v[0].x, v[1].x, percentage), EasingOf(*this)(v[0].y, v[1].y, percentage)};
    PublishValue(*this, ManagedBox(percentage == 1.0f ? v[1] : v[2]));
}

void TweenEngine::ApplyVec3Value()
{
    RequireStore(vectorValues);
    Vector3* v = vectorValues->Elements();
    v[2] = Ease(EasingOf(*this), v[0], v[1], percentage);
    PublishValue(*this, ManagedBox(percentage == 1.0f ? v[1] : v[2]));
}

void TweenEngine::ApplyTintValue()
{
    RequireStore(colorValues);
    Color* v = colorValues->Elements();
    v[2] = Ease(EasingOf(*this), v[0], v[1], percentage);
    PublishValue(*this, ManagedBox(percentage == 1.0f ? v[1] : v[2]));
}

void TweenEngine::ApplyRectangleValue()
{
    RequireStore(rectValues);
    Rect* v = rectValues->Elements();
    CurveFunction curve = EasingOf(*this);
    // A rectangle is eased by its corner and its size, not by two corners. With x going from 0 to
    // 10 and width from 4 to 8, a linear curve halfway gives x 5 and width 6.
    v[2] = Rect{curve(v[0].m_XMin, v[1].m_XMin, percentage), curve(v[0].m_YMin, v[1].m_YMin, percentage),
                curve(v[0].m_Width, v[1].m_Width, percentage), curve(v[0].m_Height, v[1].m_Height, percentage)};
    PublishValue(*this, ManagedBox(percentage == 1.0f ? v[1] : v[2]));
}

// Tint: the first colour holder takes row 0's colour; a renderer's material j takes row j's. The
// holder is looked for at every step: one removed meanwhile gives way to the next.

void TweenEngine::ApplyTint()
{
    RequireStore(colorValues);
    // The colours lie in one flat array, three to a row: start, end, current. Six cells make two
    // rows, and row 1's current colour is cell 1 * 3 + 2 = 5.
    const uint64_t rows = colorValues->Length() / 3;
    Color* cells = colorValues->Elements();
    for (uint64_t row = 0; row < rows; ++row)
        cells[row * 3 + 2] = Ease(EasingOf(*this), cells[row * 3], cells[row * 3 + 1], percentage);
    const TweenColorHolder holder = TweenColorHolder::Find(get_gameObject());
    // Selects the column to show: the stored end colour once the run is complete, otherwise the
    // eased one.
    const uint64_t column = percentage == 1.0f ? 1 : 2;
    if (holder.renderer == nullptr)
    {
        holder.Write(cells[column]);
        return;
    }
    Renderer* renderer = holder.renderer;
    // The text of the colorSlot enum value is used directly as the material's property name, so
    // renaming a member of that enum changes which property is tinted.
    KestromString* property = KestromStringFromUTF8(KestromEnumValueText(TweenColorSlotClass(), colorSlot).c_str());
    for (uint64_t row = 0; row < rows; ++row)
    {
        ManagedArray<Material*>* materials = renderer->get_materials();
        // Rows are expected to match the renderer's materials. If the renderer now has fewer, the
        // step fails with a managed exception after tinting those that exist; materials beyond the
        // last row are left alone.
        if (row >= materials->Length())
            KestromThrowCorlib("IndexOutOfRangeException", "Index was outside the bounds of the array.");
        materials->Elements()[row]->SetColor(property, cells[row * 3 + column]);
    }
}

// Travel

void TweenEngine::ApplyTravelEnd()
{
    RequireStore(vectorValues);
    Vector3* v = vectorValues->Elements();
    TweenPose pose = PoseOf(*this);
    v[2] = Ease(EasingOf(*this), v[0], v[1], percentage);
    pose.SetPosition(v[2], useLocal);
    // Replaces the curve's result with the stored end. It has to precede the hand-over, so that a
    // body is also sent to the exact end.
    if (percentage == 1.0f)
        pose.SetPosition(v[1], useLocal);
    HandOverPosition(*this, pose);
}

void TweenEngine::ApplyTravelRoute()
{
    if (routeCurve == nullptr)
        KestromThrowCorlib("NullReferenceException", "The tween has no route.");
    TweenPose pose = PoseOf(*this);
    CurveFunction curve = EasingOf(*this);
    // The curve yields a position along the route from 0 to 1. Curves that overshoot are clamped,
    // so 1.1 becomes 1 and the object waits at the end of the route instead of leaving it.
    pose.SetPosition(routeCurve->Interpolate(Mathf::ClampToUnit(curve(0.0f, 1.0f, percentage))), useLocal);
    if (Has(arguments, kFaceAlong) && Read<bool>(arguments, kFaceAlong))
    {
        const float ahead = ReadOr<float>(arguments, kAimAhead, TweenDefaults::aimAhead);
        // The point to face is found through the same curve, slightly later in the run: percentage
        // 0.5 with 0.05 ahead looks at the eased 0.55. Near the end, 0.98 plus 0.05 is cut to 1
        // before the curve sees it, and the curve's result is then clamped as well.
        const float g = Mathf::ClampToUnit(curve(0.0f, 1.0f, Mathf::MinFloat(1.0f, percentage + ahead)));
        // Written into the tween's own arguments as the aim point, replacing the previous step's,
        // for the code that aims the object.
        Write(arguments, kAimPoint, routeCurve->Interpolate(g));
    }
    HandOverPosition(*this, pose);
}

void TweenEngine::ApplyTravelOffset()
{
    RequireStore(vectorValues);
    Vector3* v = vectorValues->Elements();
    TweenPose pose = PoseOf(*this);
    WithStartOrientation(*this, pose, v[4],
                         [&]
                         {
                             v[2] = Ease(EasingOf(*this), v[0], v[1], percentage);
                             // Element 3 is the offset already applied and element 4 the starting
                             // angles. Moving by the difference keeps movement from other sources:
                             // for a linear offset of 10, percentage 0.2 moves by 2 and percentage
                             // 0.5 by a further 3.
                             pose.MoveBy(Minus(v[2], v[3]), SpaceOf(*this));
                             // Has to follow the move. Updated earlier, the difference would be
                             // zero and the object would stand still.
                             v[3] = v[2];
                         });
    HandOverPosition(*this, pose);
}

// Size, turn and face

void TweenEngine::ApplySize()
{
    RequireStore(vectorValues);
    Vector3* v = vectorValues->Elements();
    Transform* transform = get_transform();
    v[2] = Ease(EasingOf(*this), v[0], v[1], percentage);
    // Scale has no body counterpart and no world form here, so it is written straight to the
    // transform, whatever the physics and use-local settings are.
    transform->set_localScale(v[2]);
    if (percentage == 1.0f)
        transform->set_localScale(v[1]);
}

// Facing turns the transform itself, body or not.
void TweenEngine::ApplyFace()
{
    RequireStore(vectorValues);
    Vector3* v = vectorValues->Elements();
    v[2] = Ease(EasingOf(*this), v[0], v[1], percentage);
    TweenPose(get_transform(), false).SetEulerAngles(v[2], useLocal);
}

void TweenEngine::ApplyTurnEnd()
{
    RequireStore(vectorValues);
    Vector3* v = vectorValues->Elements();
    TweenPose pose = PoseOf(*this);
    v[2] = Ease(EasingOf(*this), v[0], v[1], percentage);
    pose.SetEulerAngles(v[2], useLocal);
    // The second write lands on the stored end angles, and on a held body it also decides what
    // HandOverAngles passes on.
    if (percentage == 1.0f)
        pose.SetEulerAngles(v[1], useLocal);
    HandOverAngles(*this, pose);
}

void TweenEngine::ApplyTurnOffset()
{
    RequireStore(vectorValues);
    Vector3* v = vectorValues->Elements();
    TweenPose pose = PoseOf(*this);
    v[2] = Ease(EasingOf(*this), v[0], v[1], percentage);
    // Turns by the change since the previous step, so rotation added by others during the run is
    // kept. If the eased yaw goes from 30 to 45, this step turns by 15.
    pose.RotateByEuler(Minus(v[2], v[3]), SpaceOf(*this));
    v[3] = v[2];
    HandOverAngles(*this, pose);
}

// Jitter: back to the start each step, then a fresh offset. Location shakes along the world axes
// in world positions, whatever the use-local flag: the start was recorded as a world position.

void TweenEngine::ApplyJitterLocation()
{
    RequireStore(vectorValues);
    Vector3* v = vectorValues->Elements();
    TweenPose pose = PoseOf(*this);
    // Returning to the recorded start keeps the offsets from adding up into a drift. At percentage
    // 1 the offset is zero, so the object finishes exactly at the start.
    pose.SetPosition(v[0]);
    v[2] = JitterOffset(v[1], percentage);
    pose.SetPosition(Plus(pose.GetPosition(), v[2]));
    HandOverPosition(*this, pose);
}

void TweenEngine::ApplyJitterSize()
{
    RequireStore(vectorValues);
    Vector3* v = vectorValues->Elements();
    Transform* transform = get_transform();
    transform->set_localScale(v[0]);
    v[2] = JitterOffset(v[1], percentage);
    // Reads back the scale just reset above, so the result is the start plus this step's offset.
    // Other scale changes made during the run are overwritten.
    transform->set_localScale(Plus(transform->get_localScale(), v[2]));
}

void TweenEngine::ApplyJitterOrientation()
{
    RequireStore(vectorValues);
    Vector3* v = vectorValues->Elements();
    TweenPose pose = PoseOf(*this);
    pose.SetEulerAngles(v[0]);
    v[2] = JitterOffset(v[1], percentage);
    // The offset is applied as a rotation in the tween's space instead of being added to the Euler
    // angles, so the chosen axes matter.
    pose.RotateByEuler(v[2], SpaceOf(*this));
    HandOverAngles(*this, pose);
}

// Kick: a damped wave over the run, applied as the change since the previous step.

void TweenEngine::ApplyKickLocation()
{
    RequireStore(vectorValues);
    Vector3* v = vectorValues->Elements();
    TweenPose pose = PoseOf(*this);
    WithStartOrientation(*this, pose, v[4],
                         [&]
                         {
                             // Element 1 is the magnitude, element 2 the wave's present value and
                             // element 3 its previous one. The moves add up to the wave's latest
                             // value, so the object comes back as the wave dies out.
                             KickInto(v[2], v[1], percentage);
                             pose.MoveBy(Minus(v[2], v[3]), SpaceOf(*this));
                             v[3] = v[2];
                         });
    HandOverPosition(*this, pose);
}

void TweenEngine::ApplyKickOrientation()
{
    RequireStore(vectorValues);
    Vector3* v = vectorValues->Elements();
    TweenPose pose = PoseOf(*this);
    // Must come before the difference is taken. Unlike the location kick, the turn is made from
    // the present orientation, without going back to the starting one.
    KickInto(v[2], v[1], percentage);
    pose.RotateByEuler(Minus(v[2], v[3]), SpaceOf(*this));
    v[3] = v[2];
    HandOverAngles(*this, pose);
}

void TweenEngine::ApplyKickSize()
{
    RequireStore(vectorValues);
    Vector3* v = vectorValues->Elements();
    KickInto(v[2], v[1], percentage);
    // The wave is added to the recorded start scale, so no previous value is needed: start 1 with
    // a wave of 0.2 gives 1.2, whatever the last step set.
    get_transform()->set_localScale(Plus(v[0], v[2]));
}
