// Matrix3x3f / Matrix4x4f utilities and the 4x4 product kernels.
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Tests/MathTestUtility.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The documented summation order: ((l.c0*r0 + l.c1*r1) + l.c2*r2) + l.c3*r3.
Matrix4x4f ReferenceProduct(const Matrix4x4f& l, const Matrix4x4f& r)
{
    Matrix4x4f out;
    // C++ adds left to right, so the four products are summed in the documented order. Float
    // addition is not associative: another grouping could round differently and fail the bit
    // comparison the callers make.
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            out.Get(row, c) = l.Get(row, 0) * r.Get(0, c) + l.Get(row, 1) * r.Get(1, c) + l.Get(row, 2) * r.Get(2, c) +
                              l.Get(row, 3) * r.Get(3, c);
    return out;
}

// Compares the bytes of the two arrays rather than the float values. That is stricter than ==,
// since 0 and -0 count as different, and it suits results that must agree down to sign and
// rounding.
void ExpectBitEqual(const Matrix4x4f& a, const Matrix4x4f& b)
{
    EXPECT_EQ(0, std::memcmp(a.m_Data, b.m_Data, sizeof(a.m_Data)));
}

bool IsAllZero(const Matrix4x4f& m)
{
    for (float v : m.m_Data)
        if (v != 0.0f)
            return false;
    return true;
}
} // namespace

TEST(MatrixKernelTests, MultiplyMatchesReferenceExactlyAndToleratesAliasing)
{
    TestRandom random(7);
    for (int i = 0; i < 50; ++i)
    {
        const Matrix4x4f a = random.Matrix(-10, 10);
        const Matrix4x4f b = random.Matrix(-10, 10);
        const Matrix4x4f expected = ReferenceProduct(a, b);

        Matrix4x4f separate;
        MultiplyMatrices4x4(&a, &b, &separate);
        ExpectBitEqual(expected, separate);

        // Output and left operand are the same object, so the kernel has to read what it still
        // needs before storing over it. Storing column 0 early would spoil the later columns,
        // which also read the left column 0.
        Matrix4x4f lhsAlias = a;
        MultiplyMatrices4x4(&lhsAlias, &b, &lhsAlias);
        ExpectBitEqual(expected, lhsAlias);

        // Result column c depends on the right operand's column c and no other, so here a column
        // may be overwritten once it has been read.
        Matrix4x4f rhsAlias = b;
        MultiplyMatrices4x4(&a, &rhsAlias, &rhsAlias);
        ExpectBitEqual(expected, rhsAlias);

        Matrix4x4f viaOperator = a;
        viaOperator *= b;
        ExpectBitEqual(expected, viaOperator);
    }
}

TEST(MatrixKernelTests, CopyMatrixCopiesAllSixteenFloats)
{
    const Matrix4x4f source = TestRandom(3).Matrix(-1, 1);
    Matrix4x4f destination = Matrix4x4f::identity;
    CopyMatrix4x4(source.m_Data, destination.m_Data);
    ExpectBitEqual(source, destination);
}

// Checks (base * a[i]) * b[i] for each i. The grouping matters as well as the order, since base *
// (a[i] * b[i]) may round differently and the comparison is by bits.
TEST(MatrixKernelTests, ArrayWithBaseMultipliesBaseFirstAndWorksInPlace)
{
    TestRandom random(11);
    const Matrix4x4f base = random.Matrix(-2, 2);
    Matrix4x4f a[3], b[3], out[3];
    for (int i = 0; i < 3; ++i)
    {
        a[i] = random.Matrix(-2, 2);
        b[i] = random.Matrix(-2, 2);
    }
    MultiplyMatrixArrayWithBase4x4(&base, a, b, out, 3);
    for (int i = 0; i < 3; ++i)
        ExpectBitEqual(ReferenceProduct(ReferenceProduct(base, a[i]), b[i]), out[i]);

    // This call comes second because it overwrites a. The results of the first call, already
    // checked, serve as the expected values.
    MultiplyMatrixArrayWithBase4x4(&base, a, b, a, 3);
    for (int i = 0; i < 3; ++i)
        ExpectBitEqual(out[i], a[i]);
}

