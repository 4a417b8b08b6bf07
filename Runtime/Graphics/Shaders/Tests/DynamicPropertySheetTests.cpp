// Per-draw sheets: pending additions committed into the kind ranges in one pass.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Graphics/Shaders/DynamicPropertySheet.h"

namespace
{
std::vector<int32_t> NamesOf(const ShaderPropertySheet& sheet)
{
    std::vector<int32_t> names;
    for (int i = 0; i < sheet.GetPropertyCount(); ++i)
        names.push_back(sheet.GetNameID(i));
    return names;
}

std::vector<int32_t> RangesOf(const ShaderPropertySheet& sheet)
{
    std::vector<int32_t> ranges;
    for (int k = 0; k < kShaderPropKindCount; ++k)
        ranges.push_back(sheet.GetKindEnd(ShaderPropertyKind(k)));
    return ranges;
}
} // namespace

TEST(DynamicPropertySheet, PendingAdditionsJoinTheEndOfTheirKind)
{
    DynamicPropertySheet sheet;
    EXPECT_FALSE(sheet.HasDynamicProperties());
    sheet.SetFloat(1, 0, 1.0f);
    sheet.SetVector(2, Vector4f(2, 2, 2, 2), 0);
    sheet.SetTextureByID(3, 7, 2, 0);
    const std::vector<int32_t> unchanged = NamesOf(sheet);
    sheet.CommitPendingAdditions();
    EXPECT_EQ(NamesOf(sheet), unchanged);

    const float a = 10, b = 11;
    const Vector4f v(20, 21, 22, 23);
    ASSERT_GE(sheet.AddPendingProperty(10, kShaderPropFloat, &a, 1), 0);
    ASSERT_GE(sheet.AddPendingProperty(20, kShaderPropVector, &v, 1), 0);
    ASSERT_GE(sheet.AddPendingProperty(11, kShaderPropFloat, &b, 1), 0);
    EXPECT_TRUE(sheet.HasDynamicProperties());
    EXPECT_EQ(sheet.GetPropertyCount(), 3); // not yet in the arrays

    sheet.CommitPendingAdditions();
    EXPECT_FALSE(sheet.HasDynamicProperties());
    EXPECT_EQ(NamesOf(sheet), (std::vector<int32_t>{1, 10, 11, 2, 20, 3}));
    EXPECT_EQ(RangesOf(sheet), (std::vector<int32_t>{3, 5, 5, 6, 6}));
    EXPECT_EQ(sheet.GetFloat(sheet.FindPropertyIndex(1, kShaderPropFloat)), 1.0f);
    EXPECT_EQ(sheet.GetFloat(sheet.FindPropertyIndex(10, kShaderPropFloat)), 10.0f);
    EXPECT_EQ(sheet.GetFloat(sheet.FindPropertyIndex(11, kShaderPropFloat)), 11.0f);
    EXPECT_EQ(sheet.GetVector(sheet.FindPropertyIndex(2, kShaderPropVector)).x, 2.0f);
    EXPECT_EQ(sheet.GetVector(sheet.FindPropertyIndex(20, kShaderPropVector)).w, 23.0f);
    EXPECT_EQ(sheet.GetTexture(3)->textureID, 7);
}

// Every kind of addition onto every kind of range: the moves must not overwrite a
// range that has not moved yet.
TEST(DynamicPropertySheet, AdditionsOfEveryKindOntoEveryKind)
{
    DynamicPropertySheet sheet;
    sheet.SetFloat(1, 0, 1.0f);
    sheet.SetFloat(2, 0, 2.0f);
    sheet.SetVector(3, Vector4f(3, 3, 3, 3), 0);
    sheet.SetMatrix(4, Matrix4x4f::identity, 0);
    sheet.SetTextureByID(5, 5, 2, 0);
    sheet.SetBuffer(6, 6, 0);
    const float floats[2] = {30, 31};
    sheet.AddPendingProperty(40, kShaderPropMatrix, nullptr, 1);
    sheet.AddPendingProperty(30, kShaderPropFloat, floats, 2);
    sheet.AddPendingProperty(20, kShaderPropVector, nullptr, 3);
    sheet.AddPendingProperty(41, kShaderPropMatrix, nullptr, 1);
    // Textures and buffers never wait.
    EXPECT_EQ(sheet.AddPendingProperty(50, kShaderPropTexture, nullptr, 1), -1);
    EXPECT_EQ(sheet.AddPendingProperty(51, kShaderPropFloat, nullptr, 0), -1);
    EXPECT_EQ(sheet.GetPendingCount(), 4);

    sheet.CommitPendingAdditions();
    EXPECT_EQ(NamesOf(sheet), (std::vector<int32_t>{1, 2, 30, 3, 20, 4, 40, 41, 5, 6}));
    EXPECT_EQ(RangesOf(sheet), (std::vector<int32_t>{3, 5, 8, 9, 10}));
    float got[2];
    EXPECT_EQ(sheet.GetValues(30, kGpuValueFloat, got, 2), 2);
    EXPECT_EQ(got[1], 31.0f);
    Vector4f vectors[3];
    EXPECT_EQ(sheet.GetValues(20, kGpuValueVector, vectors, 3), 3);
    EXPECT_EQ(vectors[2].x, 0.0f);
    uint32_t buffer = 0;
    EXPECT_TRUE(sheet.GetBuffer(6, buffer));
    EXPECT_EQ(buffer, 6u);

    // Emptied for the next draw with its memory kept.
    sheet.AddPendingProperty(60, kShaderPropFloat, floats, 1);
    sheet.Clear(true);
    EXPECT_TRUE(sheet.IsEmpty());
    EXPECT_FALSE(sheet.HasDynamicProperties());
}
