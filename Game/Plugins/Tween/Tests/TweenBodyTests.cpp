// Tweens on an object with a 3D Rigidbody (the physics module's own body over the kit, reached
// through the managed API's Rigidbody): the moving families hand every step to the body and put
// the transform back, the size family leaves the body alone, and a body removed during the run
// ends the tween with the failure logged once. Expected values are the tweens' end values.
#include <gtest/gtest.h>

#include <vector>

#include "Game/Plugins/Tween/Tests/TweenWorld.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsScriptingResults.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/PhysicsModule/Physics.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

using OrvixEngine::Quaternion;
using OrvixEngine::Vector3;
typedef OrvixEngine::GameObject Thing;

namespace
{
void RegisterBodyClasses()
{
    RegisterPhysicsManagerClass();
    RegisterRigidbodyClass();
}

class TweenBodyTest : public TweenWorld
{
protected:
    void SetUp() override
    {
        OrvixEngine::Rigidbody::ManagedClass();
        // Transform changes reach the bodies at each simulation step, as in the player; the kit
        // started by the manager's class start-up registers its systems with the dispatchers.
        UseTransformDispatchers();
        StartTweenWorld(&RegisterBodyClasses, {kPhysicsModuleImage});
        m_Physics = static_cast<PhysicsManager*>(Object::Produce(PhysicsManager::GetClassTypeRecord(),
                                                                 PhysicsManager::GetClassTypeRecord(), 0,
                                                                 kMemBaseObject, kCreateObjectDefault));
        m_Physics->SetDefaultValues();
        m_Physics->AwakeAfterLoad(0);
        SetManagerInTable(kPhysicsManagerSlot, m_Physics);
        RegisterPhysicsInternalCalls();
    }
    void TearDown() override
    {
        // The bodies give their actors back while the kit is still there.
        TweenEngine::StopAll();
        for (int32_t id : m_Bodies)
            if (::Object* gameObject = ::Object::IDToPointer(id))
                DestroyObjectImmediate(gameObject, true);
        SetManagerInTable(kPhysicsManagerSlot, nullptr);
        DestroyObjectImmediate(m_Physics, true);
        TweenWorld::TearDown();
    }

    // Frames as the player runs them: the tweens' fixed step, then the simulation's.
    void Step(int32_t frames)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            RunFrame();
            m_Physics->Simulate(m_FrameTime);
        }
    }

    // An object at the world position with a body added through the managed API.
    Thing* NewBody(const char* name, Vector3 position, Thing* parent = nullptr)
    {
        Thing* thing = NewObject(name, parent);
        thing->get_transform()->set_position(position);
        OrvixEngine::Rigidbody* body = thing->AddComponentOfType<OrvixEngine::Rigidbody>();
        EXPECT_TRUE(OrvixEngine::Object::op_Implicit(body));
        m_Bodies.push_back(NativeOf(thing)->GetInstanceID());
        // Only the tween moves it.
        BodyOf(thing)->SetUseGravity(false);
        return thing;
    }
    static ::GameObject* NativeOf(Thing* thing) { return static_cast<::GameObject*>(thing->GetNativePointer()); }
    static ::Rigidbody* BodyOf(Thing* thing)
    {
        return static_cast<::Rigidbody*>(NativeOf(thing)->FindComponentOfType(::Rigidbody::GetClassTypeRecord()));
    }

    PhysicsManager* m_Physics = nullptr;
    std::vector<int32_t> m_Bodies;
};

Vector3f Native(Vector3 v)
{
    return Vector3f(v.x, v.y, v.z);
}

void ExpectNear(Vector3 expected, Vector3f actual, float tolerance, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}

void ExpectEqual(Vector3 expected, Vector3 actual, const char* what)
{
    EXPECT_EQ(expected.x, actual.x) << what;
    EXPECT_EQ(expected.y, actual.y) << what;
    EXPECT_EQ(expected.z, actual.z) << what;
}

// |dot| of two unit quaternions: 1 when they are the same rotation.
float Alignment(Quaternion a, Quaternionf b)
{
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    return dot < 0.0f ? -dot : dot;
}