TEST(MatrixKernelTests, ArrayWithBaseCountZeroWritesNothing)
{
    const Matrix4x4f base = Matrix4x4f::identity;
    Matrix4x4f out = TestRandom(5).Matrix(-1, 1);
    const Matrix4x4f before = out;
    // With a count of zero neither null array may be read, and out must keep its random contents.
    MultiplyMatrixArrayWithBase4x4(&base, nullptr, nullptr, &out, 0);
    ExpectBitEqual(before, out);
}

TEST(Matrix4x4Tests, SettersMatchTheirProducts)
{
    TestRandom random(13);
    const Matrix4x4f m = random.Matrix(-3, 3);
    const Vector3f v(1.5f, -2.0f, 0.25f);

    Matrix4x4f scaled = m;
    scaled.Scale(v);
    Matrix4x4f scale;
    scale.SetScale(v);
    EXPECT_TRUE(CompareApproximately(m * scale, scaled, 0.0f));

    Matrix4x4f translated = m;
    translated.Translate(v);
    Matrix4x4f translate;
    translate.SetTranslate(v);
    // A translation on the right changes just column 3, to ((c0*x + c1*y) + c2*z) + c3. Bit
    // equality therefore also fixes the summation order inside Translate.
    ExpectBitEqual(m * translate, translated);
}

