// Transforms of the device base: clip-space conversion, projection flip, view
// and world state, the world-view cache, saved matrices and state snapshots.
#include <cstring>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"

namespace
{
// Elements 1..16 in element order: easy to follow through the row operations.
Matrix4x4f CountingMatrix()
{
    Matrix4x4f m;
    // Elements run down the columns, so m[4c + r] is row r of column c: m[6] is 7 and sits in row
    // 2 of column 1.
    for (int i = 0; i < 16; ++i)
        m[i] = float(i + 1);
    return m;
}

Matrix4x4f Translation(float x, float y, float z)
{
    // The offset lands in elements 12, 13 and 14, the top three rows of the last column, which is
    // where the tests below read it back.
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}

// The comparison is bitwise and has no tolerance: 0.0 and -0.0 count as different, while two NaNs
// with the same bits count as equal. Expected matrices therefore have to be exact results, which
// the small whole numbers used in these tests give.
bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }
} // namespace

// Outside GL clip space row 2 becomes half the sum of rows 2 and 3: column 0 gives (3 + 4) / 2 =
// 3.5. Reversed Z negates row 2 first, so the same column gives (-3 + 4) / 2 = 0.5, and so do the
// other columns, since row 3 is one more than row 2 throughout.
TEST_F(NullDeviceTest, DeviceProjectionFollowsTheClipSpaceTable)
{
    // Expected values worked by hand from the conversion rules, for the counting matrix
    // (row r of column c holds 4c + r + 1).
    struct Case
    {
        bool openGL, reversedZ, invertY;
        float row1[4], row2[4];
    } cases[] = {
        {true, false, false, {2, 6, 10, 14}, {3, 7, 11, 15}},
        {true, false, true, {2, 6, 10, 14}, {3, 7, 11, 15}}, // invertY ignored in GL clip space
        {true, true, false, {2, 6, 10, 14}, {-3, -7, -11, -15}},
        {false, false, false, {2, 6, 10, 14}, {3.5f, 7.5f, 11.5f, 15.5f}},
        {false, false, true, {-2, -6, -10, -14}, {3.5f, 7.5f, 11.5f, 15.5f}},
        {false, true, false, {2, 6, 10, 14}, {0.5f, 0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        // Reversed Z is taken from the global caps, not from an argument, so it has to be set
        // before the conversion runs.
        GetGraphicsCaps().usesReverseZ = c.reversedZ;
        // The conversion works in place, so each case starts from a fresh matrix.
        Matrix4x4f m = CountingMatrix();
        Device().CalculateDeviceProjectionMatrix(m, c.openGL, c.invertY);
        for (int column = 0; column < 4; ++column)
        {
            // Rows 0 and 3 must come through unchanged in each of the cases; only the y and z rows
            // take part in the conversion.
            EXPECT_EQ(m[column * 4 + 0], float(column * 4 + 1)) << c.openGL << c.reversedZ << c.invertY;
            EXPECT_EQ(m[column * 4 + 1], c.row1[column]) << c.openGL << c.reversedZ << c.invertY;
            EXPECT_EQ(m[column * 4 + 2], c.row2[column]) << c.openGL << c.reversedZ << c.invertY;
            EXPECT_EQ(m[column * 4 + 3], float(column * 4 + 4));
        }
    }
}

TEST_F(NullDeviceTest, InvertProjectionFlipsOncePerChange)
{
    GetGraphicsCaps().usesOpenGLClipSpace = true;
    Device().SetProjectionMatrix(CountingMatrix());
    // A copy, so it keeps the unflipped values while the device's own matrix changes below.
    const Matrix4x4f original = Device().GetDeviceProjectionMatrix();
    // A reference into the state block, so the checks below read the current value after each call
    // without fetching it again.
    const float& projectionParamsX = Device().GetBuiltinState().vectors[kBuiltinVecProjectionParams].x;

    Device().SetInvertProjectionMatrix(true);
    // Asking for the same state again must change nothing. A flip that negated on each call would
    // undo itself here and the checks below would see the original values.
    Device().SetInvertProjectionMatrix(true);
    // The flip negates the row 1 elements of columns 1 and 3: 6 becomes -6 and 14 becomes -14.
    // Element 1, also in row 1, keeps its 2, unlike the invertY conversion in the table above,
    // which negates the whole row.
    EXPECT_EQ(Device().GetDeviceProjectionMatrix()[5], -original[5]);
    EXPECT_EQ(Device().GetDeviceProjectionMatrix()[13], -original[13]);
    EXPECT_EQ(Device().GetDeviceProjectionMatrix()[1], original[1]);
    EXPECT_EQ(projectionParamsX, -1.0f);
    EXPECT_TRUE(Device().GetChangedMatrices() & kGfxChangedProjection);

    Device().SetInvertProjectionMatrix(false);
    // Negating twice restores the exact bits, so a bitwise comparison holds.
    EXPECT_TRUE(SameMatrix(Device().GetDeviceProjectionMatrix(), original));
    EXPECT_EQ(projectionParamsX, 1.0f);
}

TEST_F(NullDeviceTest, SetViewMatrixResetsTheWorldAndUpdatesViewProjection)
{
    GetGraphicsCaps().usesOpenGLClipSpace = true;
    Device().SetProjectionMatrix(CountingMatrix());
    // A world other than identity, so that the reset made by SetViewMatrix can be seen.
    Device().SetWorldMatrix(Translation(5, 0, 0));
    const Matrix4x4f view = Translation(0, 0, -10);
    // The setters above have marked their matrices as changed. Clearing here leaves the mask with
    // what SetViewMatrix alone reports.
    Device().ClearChangedMatrices();
    Device().SetViewMatrix(view);

    EXPECT_TRUE(SameMatrix(Device().GetWorldMatrix(), Matrix4x4f::identity));
    EXPECT_TRUE(SameMatrix(Device().GetViewMatrix(), view));
    const GfxDeviceState& state = Device().GetBuiltinState();
    // The inverse of a move by -10 along z is a move by +10.
    EXPECT_EQ(state.matrices[kBuiltinMatInvView][14], 10.0f);
    EXPECT_TRUE(SameMatrix(state.matrices[kBuiltinMatViewProjection], CountingMatrix() * view));
    // The mask is compared as a whole: the world is reset too, but the view bit is the one
    // reported. Code that watches for world changes has to treat a view change as one as well.
    EXPECT_EQ(Device().GetChangedMatrices(), uint32_t(kGfxChangedView));

    // A projection change alone leaves the view-projection until it is asked to update.
    Device().SetProjectionMatrix(Matrix4x4f::identity);
    EXPECT_TRUE(SameMatrix(state.matrices[kBuiltinMatViewProjection], CountingMatrix() * view));
    Device().UpdateViewProjectionMatrix();
    EXPECT_TRUE(SameMatrix(state.matrices[kBuiltinMatViewProjection], view));
}

TEST_F(NullDeviceTest, WorldViewIsCachedUntilWorldOrViewChange)
{
    // The view goes first because setting it resets the world to identity; in the other order the
    // translation below would be lost.
    Device().SetViewMatrix(Translation(0, 0, -10));
    Device().SetWorldMatrix(Translation(1, 2, 3));
    const Matrix4x4f& first = Device().GetWorldViewMatrix();
    EXPECT_EQ(first[12], 1.0f);
    // The world's z of 3 plus the view's -10.
    EXPECT_EQ(first[14], -7.0f);
    // The getter did the multiplication and cleared the dirty flag, so the next call can return
    // the stored matrix.
    EXPECT_EQ(Device().GetBuiltinState().worldViewDirty, 0);
    // The same address shows that the getter hands out the cached matrix itself. A caller that
    // needs the old value after a world or view change must copy it.
    EXPECT_EQ(&Device().GetWorldViewMatrix(), &first);
    Device().SetWorldMatrix(Translation(4, 0, 0));
    EXPECT_EQ(Device().GetWorldViewMatrix()[12], 4.0f);
}

TEST_F(NullDeviceTest, WorldMatrixAndTypeSetsWindingFromMirroring)
{
    // Tracing has to be on before the call, or there would be nothing to count.
    Device().SetTraceEnabled(true);
    // The matrix is a plain translation and mirrors nothing; the type argument is what marks the
    // transform as mirrored.
    SetWorldMatrixAndType(Translation(1, 0, 0), kOddNegativeScaleTransform);
    EXPECT_EQ(Device().GetWorldMatrix()[12], 1.0f);
    EXPECT_EQ(Device().CountTraced("SetInvertWinding"), 1u);
}

TEST_F(NullDeviceTest, SavedDeviceMatricesRestoresAllThreeWorldLast)
{
    GetGraphicsCaps().usesOpenGLClipSpace = true;
    const Matrix4x4f world = Translation(1, 0, 0), view = Translation(0, 2, 0), projection = CountingMatrix();
    Device().SetProjectionMatrix(projection);
    Device().SetViewMatrix(view);
    Device().SetWorldMatrix(world);
    {
        // The constructor takes the three matrices and the destructor puts them back, so the
        // closing brace of this block is the restore under test.
        SavedDeviceMatrices saved(Device());
        SetupOrthoProjection(Device(), -1.0f, 100.0f);
        Device().SetWorldMatrix(Translation(9, 9, 9));
        // Tracing starts as the last step of the scope, which keeps the setup calls out of the
        // trace and leaves those made by the destructor.
        Device().SetTraceEnabled(true);
    }
    std::vector<const char*> trace = Device().GetTrace();
    std::vector<std::string> calls;
    // Keeps the matrix setters and drops other traced calls, so the comparison below is about
    // their order and nothing else.
    for (const char* name : trace)
        if (std::strncmp(name, "Set", 3) == 0 && std::strstr(name, "Matrix"))
            calls.push_back(name);
    // The world must come last: SetViewMatrix resets it to identity, so a world restored before
    // the view would be lost.
    EXPECT_EQ(calls, (std::vector<std::string>{"SetProjectionMatrix", "SetViewMatrix", "SetWorldMatrix"}));
    EXPECT_TRUE(SameMatrix(Device().GetWorldMatrix(), world));
    EXPECT_TRUE(SameMatrix(Device().GetViewMatrix(), view));
    EXPECT_TRUE(SameMatrix(Device().GetProjectionMatrix(), projection));
}

TEST_F(NullDeviceTest, StereoMatricesFollowTheCameraWhenStereoIsOn)
{
    GfxLogCapture log;
    GetGraphicsCaps().usesOpenGLClipSpace = true;
    // Stereo must be on before the view is set, as it is SetViewMatrix that hands the camera's
    // view to both eyes.
    Device().SetStereoEnabled(true);
    Device().SetViewMatrix(Translation(0, 0, 3));
    Matrix4x4f left, right;
    Device().GetStereoMatrix(0, kStereoMatrixView, left);
    Device().GetStereoMatrix(1, kStereoMatrixView, right);
    EXPECT_EQ(left[14], 3.0f);
    EXPECT_EQ(right[14], 3.0f);

    // Setting type 3 is refused for both eyes at once, just as it is for a single eye in the next
    // test.
    Device().SetStereoMatrix(kStereoEyeBoth, 3, Matrix4x4f::identity);
    Device().GetStereoMatrix(0, 7, left);
    EXPECT_TRUE(log.Contains("Trying to set an unsupported stereo matrix."));
    EXPECT_TRUE(log.Contains("Trying to get an unsupported stereo matrix."));
}

// Type 3 reads an eye's view-projection but cannot be set; type 2 is refused both ways and
// leaves the output alone.
TEST_F(NullDeviceTest, StereoViewProjectionCanBeReadButNotSet)
{
    GfxLogCapture log;
    GetGraphicsCaps().usesOpenGLClipSpace = true; // the device projection is the projection itself
    Matrix4x4f projection = Matrix4x4f::identity;
    projection[0] = 2.0f;
    projection[5] = 3.0f;
    Device().SetStereoMatrix(1, kStereoMatrixProjection, projection);
    Device().SetStereoMatrix(1, kStereoMatrixView, Translation(0, 0, 4));
    // Combines the eye's projection and view into the product that is read below; the two setters
    // come first because it is built from them.
    Device().UpdateStereoViewProjectionMatrix(1);
    // diag(2, 3, 1, 1) times a translation by (0, 0, 4), worked by hand.
    Matrix4x4f expected = Matrix4x4f::identity;
    expected[0] = 2.0f;
    expected[5] = 3.0f;
    // The z scale is 1, so the translation of 4 passes through the projection unscaled.
    expected[14] = 4.0f;
    Matrix4x4f out;
    Device().GetStereoMatrix(1, kStereoMatrixViewProjection, out);
    EXPECT_TRUE(SameMatrix(out, expected));
    EXPECT_TRUE(log.Messages().empty());

    Device().SetStereoMatrix(1, kStereoMatrixViewProjection, Matrix4x4f::identity);
    EXPECT_TRUE(log.Contains("Trying to set an unsupported stereo matrix."));
    Device().GetStereoMatrix(1, kStereoMatrixViewProjection, out);
    // The refused set left the stored product as it was, so reading again gives the earlier matrix
    // and not the identity.
    EXPECT_TRUE(SameMatrix(out, expected));

    log.Clear();
    const Matrix4x4f untouched = Translation(7, 7, 7);
    // A recognisable matrix in the output shows that a refused read writes nothing, not even zeros
    // or an identity.
    out = untouched;
    Device().GetStereoMatrix(1, 2, out);
    EXPECT_TRUE(log.Contains("Trying to get an unsupported stereo matrix."));
    EXPECT_TRUE(SameMatrix(out, untouched));
}

TEST_F(NullDeviceTest, StateBlockStartsWithItsDefaults)
{
    const GfxDeviceState& state = Device().GetBuiltinState();
    EXPECT_EQ(state.cubeFace, -1);
    EXPECT_EQ(state.activeStereoEye, 3);
    EXPECT_EQ(Device().GetStereoActiveEye(), 3);
    EXPECT_EQ(state.forceCullMode, -1);
    EXPECT_EQ(state.stateDirty, 1);
    // Index 7 starts with an x of 1 and index 8 with 0, which pins where the run of light position
    // defaults ends.
    EXPECT_EQ(state.vectors[kBuiltinVecLightPosition0 + 7].x, 1.0f);
    EXPECT_EQ(state.vectors[kBuiltinVecLightPosition0 + 8].x, 0.0f);
    EXPECT_EQ(state.textures[22].word2, 1);
    EXPECT_EQ(state.textures[22].word4, -1);
}

TEST_F(NullDeviceTest, CopyStateFromTakesTheOtherDevicesState)
{
    GfxDeviceNull other;
    other.SetWorldMatrix(Translation(7, 0, 0));
    other.SetUserDepthBias(1.5f, 2.5f);
    Device().CopyStateFrom(other);
    EXPECT_EQ(Device().GetWorldMatrix()[12], 7.0f);
    // Starting at zero proves that the values checked below were written by the getter.
    float bias = 0, slope = 0;
    Device().GetUserDepthBias(bias, slope);
    EXPECT_EQ(bias, 1.5f);
    EXPECT_EQ(slope, 2.5f);
}

TEST_F(NullDeviceTest, InvalidateStateResetsWindingCullingAndImmediateValues)
{
    // Winding and cull mode are moved away from their defaults first; otherwise the checks would
    // pass even if InvalidateState did nothing.
    Device().SetUserInvertWinding(true);
    Device().SetForceCullMode(0);
    Device().BeforeDrawCall();
    Device().InvalidateState();
    const GfxDeviceState& state = Device().GetBuiltinState();
    EXPECT_EQ(state.userInvertWinding, 0);
    EXPECT_EQ(state.forceCullMode, -1);
    EXPECT_EQ(state.stateDirty, 1);
    EXPECT_EQ(Device().GetImmediateState().color[3], 1.0f);
}
