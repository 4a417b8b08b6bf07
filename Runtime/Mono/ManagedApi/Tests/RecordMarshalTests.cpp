// The records handed to native code by value: the filter widens its flags, the records
// holding references refuse with the messages the managed API documents.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Mono/ManagedApi/CoreModule/SynchronizationContext.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Collision2D.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Physics2D.h"
#include "Runtime/Mono/ManagedApi/PhysicsModule/Physics.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromMarshal.h"

namespace
{
using namespace OrvixEngine;

TEST(RecordMarshalTest, RecordsWithReferencesRefuseAndTheFilterWidensItsFlags)
{
    const struct
    {
        KestromClass* klass;
        const char* message;
    } refusals[] = {
        {RaycastHit2D::ManagedClass(),
         "Cannot marshal field 'm_Collider' of type 'RaycastHit2D': Reference type field marshaling is not supported."},
        {Collision2D::ManagedClass(), "Cannot marshal field 'm_Contacts' of type 'Collision2D'."},
        {RaycastHit::ManagedClass(),
         "Cannot marshal field 'm_Collider' of type 'RaycastHit': Reference type field marshaling is not supported."},
        {Collision::ManagedClass(),
         "Cannot marshal field 'm_Rigidbody' of type 'Collision': Reference type field marshaling is not supported."},
        // The callback and the state pass as handles; the wait handle has no native form.
        {OrvixSynchronizationContext::WorkRequest::ManagedClass(),
         "Cannot marshal field 'm_WaitHandle' of type 'WorkRequest': Reference type field marshaling is not "
         "supported."},
        {ControllerColliderHit::ManagedClass(), "Cannot marshal field 'm_Controller' of type 'ControllerColliderHit': "
                                                "Reference type field marshaling is not supported."},
    };
    for (const auto& r : refusals)
    {
        const RaisedException raised = CatchRaised([&] { KestromNativeSize(r.klass); });
        EXPECT_EQ(raised.className, "MarshalDirectiveException") << r.klass->name;
        EXPECT_EQ(raised.message, r.message);
        char buffer[64] = {};
        EXPECT_EQ(CatchRaised([&] { KestromMarshalFromNative(r.klass, buffer, buffer); }).message, r.message)
            << "both ways";
    }

    // Six flags of four bytes each, then the mask and four floats.
    ASSERT_EQ(KestromNativeSize(ContactFilter2D::ManagedClass()), 44);
    ContactFilter2D filter{};
    filter.filterByDepth = true;
    filter.layerMask = -5;
    filter.maxNormalAngle = 90.0f;
    int32_t native[11] = {};
    KestromMarshalToNative(ContactFilter2D::ManagedClass(), &filter, native);
    EXPECT_EQ(native[0], 0);
    EXPECT_EQ(native[2], 1);
    EXPECT_EQ(native[6], -5);
    float angle = 0.0f;
    std::memcpy(&angle, &native[10], sizeof(angle));
    EXPECT_EQ(angle, 90.0f);
    native[4] = 3; // any non-zero integer is true
    ContactFilter2D back{};
    KestromMarshalFromNative(ContactFilter2D::ManagedClass(), native, &back);
    EXPECT_TRUE(back.filterByDepth && back.filterByNormalAngle);
    EXPECT_FALSE(back.includeTriggers);
    EXPECT_EQ(back.layerMask, -5);
}
} // namespace