TEST(Matrix4x4Tests, ProjectionsHaveTheDocumentedElements)
{
    struct Case
    {
        const char* name;
        Matrix4x4f actual;
        Matrix4x4f expected;
    };
    Matrix4x4f ortho, frustum, cotan;
    // Left 0, right 4, bottom 0, top 2, near 1, far 3: x scale 2/4 = 0.5 with offset -4/4 = -1, y
    // scale 2/2 = 1 with offset -2/2 = -1, z scale -2/(3-1) = -1 with offset -(3+1)/(3-1) = -2.
    ortho.SetOrtho(0, 4, 0, 2, 1, 3);
    // With near 1 the x scale is 2*1/2 = 1 and the y scale 2*1/4 = 0.5. Depth gives -(3+1)/(3-1) =
    // -2 and -2*3*1/(3-1) = -3; the -1 in the last row puts -z into w.
    frustum.SetFrustum(-1, 1, -2, 2, 1, 3);
    cotan.SetPerspectiveCotan(2, 1, 3);
    const Case cases[] = {
        {"ortho", ortho, Matrix4x4f(0.5f, 0, 0, -1, 0, 1, 0, -1, 0, 0, -1, -2, 0, 0, 0, 1)},
        {"frustum", frustum, Matrix4x4f(1, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, -2, -3, 0, 0, -1, 0)},
        {"cotan", cotan, Matrix4x4f(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -2, -3, 0, 0, -1, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectBitEqual(c.expected, c.actual);
    }

    Matrix4x4f perspective;
    // The half angle of 45 degrees has a cotangent of 1, and the aspect of 2 divides the x scale
    // to 0.5. The trigonometry rounds, hence a tolerance instead of the bit comparison above.
    perspective.SetPerspective(90, 2, 1, 3);
    EXPECT_TRUE(
        CompareApproximately(Matrix4x4f(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -3, 0, 0, -1, 0), perspective, 1e-6f));
}

TEST(Matrix4x4Tests, AdjustDepthRange)
{
    Matrix4x4f ortho;
    ortho.SetOrtho(-3, 5, -1, 2, 0.5f, 100);
    Matrix4x4f adjusted = ortho;
    // The arguments are the near plane the matrix was built with, then the new near and far. For 2
    // and 50 the ortho depth terms become -2/48 and -52/48.
    adjusted.AdjustDepthRange(0.5f, 2, 50);
    Matrix4x4f expected;
    expected.SetOrtho(-3, 5, -1, 2, 2, 50);
    ExpectBitEqual(expected, adjusted);
    // Elements are stored column by column, so 10 is row 2 of column 2 and 14 is row 2 of column
    // 3, the two depth terms. The rest must keep their values.
    for (int i = 0; i < 16; ++i)
    {
        if (i != 10 && i != 14)
        {
            EXPECT_EQ(ortho[i], adjusted[i]) << i;
        }
    }

    Matrix4x4f perspective;
    perspective.SetPerspective(60, 1.5f, 0.3f, 1000);
    perspective.AdjustDepthRange(0.3f, 1, 20);
    Matrix4x4f expectedPerspective;
    expectedPerspective.SetPerspective(60, 1.5f, 1, 20);
    EXPECT_TRUE(CompareApproximately(expectedPerspective, perspective, 1e-5f));
}

TEST(Matrix4x4Tests, InvertGivesIdentityProduct)
{
    TestRandom random(17);
    for (int i = 0; i < 100; ++i)
    {
        Matrix4x4f m = random.Matrix(-5, 5);
        for (int d = 0; d < 4; ++d)
            m.Get(d, d) += 12.0f; // diagonally dominant, so well conditioned
        Matrix4x4f inverse;
        ASSERT_TRUE(m.Invert(inverse));
        EXPECT_TRUE(CompareApproximately(m * inverse, Matrix4x4f::identity, 1e-5f));
        EXPECT_TRUE(CompareApproximately(inverse * m, Matrix4x4f::identity, 1e-5f));

        Matrix4x4f inPlace = m;
        ASSERT_TRUE(inPlace.Invert(inPlace));
        ExpectBitEqual(inverse, inPlace);
    }
}

TEST(Matrix4x4Tests, InvertOfIdentityAndPermutation)
{
    Matrix4x4f out;
    ASSERT_TRUE(Matrix4x4f::identity.Invert(out));
    ExpectBitEqual(Matrix4x4f::identity, out);

    // Zero on the diagonal forces pivoting.
    const Matrix4x4f swap(0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0);
    // The matrix swaps rows 0 and 1 and rows 2 and 3, so it undoes itself. Its bits must come back
    // exactly, which rules out -0 in place of 0.
    ASSERT_TRUE(swap.Invert(out));
    ExpectBitEqual(swap, out);
}

TEST(Matrix4x4Tests, InvertOfSingularMatrixFailsWithZeros)
{
    const Matrix4x4f singular[] = {
        Matrix4x4f(1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 9, 1, 2, 3), // zero row
        Matrix4x4f(1, 2, 3, 4, 2, 4, 6, 8, 5, 6, 7, 8, 9, 1, 2, 3), // dependent rows
        Matrix4x4f(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), // zero
    };
    for (const Matrix4x4f& m : singular)
    {
        // Starting from identity shows that failure overwrites the output with zeros instead of
        // leaving it alone.
        Matrix4x4f out = Matrix4x4f::identity;
        EXPECT_FALSE(m.Invert(out));
        EXPECT_TRUE(IsAllZero(out));
    }
}

TEST(Matrix4x4Tests, InvertAffine)
{
    TestRandom random(19);
    for (int i = 0; i < 50; ++i)
    {
        Matrix4x4f m;
        m.SetTRS(random.Vector(-10, 10), random.Rotation(), random.Vector(0.5f, 3));
        Matrix4x4f affine, general;
        ASSERT_TRUE(m.InvertAffine(affine));
        ASSERT_TRUE(m.Invert(general));
        EXPECT_TRUE(CompareApproximately(general, affine, 1e-4f));
        EXPECT_TRUE(CompareApproximately(m * affine, Matrix4x4f::identity, 1e-5f));
    }

    struct Case
    {
        float scale;
        bool ok;
    };
    // The x scale is also the determinant of the upper 3x3 part. 1e-9 must still invert, giving
    // about 1e9 in the corner, while 1e-13 must be refused with zeros, so the cut-off lies between
    // them.
    for (const Case c : {Case{1e-9f, true}, Case{1e-13f, false}})
    {
        Matrix4x4f m;
        m.SetScale(Vector3f(c.scale, 1, 1));
        Matrix4x4f out = Matrix4x4f::identity;
        EXPECT_EQ(c.ok, m.InvertAffine(out)) << c.scale;
        EXPECT_EQ(!c.ok, IsAllZero(out)) << c.scale;
    }
}

TEST(Matrix4x4Tests, Determinant)
{
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 3, 4));
    EXPECT_EQ(24.0f, scale.GetDeterminant());
    EXPECT_EQ(-1.0f, Matrix4x4f(0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1).GetDeterminant());
    EXPECT_EQ(0.0f, Matrix4x4f(1, 2, 3, 4, 2, 4, 6, 8, 5, 6, 7, 8, 9, 1, 2, 3).GetDeterminant());
    // The 5 in the corner must count: the upper 3x3 part alone would give 2*3*4 = 24.
    EXPECT_EQ(120.0f, Matrix4x4f(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 5).GetDeterminant());
}

