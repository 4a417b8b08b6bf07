// The managed 3D ray casts over recording internal calls: every overload reaches one of the four
// calls with the defaults the managed API documents (mask -5, infinite distance, trigger choice 0),
// a ray passes its origin and its direction, and the kinematic moves pass the body and the pose.
// The queries themselves are the engine's and are tested with it.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "Runtime/Mono/ManagedApi/PhysicsModule/Physics.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace
{
using namespace OrvixEngine;

// Recording functions stand in for the engine's ray casts and its kinematic move, and a table of
// lambdas drives the managed overloads into them. Each ray cast recorder hands its arguments to
// Remember, which stores them in s_Query under a short call name, and the loop compares that
// record with what the row expects. The recorders have to be registered under the internal call
// names before the first overload runs. s_Query starts afresh for each row, while the hit record
// and the buffer are shared by the rows and checked after the loop.
struct RayQuery
{
    // Empty until a recorder runs, so a row whose overload reaches none of them fails on the name.
    std::string call;
    Vector3 origin{}, direction{};
    float distance = 0.0f;
    int32_t mask = 0;
    // The rows expect 0, 1 or 2, so -1 cannot pass for a trigger choice that was really handed
    // over.
    int32_t triggers = -1;
    bool gotHit = false;
    KestromArray* buffer = nullptr;
};
RayQuery s_Query;
Rigidbody* s_MovedBody = nullptr;
Vector3 s_MovedTo{};
// The table holds plain function pointers, which a capturing lambda cannot become, so the lambdas
// reach the test's buffer through this static.
ManagedArray<RaycastHit>* s_Buffer = nullptr;

// Copies the vectors out of their pointers, since these may name temporaries of the calling
// overload that are gone when the test looks.
void Remember(const char* call, const Vector3* origin, const Vector3* direction, float distance, int32_t mask,
              int32_t triggers)
{
    s_Query.call = call;
    s_Query.origin = *origin;
    s_Query.direction = *direction;
    s_Query.distance = distance;
    s_Query.mask = mask;
    s_Query.triggers = triggers;
}
bool RecordRaycastTest(const Vector3* origin, const Vector3* direction, float distance, int32_t mask, int32_t triggers)
{
    Remember("test", origin, direction, distance, mask, triggers);
    return true;
}
bool RecordRaycast(const Vector3* origin, const Vector3* direction, RaycastHit* hit, float distance, int32_t mask,
                   int32_t triggers)
{
    Remember("hit", origin, direction, distance, mask, triggers);
    s_Query.gotHit = hit != nullptr;
    // The test's hit record starts zeroed, so a distance of 4 read after the loop can only have
    // come through this pointer. The write needs a non-null hit.
    hit->m_Distance = 4.0f;
    return true;
}
// The rows that cast for all hits discard the result, so a null array is enough here.
KestromArray* RecordRaycastAll(const Vector3* origin, const Vector3* direction, float distance, int32_t mask,
                               int32_t triggers)
{
    Remember("all", origin, direction, distance, mask, triggers);
    return nullptr;
}
// Keeps only the array's address. Its elements are left alone, because the test asks whether the
// caller's own array arrived.
int32_t RecordRaycastNonAlloc(const Vector3* origin, const Vector3* direction, KestromArray* buffer, float distance,
                              int32_t mask, int32_t triggers)
{
    Remember("into", origin, direction, distance, mask, triggers);
    s_Query.buffer = buffer;
    return 1;
}
void RecordMovePosition(Rigidbody* body, const Vector3* position)
{
    s_MovedBody = body;
    s_MovedTo = *position;
}

TEST(PhysicsApiTest, EveryOverloadReachesItsCallWithTheDefaults)
{
    // Registration takes an untyped pointer, so the compiler cannot compare a recorder's
    // parameters with those the managed side passes; they have to be kept in step by hand.
    RegisterInternalCall("OrvixEngine.Physics::INTERNAL_CALL_Internal_RaycastTest",
                         reinterpret_cast<const void*>(&RecordRaycastTest));
    RegisterInternalCall("OrvixEngine.Physics::INTERNAL_CALL_Internal_Raycast",
                         reinterpret_cast<const void*>(&RecordRaycast));
    RegisterInternalCall("OrvixEngine.Physics::INTERNAL_CALL_RaycastAll",
                         reinterpret_cast<const void*>(&RecordRaycastAll));
    RegisterInternalCall("OrvixEngine.Physics::INTERNAL_CALL_RaycastNonAlloc",
                         reinterpret_cast<const void*>(&RecordRaycastNonAlloc));
    RegisterInternalCall("OrvixEngine.Rigidbody::INTERNAL_CALL_MovePosition",
                         reinterpret_cast<const void*>(&RecordMovePosition));
    const float inf = std::numeric_limits<float>::infinity();
    const Vector3 origin{1, 2, 3}, direction{0, 0, 1};
    // The length of 2 is deliberate: a recorded z of 1 shows that the ray was normalised. The
    // point rows pass a direction of length 1 already, so one expectation serves both kinds.
    const Ray ray = Ray::Make(origin, Vector3{0, 0, 2});
    RaycastHit hit{};
    ManagedArray<RaycastHit>* buffer = ManagedArray<RaycastHit>::New(2); // rooted on the stack
    s_Buffer = buffer;
    const struct
    {
        const char* what;
        // One signature for all rows: the point rows use the two vectors, the ray rows the ray,
        // and the hit rows also the record.
        void (*query)(Vector3, Vector3, Ray, RaycastHit*);
        const char* call;
        float distance;
        int32_t mask;
        int32_t triggers;
    } cases[] = {
        {"point, nothing more", [](Vector3 o, Vector3 d, Ray, RaycastHit*) { Physics::Raycast(o, d); }, "test", inf, -5,
         0},
        {"point, distance", [](Vector3 o, Vector3 d, Ray, RaycastHit*) { Physics::Raycast(o, d, 7.0f); }, "test", 7, -5,
         0},
        {"point, hit, mask", [](Vector3 o, Vector3 d, Ray, RaycastHit* h) { Physics::Raycast(o, d, h, 7.0f, 8); },
         "hit", 7, 8, 0},
        {"ray, all three",
         [](Vector3, Vector3, Ray r, RaycastHit*) { Physics::Raycast(r, 5.0f, 1, QueryTriggerInteraction::Collide); },
         "test", 5, 1, 2},
        {"ray, hit", [](Vector3, Vector3, Ray r, RaycastHit* h) { Physics::Raycast(r, h); }, "hit", inf, -5, 0},
        {"all along a ray, distance and mask",
         [](Vector3, Vector3, Ray r, RaycastHit*) { Physics::RaycastAll(r, 9.0f, 16); }, "all", 9, 16, 0},
        {"all from a point",
         [](Vector3 o, Vector3 d, Ray, RaycastHit*)
         { Physics::RaycastAll(o, d, Physics::kInfinity, -5, QueryTriggerInteraction::Ignore); },
         "all", inf, -5, 1},
        {"into a buffer, nothing more",
         [](Vector3, Vector3, Ray r, RaycastHit*) { Physics::RaycastNonAlloc(r, s_Buffer); }, "into", inf, -5, 0},
        {"into a buffer, distance and mask",
         [](Vector3, Vector3, Ray r, RaycastHit*) { Physics::RaycastNonAlloc(r, s_Buffer, 6.0f, 32); }, "into", 6, 32,
         0},
    };
    for (const auto& c : cases)
    {
        // Without this a row that reached no recorder would be judged on the previous row's
        // values.
        s_Query = RayQuery();
        c.query(origin, direction, ray, &hit);
        EXPECT_EQ(s_Query.call, c.call) << c.what;
        EXPECT_EQ(s_Query.distance, c.distance) << c.what;
        EXPECT_EQ(s_Query.mask, c.mask) << c.what;
        EXPECT_EQ(s_Query.triggers, c.triggers) << c.what;
        EXPECT_EQ(s_Query.origin.z, 3.0f) << c.what;
        EXPECT_EQ(s_Query.direction.z, 1.0f) << c.what << ": a ray's direction is stored normalised";
    }
    EXPECT_EQ(hit.get_distance(), 4.0f) << "the hit record is the caller's";
    // The record is reset for each row, so this reads what the last row left. A row that uses the
    // buffer has to stay last.
    EXPECT_EQ(s_Query.buffer, static_cast<KestromArray*>(s_Buffer)) << "the engine fills the caller's array";

    auto* body = static_cast<Rigidbody*>(KestromAllocateObject(Rigidbody::ManagedClass()));
    // The recorder keeps the body's address without reading through it, so a bare allocated object
    // will do.
    body->MovePosition(Vector3{4, 5, 6});
    EXPECT_EQ(s_MovedBody, body);
    EXPECT_EQ(s_MovedTo.y, 5.0f);
}
} // namespace
