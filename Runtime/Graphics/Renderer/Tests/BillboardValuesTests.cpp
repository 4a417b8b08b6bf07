// Billboard values: the basis from the view matrix, the three built-in vectors and the keyword,
// and the scope that puts a camera's values back after a light's views.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "Runtime/Graphics/Renderer/BillboardValues.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"

namespace
{
// A view whose rows are the given world axes (the inverse of a rotation with these columns).
Matrix4x4f ViewWithRows(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    // The translation column stays zero, so the view is a pure change of axes. Rows are stored
    // through Get(row, column), since filling columns instead would hand the tests the inverse
    // rotation.
    Matrix4x4f view;
    for (int i = 0; i < 16; ++i)
        view[i] = 0.0f;
    const Vector3f rows[3] = {x, y, z};
    for (int r = 0; r < 3; ++r)
    {
        view.Get(r, 0) = rows[r].x;
        view.Get(r, 1) = rows[r].y;
        view.Get(r, 2) = rows[r].z;
    }
    view.Get(3, 3) = 1.0f;
    return view;
}

// Reads a built-in vector back by its shader name, so the tests check the slot a shader would be
// given and not a C++ constant.
Vector4f BuiltinVector(const GfxDeviceState& state, const char* name)
{
    int index = -1;
    EXPECT_TRUE(FindBuiltinVectorParam(name, &index));
    return state.vectors[index];
}

class BillboardValuesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeBuiltinShaderParamNames();
        // Asked before InitializeShaderKeywords, because afterwards the answer would be true in
        // either case. TearDown then cleans up only the keywords this fixture started, and leaves
        // alone those that were already there.
        m_OwnsKeywords = !AreShaderKeywordsInitialized();
        InitializeShaderKeywords();
        InitBillboardKeyword();
        m_Keyword = GetBillboardFaceCameraPositionKeyword();
        ASSERT_GE(m_Keyword, 0);
        // Cleared so that a later value of 1 can only come from the call under test.
        m_State.builtinsDirty = 0;
    }
    void TearDown() override
    {
        if (m_OwnsKeywords)
            CleanupShaderKeywords();
    }

    GfxDeviceState m_State;
    ShaderKeywordSet m_Keywords;
    int m_Keyword = -1;
    bool m_OwnsKeywords = false;
};
} // namespace

TEST_F(BillboardValuesTest, ViewAlongPlusZ)
{
    const Matrix4x4f view = ViewWithRows(Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1));
    // The z row (0, 0, 1) gives the tangent (-1, 0, 0). The angle is atan2(-tangent.x, tangent.z)
    // = atan2(1, 0), a quarter turn.
    const float angle = SetBillboardShaderValues(m_Keywords, m_State, false, view, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(angle, float(M_PI) * 0.5f) << "atan2(1, 0)";
    const Vector4f tangent = BuiltinVector(m_State, "orvix_BillboardTangent");
    const Vector4f normal = BuiltinVector(m_State, "orvix_BillboardNormal");
    const Vector4f camera = BuiltinVector(m_State, "orvix_BillboardCameraParams");
    EXPECT_EQ(tangent.x, -1.0f);
    EXPECT_EQ(tangent.y, 0.0f);
    EXPECT_EQ(tangent.z, 0.0f);
    EXPECT_EQ(tangent.w, 0.0f);
    EXPECT_EQ(normal.x, 0.0f);
    EXPECT_EQ(normal.z, 1.0f);
    EXPECT_EQ(normal.w, 0.0f);
    EXPECT_EQ(camera.x, 1.0f);
    EXPECT_EQ(camera.y, 2.0f);
    EXPECT_EQ(camera.z, 3.0f);
    EXPECT_FLOAT_EQ(camera.w, angle);
    // One dirty bit covers the three vectors together.
    EXPECT_EQ(m_State.builtinsDirty, 1u);
    EXPECT_FALSE(m_Keywords.IsEnabled(m_Keyword));
}

