// Follow functions: each call moves one property one critically damped step toward its target,
// from rest, and keeps nothing between calls. Angles take the shorter way.
#include "Game/Plugins/Tween/TweenColorHolder.h"
#include "Game/Plugins/Tween/TweenEngine.h"
#include "Game/Plugins/Tween/TweenKeys.h"
#include "Game/Plugins/Tween/TweenPose.h"
#include "Game/Plugins/Tween/TweenTable.h"
#include "Game/Plugins/Tween/TweenVectors.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/PhysicsModule/Physics.h"
#include "StandIns/Kestrom/KestromException.h"

using namespace OrvixEngine;
using namespace TweenKeys;
using namespace TweenTable;
using namespace TweenVectors;

namespace
{
// FollowFace logs this and returns, so a table without an aimpoint leaves the object as it was and
// raises nothing.
const char kUpdateNoAimMessage[] = "Tween: following a look needs an aimpoint.";
// The part of a table's duration a turn takes when no aimduration is given, so an object that
// faces while it travels turns well before it arrives.
const float kFaceDurationShare = 0.15f;

void RequireTarget(GameObject* target)
{
    if (target == nullptr)
        KestromThrowCorlib("NullReferenceException", "A follow function needs a game object.");
}

// A duration in the table is scaled by the look-time factor to become a smoothing time. The
// default lookTime is used as it stands, without that factor.
float SmoothTime(ManagedHashtable* table)
{
    return Has(table, kDuration) ? Read<float>(table, kDuration) * TweenDefaults::lookTimeFactor
                                 : TweenDefaults::lookTime;
}

// Each axis is stepped by itself with the same frame time, so a step toward the end need not
// follow a straight line.
Vector3 Smoothed(Vector3 start, Vector3 end, float smoothTime)
{
    const float frame = Time::get_deltaTime();
    return Vector3{TweenEngine::FollowStep(start.x, end.x, smoothTime, frame),
                   TweenEngine::FollowStep(start.y, end.y, smoothTime, frame),
                   TweenEngine::FollowStep(start.z, end.z, smoothTime, frame)};
}

// Separate from Smoothed because angles wrap: from 350 to 10 degrees the shorter way is 20 degrees
// forward, where a plain step would go 340 back.
Vector3 SmoothedAngles(Vector3 start, Vector3 end, float smoothTime)
{
    const float frame = Time::get_deltaTime();
    return Vector3{TweenEngine::FollowAngleStep(start.x, end.x, smoothTime, frame),
                   TweenEngine::FollowAngleStep(start.y, end.y, smoothTime, frame),
                   TweenEngine::FollowAngleStep(start.z, end.z, smoothTime, frame)};
}

// A Transform (exactly) or a Vector3 under the key as the end; anything else leaves it.
template <class Read> bool ReadEndOf(ManagedHashtable* table, const char* key, Vector3& end, Read read)
{
    if (!Has(table, key))
        return false;
    KestromObject* value = table->get_Item(key);
    if (value != nullptr && value->klass == ManagedClassOf<Transform>())
        end = read(static_cast<Transform*>(value));
    else if (ManagedIsBoxed<Vector3>(value))
        end = ManagedUnbox<Vector3>(value);
    // True means that the key was there, not that its value was usable. A value of another type
    // leaves the end as the caller set it, and callers that test the result then ignore x, y and
    // z.
    return true;
}

// An axis missing from the table keeps the value already in the end. Callers pass the start there,
// so a table with only "x" moves x and leaves y and z at rest.
void ReadComponents(ManagedHashtable* table, Vector3& end)
{
    end.x = ReadOr<float>(table, kX, end.x);
    end.y = ReadOr<float>(table, kY, end.y);
    end.z = ReadOr<float>(table, kZ, end.z);
}

// Gives the short overloads the same path as a script's table: two key and value pairs in a flat
// array, key first, handed to BuildArgumentTable. The time goes in as the duration, so SmoothTime
// scales it like any other.
ManagedHashtable* PairTable(const char* key, KestromObject* value, float time)
{
    ManagedArray<KestromObject*>* pairs = ManagedArray<KestromObject*>::New(4);
    pairs->Elements()[0] = ManagedStringObject(KestromStringFromUTF8(key));
    pairs->Elements()[1] = value;
    pairs->Elements()[2] = ManagedStringObject(KestromStringFromUTF8(kDuration));
    pairs->Elements()[3] = ManagedBox(time);
    return TweenEngine::BuildArgumentTable(pairs);
}
} // namespace