// Every moving family, on a body the simulation carries: in a frame the tween's step moves the
// body and leaves the transform, the simulation's step then brings the transform to the body, and
// the run ends on the tween's end (its own end write, or the sum of an offset's steps).
TEST_F(TweenBodyTest, MovesGoToTheBodyAndTheSimulationCarriesTheTransform)
{
    const Vector3 from{1, 2, 3};
    const struct
    {
        const char* what;
        void (*launch)(Thing*);
        Vector3 end;
        bool underParent;
    } moves[] = {
        {"travel to an end",
         [](Thing* t) {
             TweenEngine::StartTransformTweenAFromValues(t, Vector3{4, 6, 3}, 0.5f);
         },
         Vector3{4, 6, 3}, false},
        {"travel to a local end, the parent at (10, 0, 0)",
         [](Thing* t)
         {
             TweenEngine::StartTransformTweenA(
                 t,
                 Table({{"location", Boxed(Vector3{4, 6, 3})}, {"duration", Boxed(0.5f)}, {"uselocal", Boxed(true)}}));
         },
         Vector3{14, 6, 3}, true},
        {"travel by an offset",
         [](Thing* t) {
             TweenEngine::StartTravelOffsetFromValues(t, Vector3{0, 0, -2}, 0.5f);
         },
         Vector3{1, 2, 1}, false},
        {"travel by an offset in the object's axes, turned 90 degrees about y",
         [](Thing* t)
         {
             t->get_transform()->SetEulerAngles(Vector3{0, 90, 0});
             TweenEngine::StartTravelOffset(t, Table({{"magnitude", Boxed(Vector3{0, 0, 2})},
                                                      {"duration", Boxed(0.5f)},
                                                      {"coordspace", Text("self")}}));
         },
         Vector3{3, 2, 3}, false},
    };
    for (const auto& move : moves)
    {
        Thing* parent = nullptr;
        if (move.underParent)
        {
            parent = NewObject("Shelf");
            parent->get_transform()->set_position(Vector3{10, 0, 0});
        }
        Thing* thing = NewBody("Crate", from, parent);
        move.launch(thing);
        Step(3);
        const Vector3 before = thing->get_transform()->get_position();
        RunFrame();
        ExpectEqual(before, thing->get_transform()->get_position(), move.what);
        const Vector3f moved = BodyOf(thing)->GetPosition();
        EXPECT_FALSE(moved == Native(before)) << move.what << ": the body has moved";
        m_Physics->Simulate(m_FrameTime);
        ExpectNear(thing->get_transform()->get_position(), moved, 1e-5f, move.what);
        Step(30);
        EXPECT_EQ(TweenOn(thing), nullptr) << move.what << ": the run has ended";
        ExpectNear(move.end, BodyOf(thing)->GetPosition(), 1e-4f, move.what);
        ExpectNear(move.end, Native(thing->get_transform()->get_position()), 1e-4f, move.what);
    }
}

TEST_F(TweenBodyTest, TurnsGoToTheBodyAsRotations)
{
    Thing* thing = NewBody("Door", Vector3{0, 0, 0});
    TweenEngine::StartTransformTweenCFromValues(thing, Vector3{0, 90, 0}, 0.5f);
    Step(3);
    const Quaternion before = thing->get_transform()->get_rotation();
    RunFrame();
    const Quaternion after = thing->get_transform()->get_rotation();
    EXPECT_EQ(before.y, after.y) << "the tween's step leaves the transform";
    EXPECT_LT(Alignment(before, BodyOf(thing)->GetRotation()), 0.99999f) << "and turns the body";
    Step(30);
    EXPECT_NEAR(Alignment(Quaternion::FromEulerDegrees(Vector3{0, 90, 0}), BodyOf(thing)->GetRotation()), 1.0f, 1e-5f);
    EXPECT_NEAR(thing->get_transform()->GetEulerAngles().y, 90.0f, 1e-3f) << "carried by the simulation";
}

// One follow call is one step: the body takes it, the transform waits for the simulation.
TEST_F(TweenBodyTest, FollowStepsHandTheirMoveToTheBody)
{
    Thing* thing = NewBody("Buoy", Vector3{0, 0, 0});
    Step(1);
    TweenEngine::FollowTravel(thing, Vector3{6, 0, 0}, 1.0f);
    TweenEngine::FollowTurn(thing, Vector3{0, 40, 0}, 1.0f);
    ExpectEqual(Vector3{0, 0, 0}, thing->get_transform()->get_position(), "the transform stays");
    ExpectEqual(Vector3{0, 0, 0}, thing->get_transform()->GetEulerAngles(), "the transform stays");
    const Vector3f at = BodyOf(thing)->GetPosition();
    EXPECT_GT(at.x, 0.0f);
    EXPECT_LT(at.x, 6.0f);
    EXPECT_LT(Alignment(Quaternion::FromEulerDegrees(Vector3{0, 0, 0}), BodyOf(thing)->GetRotation()), 0.99999f);
    m_Physics->Simulate(m_FrameTime);
    ExpectNear(thing->get_transform()->get_position(), at, 1e-5f, "carried by the simulation");
}

// Scale is no pose: a size tween writes the transform and never asks the body.
TEST_F(TweenBodyTest, ASizeTweenScalesTheTransformAndLeavesTheBody)
{
    Thing* thing = NewBody("Balloon", Vector3{0, 1, 0});
    TweenEngine::StartTransformTweenBFromValues(thing, Vector3{2, 2, 2}, 0.3f);
    Step(20);
    ExpectEqual(Vector3{2, 2, 2}, thing->get_transform()->get_localScale(), "scaled");
    ExpectNear(Vector3{0, 1, 0}, BodyOf(thing)->GetPosition(), 0.0f, "the body where it was");
}

// The body goes during the run: the next step cannot hand over, so the tween retires, logged once.
TEST_F(TweenBodyTest, ABodyRemovedDuringTheRunRetiresTheTween)
{
    Thing* thing = NewBody("Crate", Vector3{0, 0, 0});
    TweenEngine::StartTransformTweenAFromValues(thing, Vector3{5, 0, 0}, 1.0f);
    Step(3);
    DestroyObjectImmediate(BodyOf(thing), true);
    Logged().clear();
    RunFrames(5);
    EXPECT_EQ(TweenOn(thing), nullptr);
    EXPECT_EQ(Logged().size(), 1u) << "the failure is logged once";
}
} // namespace