TEST(Matrix4x4Tests, ComputeTransformType)
{
    Matrix4x4f rotation = QuaternionToMatrix(AxisAngleToQuaternion(Normalize(Vector3f(1, 2, 3)), 0.7f));
    Matrix4x4f uniform, nonUniform, zeroColumn;
    uniform.SetScale(Vector3f(2, 2, 2));
    nonUniform.SetScale(Vector3f(1, 2, 1));
    zeroColumn.SetScale(Vector3f(0, 1, 1));
    EXPECT_EQ(kNoScaleTransform, ComputeTransformType(rotation, 0.00001f));
    EXPECT_EQ(kUniformScaleTransform, ComputeTransformType(uniform, 0.00001f));
    EXPECT_EQ(kNonUniformScaleTransform, ComputeTransformType(nonUniform, 0.00001f));
    // A zero column gets no type of its own: lengths 0, 1, 1 differ, so it is non-uniform.
    EXPECT_EQ(kNonUniformScaleTransform, ComputeTransformType(zeroColumn, 0.00001f));
}

TEST(Matrix4x4Tests, MultiplyMatrices3x4IgnoresRowThree)
{
    TestRandom random(23);
    Matrix4x4f a = random.Matrix(-2, 2), b = random.Matrix(-2, 2);
    Matrix4x4f out;
    // This must run before the loop below, while both last rows still hold random numbers that the
    // 3x4 product has to ignore.
    MultiplyMatrices3x4(a, b, out);

    for (Matrix4x4f* m : {&a, &b})
    {
        m->Get(3, 0) = m->Get(3, 1) = m->Get(3, 2) = 0.0f;
        m->Get(3, 3) = 1.0f;
    }
    EXPECT_TRUE(CompareApproximately(a * b, out, 1e-5f));
    EXPECT_EQ(Vector4f(0, 0, 0, 1), out.GetRow(3));
}

TEST(Matrix4x4Tests, PerspectiveMultiplyPoint3RejectsZeroW)
{
    // The last row is zero, so w is 0 and the divide cannot be done. The call returns false and
    // replaces the 5s with zeros.
    const Matrix4x4f m(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0);
    Vector3f out(5, 5, 5);
    EXPECT_FALSE(m.PerspectiveMultiplyPoint3(Vector3f(1, 2, 3), out));
    EXPECT_EQ(Vector3f::zero, out);
}