void TweenEngine::FollowTint(GameObject* target, ManagedHashtable* arguments)
{
    RequireTarget(target);
    ManagedHashtable* table = CleanArguments(arguments);
    // Children are included unless the table says otherwise. They get the same table, so the call
    // goes down through all descendants before this object's own colour is stepped.
    if (ReadOr<bool>(table, kWithChildren, true))
    {
        Transform::ChildEnumerator* children = target->get_transform()->GetEnumerator();
        while (children->MoveNext())
            FollowTint(static_cast<Transform*>(children->get_Current())->get_gameObject(), table);
    }
    const float smoothTime = SmoothTime(table);
    // The holder is looked up anew for each object, so every descendant steps from its own current
    // colour toward the end.
    const TweenColorHolder holder = TweenColorHolder::Find(target);
    const Color start = holder.Read();
    // The end is worked out from the start colour as well as the table, so this must follow the
    // read of the start.
    const Color end = TweenColorHolder::EndColor(table, start);
    const float frame = Time::get_deltaTime();
    holder.Write(Color{FollowStep(start.r, end.r, smoothTime, frame), FollowStep(start.g, end.g, smoothTime, frame),
                       FollowStep(start.b, end.b, smoothTime, frame), FollowStep(start.a, end.a, smoothTime, frame)});
}

void TweenEngine::FollowTint(GameObject* target, Color color, float time)
{
    FollowTint(target, PairTable(kTint, ManagedBox(color), time));
}

