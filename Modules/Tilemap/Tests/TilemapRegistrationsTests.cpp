// The tilemap module's registrations: the axis-order table and the three messages.
#include <gtest/gtest.h>

#include "Modules/Tilemap/TilemapRegistrations.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"

// Checks every axis-order matrix by where it sends the three unit axes, and the three tilemap
// messages by name, options and parameter type. The two tests share no state.
TEST(TilemapRegistrationsTest, AxisOrdersMapTheAxes)
{
    const Vector3f x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    struct Case
    {
        Vector3f x, y, z;
    } cases[kTilemapAxisOrderCount] = {
        {x, y, z}, {x, z, -y}, {y, x, -z}, {y, z, x}, {z, x, y}, {z, y, -x},
    };
    for (int entry = 0; entry < kTilemapAxisOrderCount; ++entry)
    {
        // The images of the three axes fix the whole 3x3 part: entry 1 must keep x, turn y into z
        // and z into -y.
        const Matrix4x4f& m = GetTilemapAxisOrderMatrix(entry);
        EXPECT_EQ(m.MultiplyVector3(x), cases[entry].x) << entry;
        EXPECT_EQ(m.MultiplyVector3(y), cases[entry].y) << entry;
        EXPECT_EQ(m.MultiplyVector3(z), cases[entry].z) << entry;
        EXPECT_EQ(m.Get(3, 3), 1.0f) << "w stays w";
        // The origin stays put, so no entry carries a translation.
        EXPECT_EQ(m.MultiplyPoint3(Vector3f::zero), Vector3f::zero);
    }
    // 6 is one past the last entry, where the lookup answers with the identity.
    EXPECT_EQ(GetTilemapAxisOrderMatrix(6).MultiplyVector3(y), y);
}

TEST(TilemapRegistrationsTest, MessagesAreRegisteredWithoutFlags)
{
    const MessageDescriptor* messages[] = {&kTilemapChangedMessage, &kTilemapTilePreChangeMessage,
                                           &kTilemapTileChangedMessage};
    const char* names[] = {"OnTilemapChanged", "kOnTilemapTilePreChange", "kOnTilemapTileChanged"};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_STREQ(messages[i]->messageName, names[i]);
        EXPECT_EQ(messages[i]->options, 0);
        EXPECT_NE(messages[i]->parameterType, nullptr);
    }
    // Both tile messages carry a cell position, while the whole-map message carries its flags in
    // another type.
    EXPECT_EQ(kTilemapTilePreChangeMessage.parameterType, kTilemapTileChangedMessage.parameterType);
    EXPECT_NE(kTilemapChangedMessage.parameterType, kTilemapTileChangedMessage.parameterType);
}