TEST(Matrix4x4Tests, TransformPointsStrided)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, 2, 3), AxisAngleToQuaternion(Vector3f::zAxis, 0.5f), Vector3f(2, 2, 2));
    struct Padded
    {
        Vector3f p;
        float pad;
    };
    const Padded in[3] = {{Vector3f(1, 0, 0), -1}, {Vector3f(0, 1, 0), -1}, {Vector3f(3, 4, 5), -1}};
    Padded out[3] = {};
    TransformPoints3x4(m, &in[0].p, sizeof(Padded), &out[0].p, sizeof(Padded), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(m.MultiplyPoint3(in[i].p), out[i].p);
        // The input pad is -1 and the output pad 0, so a store that copied a fourth float would
        // show here.
        EXPECT_EQ(0.0f, out[i].pad);
    }
    TransformPoints3x3(m, &in[0].p, sizeof(Padded), &out[0].p, sizeof(Padded), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m.MultiplyVector3(in[i].p), out[i].p);

    // Packed arrays (four-wide path plus a remainder), also in place.
    TestRandom random(31);
    // Seven points make one group of four and a remainder of three. The eighth output slot is a
    // guard that shows a wide store running past the end.
    Vector3f packed[7], packedOut[8];
    for (Vector3f& p : packed)
        p = random.Vector(-10, 10);
    packedOut[7] = Vector3f(9, 9, 9);
    TransformPoints3x4(m, packed, sizeof(Vector3f), packedOut, sizeof(Vector3f), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(m.MultiplyPoint3(packed[i]), packedOut[i]) << i;
    EXPECT_EQ(Vector3f(9, 9, 9), packedOut[7]);
    TransformPoints3x3(m, packed, sizeof(Vector3f), packedOut, sizeof(Vector3f), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(m.MultiplyVector3(packed[i]), packedOut[i]) << i;
    Vector3f inPlace[7];
    std::memcpy(inPlace, packed, sizeof(packed));
    TransformPoints3x4(m, inPlace, sizeof(Vector3f), inPlace, sizeof(Vector3f), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(m.MultiplyPoint3(packed[i]), inPlace[i]) << i;

    Vector3f untouched(9, 9, 9);
    TransformPoints3x3(m, nullptr, 12, &untouched, 12, 0);
    EXPECT_EQ(Vector3f(9, 9, 9), untouched);
}

TEST(Matrix3x3Tests, MultiplyInPlaceAndConversions)
{
    TestRandom random(29);
    const Matrix4x4f a4 = random.Matrix(-2, 2), b4 = random.Matrix(-2, 2);
    Matrix3x3f a(a4), b(b4);
    Matrix3x3f product = a;
    product *= b;
    const Matrix4x4f product4 = Matrix4x4f(a) * Matrix4x4f(b);
    EXPECT_TRUE(CompareApproximately(Matrix3x3f(product4), product, 1e-5f));

    Matrix3x3f self = a;
    self *= self;
    EXPECT_TRUE(CompareApproximately(a * a, self, 1e-5f));

    const Matrix4x4f widened(a);
    EXPECT_EQ(Vector4f(0, 0, 0, 1), widened.GetRow(3));
    EXPECT_EQ(Vector4f(0, 0, 0, 1), widened.GetColumn(3));

    const Vector3f columns[3] = {Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9)};
    Matrix3x3f fromColumns;
    fromColumns.SetFromColumns(columns);
    EXPECT_EQ(Vector3f(4, 5, 6), fromColumns.GetColumn(1));
    EXPECT_EQ(Vector3f(2, 5, 8), fromColumns.GetRow(1));
}

TEST(Matrix3x3Tests, Invert)
{
    // Row 1 is twice row 0. Inversion is in place, so on failure the matrix itself becomes zero.
    Matrix3x3f singular(1, 2, 3, 2, 4, 6, 0, 1, 0);
    EXPECT_FALSE(singular.Invert());
    EXPECT_TRUE(CompareApproximately(Matrix3x3f::zero, singular, 0.0f));

    const Matrix3x3f m =
        QuaternionToMatrix3x3(AxisAngleToQuaternion(Vector3f::yAxis, 1.1f)) * Matrix3x3f(2, 0, 0, 0, 3, 0, 0, 0, 4);
    Matrix3x3f inverse = m;
    ASSERT_TRUE(inverse.Invert());
    EXPECT_TRUE(CompareApproximately(Matrix3x3f::identity, m * inverse, 1e-5f));

    // InvertTranspose must equal inverting and then transposing, with no tolerance. The in-place
    // transpose comes last because the check above needs the plain inverse.
    Matrix3x3f normalMatrix = m;
    ASSERT_TRUE(normalMatrix.InvertTranspose());
    inverse.Transpose();
    EXPECT_TRUE(CompareApproximately(inverse, normalMatrix, 0.0f));
}