// The opacity is the alpha of a tint; without one the null under "a" fails the cleaning.
void TweenEngine::FollowOpacity(GameObject* target, ManagedHashtable* arguments)
{
    if (arguments == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    // This writes "a" into the caller's own table, before any cleaning, and replaces an "a" that
    // was already there.
    arguments->set_Item(kA, arguments->get_Item(kOpacity));
    FollowTint(target, arguments);
}

void TweenEngine::FollowOpacity(GameObject* target, float alpha, float time)
{
    FollowOpacity(target, PairTable(kOpacity, ManagedBox(alpha), time));
}

void TweenEngine::FollowTravel(GameObject* target, ManagedHashtable* arguments)
{
    RequireTarget(target);
    ManagedHashtable* table = CleanArguments(arguments);
    Transform* transform = target->get_transform();
    const float smoothTime = SmoothTime(table);
    // The start is read in the same space that SetPosition writes below, so both must use this one
    // flag.
    const bool local = ReadOr<bool>(table, kUseLocal, TweenDefaults::useLocal);
    const Vector3 start = local ? transform->get_localPosition() : transform->get_position();
    Vector3 end = start;
    // A location outranks x, y and z, which are read only when that key is missing.
    if (!ReadEndOf(table, kLocation, end, [](Transform* t) { return t->get_position(); }))
        ReadComponents(table, end);
    const Vector3 result = Smoothed(start, end, smoothTime);
    // The point to face is the place this step leads to, and it replaces an aimpoint given in the
    // table. The facing has to come before the move: in world space the object would otherwise
    // already stand on the point and have no direction to look in.
    if (Has(table, kFaceAlong) && Read<bool>(table, kFaceAlong))
        Write(table, kAimPoint, result);
    // The same table goes on, so the turn uses aimduration if given, or else a share of the
    // travel's duration.
    if (Has(table, kAimPoint))
        FollowFace(target, table);
    Rigidbody* body = target->GetComponent<Rigidbody>();
    TweenPose pose(transform, body != nullptr);
    // The body is handed the position read back from the pose, not the result, because the result
    // may be a local position while MovePosition takes a world one.
    pose.SetPosition(result, local);
    if (pose.IsHeld())
        body->MovePosition(pose.GetPosition());
}

void TweenEngine::FollowTravel(GameObject* target, Vector3 position, float time)
{
    FollowTravel(target, PairTable(kLocation, ManagedBox(position), time));
}

void TweenEngine::FollowSize(GameObject* target, ManagedHashtable* arguments)
{
    RequireTarget(target);
    ManagedHashtable* table = CleanArguments(arguments);
    const float smoothTime = SmoothTime(table);
    Transform* transform = target->get_transform();
    const Vector3 start = transform->get_localScale();
    Vector3 end = start;
    // Scale is handled in local terms throughout: a Transform given as the size lends its local
    // scale, and uselocal is not read.
    if (!ReadEndOf(table, kSize, end, [](Transform* t) { return t->get_localScale(); }))
        ReadComponents(table, end);
    transform->set_localScale(Smoothed(start, end, smoothTime));
}

void TweenEngine::FollowSize(GameObject* target, Vector3 scale, float time)
{
    FollowSize(target, PairTable(kSize, ManagedBox(scale), time));
}

void TweenEngine::FollowTurn(GameObject* target, ManagedHashtable* arguments)
{
    RequireTarget(target);
    ManagedHashtable* table = CleanArguments(arguments);
    Transform* transform = target->get_transform();
    const float smoothTime = SmoothTime(table);
    const bool local = ReadOr<bool>(table, kUseLocal, TweenDefaults::useLocal);
    const Vector3 start = local ? transform->GetLocalEulerAngles() : transform->GetEulerAngles();
    // The end begins at zero, not at the current angles, and x, y and z are not read here. Without
    // a usable orientation the object turns toward angles of zero.
    Vector3 end{0.0f, 0.0f, 0.0f};
    ReadEndOf(table, kOrientation, end, [](Transform* t) { return t->GetEulerAngles(); });
    const Vector3 result = SmoothedAngles(start, end, smoothTime);
    Rigidbody* body = target->GetComponent<Rigidbody>();
    TweenPose pose(transform, body != nullptr);
    // As in FollowTravel, a held pose leaves the turn to the body, which takes a rotation built
    // from the pose's angles.
    pose.SetEulerAngles(result, local);
    if (pose.IsHeld())
        body->MoveRotation(Quaternion::FromEulerDegrees(pose.GetEulerAngles()));
}

void TweenEngine::FollowTurn(GameObject* target, Vector3 angles, float time)
{
    FollowTurn(target, PairTable(kOrientation, ManagedBox(angles), time));
}

void TweenEngine::FollowFace(GameObject* target, ManagedHashtable* arguments)
{
    RequireTarget(target);
    ManagedHashtable* table = CleanArguments(arguments);
    // An aimduration is used whole, a duration only by its share. A duration of 2 gives 2 * 0.15 =
    // 0.3 before the look-time factor, and with neither key the default applies unscaled.
    const float smoothTime = Has(table, kAimDuration) ? Read<float>(table, kAimDuration) * TweenDefaults::lookTimeFactor
                             : Has(table, kDuration)
                                 ? Read<float>(table, kDuration) * kFaceDurationShare * TweenDefaults::lookTimeFactor
                                 : TweenDefaults::lookTime;
    Transform* transform = target->get_transform();
    const Vector3 start = transform->GetEulerAngles();
    if (!Has(table, kAimPoint))
    {
        LogError(kUpdateNoAimMessage);
        return;
    }
    KestromObject* up = table->get_Item(kUpVector);
    // An up vector that is missing or is no Vector3 falls back to the default without a warning.
    const Vector3 upDirection = ManagedIsBoxed<Vector3>(up) ? ManagedUnbox<Vector3>(up) : TweenDefaults::upVector();
    // LookAt serves to work out the end angles: the transform is turned fully, its angles are
    // read, and the start is put back before the smoothed step is written. An aim of another type
    // turns nothing, so the end equals the start.
    KestromObject* aim = table->get_Item(kAimPoint);
    if (aim != nullptr && aim->klass == ManagedClassOf<Transform>())
        transform->LookAt(static_cast<Transform*>(aim), upDirection);
    else if (ManagedIsBoxed<Vector3>(aim))
        transform->LookAt(ManagedUnbox<Vector3>(aim), upDirection);
    const Vector3 end = transform->GetEulerAngles();
    transform->SetEulerAngles(start);
    transform->SetEulerAngles(SmoothedAngles(start, end, smoothTime));
    if (Has(table, kAimAxis))
    {
        // The axis limit works on the angles after the step, together with those from before it,
        // so it must come last.
        Vector3 turned = transform->GetEulerAngles();
        KeepOtherAxes(ReadText(table, kAimAxis), start, turned);
        transform->SetEulerAngles(turned);
    }
}

void TweenEngine::FollowFace(GameObject* target, Vector3 point, float time)
{
    FollowFace(target, PairTable(kAimPoint, ManagedBox(point), time));
}