TEST_F(BillboardValuesTest, AnglesCoverTheFullTurn)
{
    // Looking along -z the tangent is (1, 0, 0): atan2(-1, 0) + 2π = 3π/2; along +x it is (0, 0, 1): 0.
    struct Case
    {
        Vector3f z;
        float angle;
    } cases[] = {
        {Vector3f(0, 0, -1), 1.5f * float(M_PI)}, {Vector3f(1, 0, 0), 0.0f}, {Vector3f(-1, 0, 0), float(M_PI)}};
    for (const Case& c : cases)
    {
        // The x and y rows stay the same in all cases although z changes: away from the vertical
        // the basis follows from the z row alone. For z = (-1, 0, 0) the tangent is (0, 0, -1),
        // half a turn.
        const BillboardBasis basis = ComputeBillboardBasis(ViewWithRows(Vector3f(1, 0, 0), Vector3f(0, 1, 0), c.z));
        EXPECT_NEAR(basis.angle, c.angle, 1e-6f);
        EXPECT_GE(basis.angle, 0.0f);
    }
}

TEST_F(BillboardValuesTest, ViewStraightDownUsesTheViewsXAxis)
{
    // Not normalised: the x row is taken as it is.
    const BillboardBasis basis =
        ComputeBillboardBasis(ViewWithRows(Vector3f(0, 0, 2), Vector3f(1, 0, 0), Vector3f(0, -1, 0)));
    // The z row (0, -1, 0) has no horizontal part to derive a tangent from, hence the fallback.
    // The x row has length 2 and keeps it, while the normal still comes out with length 1.
    EXPECT_EQ(basis.tangent.x, 0.0f);
    EXPECT_EQ(basis.tangent.z, 2.0f);
    EXPECT_FLOAT_EQ(basis.normal.x, 1.0f);
    EXPECT_FLOAT_EQ(basis.angle, 0.0f);
}

TEST_F(BillboardValuesTest, FlagSetsAndClearsTheKeyword)
{
    const Matrix4x4f view = ViewWithRows(Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1));
    SetBillboardShaderValues(m_Keywords, m_State, true, view, Vector3f::zero);
    EXPECT_TRUE(m_Keywords.IsEnabled(m_Keyword));
    SetBillboardShaderValues(m_Keywords, m_State, false, view, Vector3f::zero);
    EXPECT_FALSE(m_Keywords.IsEnabled(m_Keyword));
}

TEST_F(BillboardValuesTest, ScopeRestoresOnlyAfterASet)
{
    const Matrix4x4f forward = ViewWithRows(Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1));
    const Matrix4x4f side = ViewWithRows(Vector3f(0, 0, 1), Vector3f(0, 1, 0), Vector3f(1, 0, 0));
    SetBillboardShaderValues(m_Keywords, m_State, true, forward, Vector3f(5.0f, 0.0f, 0.0f));
    // Camera x is 5 here and 0 in both Set calls below, so it tells whose values Restore puts
    // back.
    const Vector4f cameraValues = BuiltinVector(m_State, "orvix_BillboardCameraParams");
    {
        BillboardValuesScope unused(m_Keywords, m_State);
        m_State.builtinsDirty = 0;
        unused.Restore();
        EXPECT_EQ(m_State.builtinsDirty, 0u) << "never Set: nothing restored";
    }
    BillboardValuesScope scope(m_Keywords, m_State);
    // A light's views: a cube face with the flag, a cascade without.
    scope.Set(true, Matrix4x4f::identity, Vector3f(0.0f, 9.0f, 0.0f));
    // A second Set must not replace what was saved. If it did, Restore would bring back the cube
    // face's values, with camera x 0 and not 5.
    scope.Set(false, side, Vector3f::zero);
    EXPECT_FALSE(m_Keywords.IsEnabled(m_Keyword));
    // Cleared after the two Set calls, so the bit checked below is the one Restore sets.
    m_State.builtinsDirty = 0;
    scope.Restore();
    EXPECT_TRUE(m_Keywords.IsEnabled(m_Keyword));
    EXPECT_EQ(m_State.builtinsDirty, 1u);
    const Vector4f restored = BuiltinVector(m_State, "orvix_BillboardCameraParams");
    EXPECT_EQ(restored.x, cameraValues.x);
    EXPECT_EQ(restored.w, cameraValues.w);
    EXPECT_EQ(BuiltinVector(m_State, "orvix_BillboardTangent").x, -1.0f);

    // The same flag as saved still restores the bit (a caller may have changed it in between).
    BillboardValuesScope same(m_Keywords, m_State);
    same.Set(true, forward, Vector3f::zero);
    // Current and saved flags were both true at the Set, so a Restore that compared those two and
    // skipped the keyword would leave it disabled here.
    m_Keywords.Disable(m_Keyword);
    same.Restore();
    EXPECT_TRUE(m_Keywords.IsEnabled(m_Keyword));
}
