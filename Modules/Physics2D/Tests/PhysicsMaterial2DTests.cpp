// The 2D physics material: its defaults, its stored form and the range its values are kept in.
#include "Modules/Physics2D/Tests/ColliderTestSupport.h"

#include <cstring>

namespace
{
// Writes the same type string and field names as a stored material but passes its floats through
// unchecked, so a test can produce bytes holding values such as NaN or -1 that the material itself
// would not keep.
struct StoredMaterial
{
    float friction = 0.4f;
    float bounciness = 0.0f;
    static const char* GetTypeString() { return "PhysicsMaterial2D"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(friction, "friction");
        transfer.Transfer(bounciness, "bounciness");
    }
};
} // namespace

TEST_F(ColliderTest, MaterialDefaultsAndStoredOrder)
{
    PhysicsMaterial2D* material = NewMaterial(0.25f, 0.75f);
    material->SetName("Ice");
    ByteArray bytes = WriteObjectBytes(*material);
    // The name first, then friction and bounciness as two floats without "m_" names.
    ASSERT_GE(bytes.size(), 8u);
    float stored[2];
    // Reading back from the end makes the check independent of how long the name before the floats
    // is; memcpy is used because that offset need not be aligned for a float.
    memcpy(stored, bytes.data() + bytes.size() - 8, 8);
    EXPECT_EQ(0.25f, stored[0]);
    EXPECT_EQ(0.75f, stored[1]);

    // Starts at zero so that 0.25 and 0.75 can only have come from the bytes.
    PhysicsMaterial2D* copy = NewMaterial(0.0f, 0.0f);
    ReadObjectBytes(*copy, bytes);
    EXPECT_STREQ("Ice", copy->GetName());
    EXPECT_EQ(0.25f, copy->GetFriction());
    EXPECT_EQ(0.75f, copy->GetBounciness());

    PhysicsMaterial2D* fresh = NewObject<PhysicsMaterial2D>();
    fresh->SetDefaultValues();
    EXPECT_EQ(0.4f, fresh->GetFriction());
    EXPECT_EQ(0.0f, fresh->GetBounciness());
}

TEST_F(ColliderTest, MaterialValuesAreKeptInRange)
{
    // Finite values are clamped to 0..100000, while non-finite ones fall back to the default:
    // infinite friction gives 0.4, not 100000. For bounciness the default and the lower limit are
    // both 0.
    const struct
    {
        float friction, bounciness;
        float expectedFriction, expectedBounciness;
    } cases[] = {
        {-1.0f, 250000.0f, 0.0f, 100000.0f}, {100000.0f, 0.0f, 100000.0f, 0.0f}, {NAN, NAN, 0.4f, 0.0f},
        {INFINITY, -INFINITY, 0.4f, 0.0f},   {0.6f, 0.3f, 0.6f, 0.3f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.friction << ", " << c.bounciness);
        // As loaded...
        PhysicsMaterial2D* loaded = NewObject<PhysicsMaterial2D>();
        loaded->SetDefaultValues();
        StoredMaterial stored{c.friction, c.bounciness};
        // The tree describes the layout of the bytes, so both are made from the same struct.
        TypeTree tree;
        BuildTypeTree(stored, tree);
        ByteArray bytes = WriteToBytes(stored);
        SafeReadObjectBytes(*loaded, tree, bytes);
        // The loaded values are only expected to be in range after this call.
        loaded->CheckConsistency();
        EXPECT_EQ(c.expectedFriction, loaded->GetFriction());
        EXPECT_EQ(c.expectedBounciness, loaded->GetBounciness());
        // ... and as set.
        PhysicsMaterial2D* set = NewMaterial(c.friction, c.bounciness);
        EXPECT_EQ(c.expectedFriction, set->GetFriction());
        EXPECT_EQ(c.expectedBounciness, set->GetBounciness());
    }
}
