// The managed value types and maths, with the quaternion calls through the engine. Expected values
// come from the documented rules (thresholds, rounding to even, the damping formula's worked
// steps, the hash and equality rules); the damping figures are the documented approximations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Mono/Bindings/TestSupport/CoreApiWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"
#include "Runtime/Mono/ManagedApi/CoreModule/RectOffset.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
using namespace OrvixEngine;

// The records cross into the engine by address, so they are the engine's own layouts.
static_assert(sizeof(Vector2) == sizeof(Vector2f) && offsetof(Vector2, y) == offsetof(Vector2f, y));
// Equal sizes together with an equal offset for the last field stop the build if either side
// gains, loses or widens a field.
static_assert(sizeof(Vector3) == sizeof(Vector3f) && offsetof(Vector3, z) == offsetof(Vector3f, z));
static_assert(sizeof(Vector4) == sizeof(Vector4f) && offsetof(Vector4, w) == offsetof(Vector4f, w));
static_assert(sizeof(Quaternion) == sizeof(Quaternionf) && offsetof(Quaternion, w) == offsetof(Quaternionf, w));
static_assert(sizeof(Color) == sizeof(ColorRGBA) && offsetof(Color, a) == offsetof(ColorRGBA, a));
static_assert(sizeof(Rect) == sizeof(Rectf) && offsetof(Rect, m_Height) == offsetof(Rectf, height));
static_assert(sizeof(Bounds) == sizeof(AABB));
static_assert(sizeof(Matrix4x4) == sizeof(Matrix4x4f));

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();

// Boxes a value the way the Equals tests need it: allocates an object of T's managed class and
// copies the raw bytes over its payload. T must be a plain record whose managed class has room for
// sizeof(T) bytes, since memcpy does not check.
template <class T> KestromObject* Box(const T& value)
{
    KestromObject* boxed = KestromAllocateObject(T::ManagedClass());
    std::memcpy(RuntimeObjectUnbox(boxed), &value, sizeof(value));
    return boxed;
}

// With the default tolerance of 0 each component has to match exactly. 0 and -0 still match, as
// their difference is 0, and a NaN component fails.
void ExpectVector(const Vector3& actual, float x, float y, float z, float tolerance = 0.0f)
{
    EXPECT_NEAR(actual.x, x, tolerance);
    EXPECT_NEAR(actual.y, y, tolerance);
    EXPECT_NEAR(actual.z, z, tolerance);
}

// gtest builds a new fixture for each test, so the classes are started before each body and
// stopped after it. Boxing and catching raised exceptions belong between those two calls.
class ValueTypesAndMathsTest : public ::testing::Test, protected CoreApiWorld
{
protected:
    void SetUp() override { StartWithEngineClasses("Assembly-ValueTypesTests.dll"); }
    void TearDown() override { StopWithEngineClasses(); }
};

TEST_F(ValueTypesAndMathsTest, EqualityOperatorsAreTolerantAndEqualsIsExact)
{
    struct Case
    {
        Vector3 a, b;
        bool tolerant, exact;
    };
    // By row: a difference of 0.000005 is within the operator's tolerance but not exact; 0 and -0
    // match both ways; 0.0001 is too far for either; NaN fails the operator, yet Equals holds NaN
    // equal to NaN.
    const Case cases[] = {
        {{1, 0, 0}, {1.000005f, 0, 0}, true, false},
        {{0, 0, 0}, {-0.0f, 0, 0}, true, true},
        {{1, 2, 3}, {1, 2, 3.0001f}, false, false},
        {{kNaN, 0, 0}, {kNaN, 0, 0}, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a.x << "," << c.b.x << "," << c.b.z);
        EXPECT_EQ(Vector3::OperatorEqual(c.a, c.b), c.tolerant);
        // In the NaN row this demands that != be true, so != has to be the negation of == and not
        // a comparison that NaN would also fail.
        EXPECT_EQ(Vector3::OperatorNotEqual(c.a, c.b), !c.tolerant);
        EXPECT_EQ(c.a.Equals(Box(c.b)), c.exact);
    }
    EXPECT_TRUE(Vector2::OperatorEqual({1, 0}, {1.000005f, 0}));
    // The extra parentheses are needed because the preprocessor does not group by braces: the
    // comma in Vector2{1, 0} would split the macro's argument in two.
    EXPECT_FALSE((Vector2{1, 0}.Equals(Box(Vector2{1.000005f, 0}))));
    // Only a boxed value of exactly the same type is equal.
    EXPECT_FALSE((Vector2{1, 2}.Equals(Box(Vector3{1, 2, 0}))));
    // A null argument is an ordinary "not equal" and must not raise.
    EXPECT_FALSE((Vector2{1, 2}.Equals(nullptr)));
    // Colours compare as four-vectors.
    EXPECT_TRUE(Color::OperatorEqual({0, 0, 0, 0}, {0.000005f, 0, 0, 0}));
    EXPECT_FALSE((Color{0, 0, 0, 0}.Equals(Box(Color{0.000005f, 0, 0, 0}))));
    // Rectangles compare exactly: NaN is never ==, but Equals holds NaN equal to NaN.
    const Rect nanRect{kNaN, 0, 1, 1};
    EXPECT_FALSE(Rect::OperatorEqual(nanRect, nanRect));
    EXPECT_TRUE(nanRect.Equals(Box(nanRect)));
    // The heights differ by about 0.000001, which the vectors' operators would let pass.
    EXPECT_FALSE(Rect::OperatorEqual({0, 0, 1, 1}, {0, 0, 1, 1.000001f}));
    // A quaternion and its negation are the same rotation but not ==.
    const Quaternion q{0.0f, 0.6f, 0.0f, 0.8f};
    EXPECT_TRUE(Quaternion::OperatorEqual(q, q));
    // The dot product of the two is -0.36 - 0.64 = -1, against 1 for q with itself. Comparing by
    // the absolute value of the dot would wrongly make them equal.
    EXPECT_FALSE(Quaternion::OperatorEqual(q, {-0.0f, -0.6f, -0.0f, -0.8f}));
}

TEST_F(ValueTypesAndMathsTest, HashesMixTheRawBits)
{
    EXPECT_EQ(Vector3::GetZero().GetHashCode(), 0);
    // -0.0f has the bits 0x80000000 and 0.0f has none set, so the hashes differ although the
    // numbers compare equal.
    EXPECT_NE((Vector2{-0.0f, 0}).GetHashCode(), (Vector2{0, 0}).GetHashCode());
    // 1.0f is 0x3f800000: h(x) ^ (h(y) << 2) ^ (h(z) >> 2) [^ (h(w) >> 1)].
    const int32_t one = 0x3f800000;
    // 0x3f800000 << 2 is 0xfe000000, which does not fit a positive int32_t, so the shift is done
    // unsigned and the bits are cast back.
    EXPECT_EQ((Vector2{0, 1}).GetHashCode(), static_cast<int32_t>(static_cast<uint32_t>(one) << 2));
    EXPECT_EQ((Vector3{0, 0, 1}).GetHashCode(), one >> 2);
    EXPECT_EQ((Vector4{0, 0, 0, 1}).GetHashCode(), one >> 1);
    // The sign bit is copied down: 0xbf800000 >> 2 is 0xefe00000, where a logical shift would give
    // 0x2fe00000.
    EXPECT_EQ((Vector3{0, 0, -1}).GetHashCode(), static_cast<int32_t>(0xbf800000u) >> 2); // arithmetic
    // A rectangle hashes x, width, y, height in that order.
    EXPECT_EQ((Rect{0, 0, 1, 0}).GetHashCode(), static_cast<int32_t>(static_cast<uint32_t>(one) << 2));
    EXPECT_EQ((Color{0, 0, 0, 1}).GetHashCode(), (Vector4{0, 0, 0, 1}).GetHashCode());
}

TEST_F(ValueTypesAndMathsTest, NormalisingAndAnglesUseTheLengthThreshold)
{
    // A length of 0.000001 counts as no direction and gives the zero vector, while 0.00002 is long
    // enough to scale to 1. The threshold lies between the two.
    ExpectVector(Vector3::NormalizeVector({1e-6f, 0, 0}), 0, 0, 0);
    ExpectVector(Vector3::NormalizeVector({2e-5f, 0, 0}), 1, 0, 0);
    Vector3 inPlace{0, 3, 4};
    inPlace.NormalizeInPlace();
    // The length is 5, so the result is 0, 3/5, 4/5; the small tolerance covers rounding in the
    // division.
    ExpectVector(inPlace, 0, 0.6f, 0.8f, 1e-7f);
    EXPECT_EQ((Vector2{1e-6f, 0}).GetNormalized().x, 0.0f);
    // Ray::Make normalises its direction under the same threshold, so a ray can end up with a zero
    // direction.
    ExpectVector(Ray::Make({1, 2, 3}, {0, 0, 0.000001f}).GetDirection(), 0, 0, 0);
    // Without a usable length there is no division: the angle is that of a cosine of 0, which is
    // 90 degrees, and not NaN.
    EXPECT_EQ(Vector3::AngleDegrees({0, 0, 0}, {0, 0, 0}), 90.0f);
    EXPECT_NEAR(Vector2::AngleDegrees({1, 0}, {0, 1}), 90.0f, 1e-4f);
    // The clamp keeps a dot product a rounding step above 1 from giving NaN.
    EXPECT_FALSE(std::isnan(Vector3::AngleDegrees({0.1f, 0.2f, 0.3f}, {0.1f, 0.2f, 0.3f})));
    EXPECT_NEAR(Vector3::AngleDegrees({1, 0, 0}, {-1, 0, 0}), 180.0f, 1e-3f);
}

TEST_F(ValueTypesAndMathsTest, IndexersRaiseOutsideTheirComponentsAndChangeNothing)
{
    Vector3 v{1, 2, 3};
    EXPECT_EQ(v.get_Item(2), 3.0f);
    const RaisedException get = CatchRaised([&] { v.get_Item(3); });
    EXPECT_EQ(get.className, "IndexOutOfRangeException");
    const RaisedException set = CatchRaised([&] { v.set_Item(3, 9.0f); });
    EXPECT_EQ(set.className, "IndexOutOfRangeException");
    // The refused write at index 3 must not have landed in a neighbouring component.
    ExpectVector(v, 1, 2, 3);
    Vector2 flat{1, 2};
    EXPECT_EQ(CatchRaised([&] { flat.get_Item(2); }).className, "IndexOutOfRangeException");
    // The lower end is checked as well as the upper, so a negative index must not read memory in
    // front of the record.
    EXPECT_EQ(CatchRaised([&] { flat.get_Item(-1); }).className, "IndexOutOfRangeException");
    Vector4 four{1, 2, 3, 4};
    four.set_Item(3, 5.0f);
    EXPECT_EQ(four.w, 5.0f);
    EXPECT_EQ(CatchRaised([&] { four.get_Item(-1); }).className, "IndexOutOfRangeException");
    // Columns run from 0 to 3, which makes 4 the first index refused.
    EXPECT_EQ(CatchRaised([] { Matrix4x4::GetIdentity().GetColumn(4); }).className, "IndexOutOfRangeException");
}

TEST_F(ValueTypesAndMathsTest, LerpAndStepTowardsStopAtTheirEnds)
{
    const Vector3 a{1, 2, 3}, b{5, 6, 7};
    // The factor is held to 0..1, so 1.5 gives b and -0.5 gives a. With 0.25 the x component is 1
    // + (5 - 1) * 0.25 = 2.
    ExpectVector(Vector3::LerpClamped(a, b, 1.5f), 5, 6, 7);
    ExpectVector(Vector3::LerpClamped(a, b, -0.5f), 1, 2, 3);
    ExpectVector(Vector3::LerpClamped(a, b, 0.25f), 2, 3, 4);
    struct Case
    {
        float maxDelta;
        Vector3 expected;
    };
    // The distance is 5, so a step of 2.5 covers half the way, (1.5, 2), and a step of -5 lands
    // one full distance behind the start, (-3, -4).
    const Vector3 from{0, 0, 0}, to{3, 4, 0};
    const Case cases[] = {
        {10.0f, to}, // further than the distance: exactly the target
        {kNaN, to},  // NaN steps arrive
        {2.5f, {1.5f, 2.0f, 0}},
        {-5.0f, {-3, -4, 0}}, // a negative step moves away
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.maxDelta);
        ExpectVector(Vector3::StepTowards(from, to, c.maxDelta), c.expected.x, c.expected.y, c.expected.z, 1e-6f);
    }
}

TEST_F(ValueTypesAndMathsTest, ColourConversions)
{
    // Channels are clamped first and the fraction is then dropped: 1.5 gives 255, -0.2 gives 0,
    // and 0.5 * 255 = 127.5 gives 127, where rounding to even would give 128. NaN becomes 0.
    const Color32 converted = Color::OperatorToColor32({1.5f, -0.2f, 0.5f, kNaN});
    EXPECT_EQ(converted.r, 255);
    EXPECT_EQ(converted.g, 0);
    EXPECT_EQ(converted.b, 127);
    EXPECT_EQ(converted.a, 0);
    const Color32 white = Color::OperatorToColor32({1, 1, 1, 1});
    // The bytes are promoted to int before they are added, so the sum reaches 1020 without
    // wrapping.
    EXPECT_EQ(white.r + white.g + white.b + white.a, 4 * 255);
    EXPECT_EQ(Color32::OperatorToColor({128, 255, 0, 1}).r, 0.501960814f);
    EXPECT_EQ(Color32::OperatorToColor({128, 255, 0, 1}).g, 1.0f);
    // Since the conversion back drops fractions, a product that fell just below its integer would
    // return one lower. All 256 byte values are tried, and ASSERT stops at the first that does not
    // survive.
    for (int32_t value = 0; value < 256; ++value)
    {
        const uint8_t byte = static_cast<uint8_t>(value);
        const Color32 back = Color::OperatorToColor32(Color32::OperatorToColor({byte, byte, byte, byte}));
        ASSERT_EQ(back.r, byte);
        ASSERT_EQ(back.a, byte);
    }
    const Color lerped = Color::LerpClamped({0, 0, 0, 0}, {1, 1, 1, 1}, 2.0f);
    EXPECT_EQ(lerped.a, 1.0f);
    // Scaling a colour scales its alpha too.
    EXPECT_EQ(Color::OperatorMultiply({1, 1, 1, 1}, 0.5f).a, 0.5f);
}

TEST_F(ValueTypesAndMathsTest, RectanglesContainAndOverlap)
{
    const Rect square{0, 0, 10, 10};
    struct Case
    {
        Rect rect;
        Vector2 point;
        bool inside;
    };
    // The minimum edges are inside and the maximum edges outside, so (0, 0) counts and x = 10 does
    // not. A negative width contains nothing: neither the middle of the span nor its starting edge
    // is inside.
    const Case contains[] = {
        {square, {0, 0}, true},           {square, {10, 5}, false},
        {square, {9.99f, 9.99f}, true},   {{0, 0, -10, 10}, {-5, 5}, false},
        {{0, 0, -10, 10}, {0, 5}, false},
    };
    for (const Case& c : contains)
    {
        SCOPED_TRACE(testing::Message() << c.rect.m_Width << " " << c.point.x << "," << c.point.y);
        EXPECT_EQ(c.rect.ContainsPoint(c.point), c.inside);
        // The three-component form ignores z, so a z of 99 must not change the answer.
        EXPECT_EQ(c.rect.ContainsPoint(Vector3{c.point.x, c.point.y, 99.0f}), c.inside);
    }
    // Sharing the edge x = 10 is not an overlap; starting at 9 gives one unit in common.
    EXPECT_FALSE(square.OverlapsRect({10, 0, 5, 5}));
    EXPECT_TRUE(square.OverlapsRect({9, 0, 5, 5}));
    // From x = -10 a width of -5 reaches back to -15. Ordering therefore moves the minimum to -15
    // and makes the width 5; the height is already positive, so y stays.
    const Rect inverted{-10, 0, -5, 5};
    const Rect ordered = Rect::OrderMinMax(inverted);
    EXPECT_EQ(ordered.m_XMin, -15.0f);
    EXPECT_EQ(ordered.m_Width, 5.0f);
    EXPECT_EQ(ordered.m_YMin, 0.0f);
    // The probe covers x from -12 to -11, within the -15 to -10 that the inverted rectangle spans.
    // It is found only when the last argument asks for the rectangles to be ordered first.
    const Rect probe{-12, 1, 1, 1};
    EXPECT_TRUE(probe.OverlapsRect(inverted, true));
    EXPECT_FALSE(probe.OverlapsRect(inverted, false));
    Rect moved = square;
    // Moving one edge keeps the opposite one in place, so the size changes: the width becomes 10 -
    // 4 = 6, and below the height becomes 3 - 0 = 3.
    moved.SetXMin(4.0f);
    EXPECT_EQ(moved.GetXMax(), 10.0f);
    EXPECT_EQ(moved.m_Width, 6.0f);
    moved.SetYMax(3.0f);
    EXPECT_EQ(moved.m_Height, 3.0f);
    EXPECT_EQ(square.GetCenter().x, 5.0f);
}

TEST_F(ValueTypesAndMathsTest, BoundsEncapsulateAndPlanesIntersectRays)
{
    // Make takes a centre and a full size, so this box runs from -1 to 1. Taking in x = 3
    // stretches that axis to -1..3: centre 1, extent 2, size 4.
    Bounds bounds = Bounds::Make({0, 0, 0}, {2, 2, 2});
    bounds.Encapsulate({3, 0, 0});
    ExpectVector(bounds.GetCenter(), 1, 0, 0);
    ExpectVector(bounds.GetExtents(), 2, 1, 1);
    ExpectVector(bounds.GetSize(), 4, 2, 2);
    // The sizes differ by about 0.000001 in z, which the operator tolerates and the exact Equals
    // below does not.
    EXPECT_TRUE(Bounds::OperatorEqual(bounds, Bounds::Make({1, 0, 0}, {4, 2, 2.000001f})));
    EXPECT_FALSE(bounds.Equals(Box(Bounds::Make({1, 0, 0}, {4, 2, 2.000001f}))));

    // The normal is scaled to unit length, and the distance is minus its dot product with the
    // point: -(1 * 5) = -5.
    const Plane plane = Plane::Make({0, 0, 2}, {0, 0, 5});
    ExpectVector(plane.m_Normal, 0, 0, 1);
    EXPECT_EQ(plane.m_Distance, -5.0f);
    struct Case
    {
        Vector3 direction;
        float enter;
        bool hit;
    };
    // From the origin the plane is 5 units along +z. Facing away gives the negative distance -5
    // and no hit, and a parallel ray gives 0 and no hit.
    const Case cases[] = {
        {{0, 0, 1}, 5.0f, true},
        {{0, 0, -1}, -5.0f, false},
        {{1, 0, 0}, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.direction.x << "," << c.direction.z);
        // The starting value 99 shows that the distance is written on a miss as well, so callers
        // have to go by the returned flag.
        float enter = 99.0f;
        EXPECT_EQ(plane.IntersectRay(Ray::Make({0, 0, 0}, c.direction), &enter), c.hit);
        EXPECT_EQ(enter, c.enter);
    }
    // The direction (0, 2, 0) is normalised, so a distance of 3 moves y by 3 and not by 6.
    ExpectVector(Ray::Make({1, 0, 0}, {0, 2, 0}).PointAtDistance(3.0f), 1, 3, 0);
    // The end is start plus length with wraparound: 2147483647 + 1 becomes the smallest int32_t.
    EXPECT_EQ((IntRange{2147483647, 1}).GetEnd(), std::numeric_limits<int32_t>::min());
}

TEST_F(ValueTypesAndMathsTest, RoundingClampingAndWrapping)
{
    struct RoundCase
    {
        float value;
        int32_t round, ceil, floor;
    };
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. 0.49999997 catches rounding
    // done by adding 0.5 and flooring, because that sum rounds up to 1.0 in float. Values beyond
    // int32_t stop at its limits, and NaN gives 0.
    const RoundCase rounding[] = {
        {2.5f, 2, 3, 2},
        {3.5f, 4, 4, 3},
        {-2.5f, -2, -2, -3},
        {-3.5f, -4, -3, -4},
        {0.49999997f, 0, 1, 0},
        {1.5f, 2, 2, 1},
        {-0.5f, 0, 0, -1},
        {3e9f, 2147483647, 2147483647, 2147483647},
        {-3e9f, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min(),
         std::numeric_limits<int32_t>::min()},
        {kNaN, 0, 0, 0},
    };
    for (const RoundCase& c : rounding)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Mathf::RoundToInteger(c.value), c.round);
        EXPECT_EQ(Mathf::CeilToInteger(c.value), c.ceil);
        EXPECT_EQ(Mathf::FloorToInteger(c.value), c.floor);
    }
    EXPECT_EQ(Mathf::RoundFloat(2.5f), 2.0f);
    EXPECT_EQ(Mathf::SignOf(0.0f), 1.0f);
    EXPECT_EQ(Mathf::SignOf(-0.0f), 1.0f);
    // NaN is not greater than or equal to zero, so it takes the negative branch, whereas both
    // zeros count as positive.
    EXPECT_EQ(Mathf::SignOf(kNaN), -1.0f);
    // With the bounds reversed the minimum is tested first: 5 is below 10 and gives 10, while 15
    // passes that test, exceeds the maximum 0 and gives 0.
    EXPECT_EQ(Mathf::ClampFloat(5, 10, 0), 10.0f);
    EXPECT_EQ(Mathf::ClampFloat(15, 10, 0), 0.0f);
    EXPECT_EQ(Mathf::ClampInt(-3, 0, 7), 0);
    // NaN is neither below 0 nor above 1, so clamping lets it through.
    EXPECT_TRUE(std::isnan(Mathf::ClampToUnit(kNaN)));
    // Equal ends leave no range to divide by, and the answer is 0 instead of NaN or infinity.
    EXPECT_EQ(Mathf::InverseLerpClamped(3, 3, 7), 0.0f);
    EXPECT_EQ(Mathf::InverseLerpClamped(0, 10, 15), 1.0f);
    EXPECT_EQ(Mathf::MinFloat(kNaN, 2.0f), 2.0f);
    // At the half-way point 0.5 * 0.5 * (3 - 2 * 0.5) = 0.5, so the result is 5.
    EXPECT_EQ(Mathf::SmoothStepClamped(0, 10, 0.5f), 5.0f);

    struct EqualCase
    {
        float a, b;
        bool equal;
    };
    // The tolerance grows with the operands: 0.5 is accepted at a million, but 0.001 is refused at
    // 1. Near zero a tiny fixed tolerance takes over, lying between 5e-38 and 1e-37.
    const EqualCase roughly[] = {
        {0, 1e-37f, false}, {0, 5e-38f, true}, {1000000, 1000000.5f, true}, {1, 1.001f, false}};
    for (const EqualCase& c : roughly)
        EXPECT_EQ(Mathf::RoughlyEqual(c.a, c.b), c.equal) << c.a << " " << c.b;

    struct AngleCase
    {
        float current, target, delta;
    };
    // The result lies above -180 and up to 180. 10 - 350 = -340 wraps to 20, and 540 wraps to 180,
    // which keeps its positive sign.
    const AngleCase angles[] = {{350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, 540, 180}};
    for (const AngleCase& c : angles)
        EXPECT_EQ(Mathf::SignedAngleDelta(c.current, c.target), c.delta) << c.current << " " << c.target;
    EXPECT_EQ(Mathf::RepeatInRange(-30, 360), 330.0f);
    // A zero length means a division by zero, and the NaN is passed on to the caller.
    EXPECT_TRUE(std::isnan(Mathf::RepeatInRange(5, 0)));
    EXPECT_EQ(Mathf::LogBase(1, 10), 0.0f);
    // The logarithm of 0.5 is negative, so a plain quotient of logarithms would be -0. EXPECT_EQ
    // cannot tell -0 from 0, hence the look at the sign bit.
    EXPECT_FALSE(std::signbit(Mathf::LogBase(1, 0.5f)));
}

TEST_F(ValueTypesAndMathsTest, DampingFollowsTheWorkedSteps)
{
    float velocity = 0.0f;
    float value = Mathf::DampTowards(0, 10, &velocity, 1, kInfinity, 0.1f);
    EXPECT_NEAR(value, 0.17263f, 5e-5f);
    EXPECT_NEAR(velocity, 3.27579f, 5e-5f);
    // The velocity carries the motion between calls, so the same variable has to be passed each
    // time. It is why the second step, about 0.44, is longer than the first, about 0.17.
    value = Mathf::DampTowards(value, 10, &velocity, 1, kInfinity, 0.1f);
    EXPECT_NEAR(value, 0.61056f, 5e-5f);
    value = Mathf::DampTowards(value, 10, &velocity, 1, kInfinity, 0.1f);
    EXPECT_NEAR(value, 1.21205f, 5e-5f);
    // Fifty seconds in steps of 0.1: the value may never fall back or pass the target, and has to
    // end within 0.001 of it.
    for (int32_t step = 0; step < 500; ++step)
    {
        const float next = Mathf::DampTowards(value, 10, &velocity, 1, kInfinity, 0.1f);
        ASSERT_GE(next, value);
        ASSERT_LE(next, 10.0f);
        value = next;
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);

    // An overshooting step lands exactly on the target and stops.
    velocity = 5.0f;
    // Only 0.01 is left, while a speed of 5 would carry the value about 0.5 in this step.
    EXPECT_EQ(Mathf::DampTowards(9.99f, 10, &velocity, 0.1f, kInfinity, 0.1f), 10.0f);
    EXPECT_EQ(velocity, 0.0f);

    // A paused frame (delta time 0) moves nothing and keeps the velocity, whichever side the
    // target is on; the next real frame continues from there.
    struct Paused
    {
        float current, target;
    };
    const Paused paused[] = {{0, 10}, {10, 0}, {4, 4}};
    for (const Paused& c : paused)
    {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target);
        velocity = 2.0f;
        EXPECT_EQ(Mathf::DampTowards(c.current, c.target, &velocity, 1, kInfinity, 0.0f), c.current);
        EXPECT_EQ(velocity, 2.0f);
        // The target is shifted by one so that the {4, 4} case has some way to go as well. Had the
        // paused call divided by its zero delta time, the stored velocity would spoil this step
        // with NaN.
        const float resumed = Mathf::DampTowards(c.current, c.target + 1.0f, &velocity, 1, kInfinity, 0.1f);
        EXPECT_FALSE(std::isnan(resumed));
        EXPECT_FALSE(std::isnan(velocity));
    }
    // The angle form takes the short way round.
    velocity = 0.0f;
    EXPECT_LT(Mathf::DampTowardsAngle(350, 10, &velocity, 1, kInfinity, 0.1f), 360.0f);
    // Going from 350 to 10 the short way is +20 degrees, so the velocity has to be positive; the
    // long way down would make it negative.
    EXPECT_GT(velocity, 0.0f);
}

TEST_F(ValueTypesAndMathsTest, QuaternionsThroughTheEngine)
{
    // Only x, y and z change sign and nothing is divided by the squared length, 30, so this is a
    // true inverse for unit quaternions only.
    const Quaternion inverse = Quaternion::InverseOf({1, 2, 3, 4});
    EXPECT_EQ(inverse.x, -1.0f);
    EXPECT_EQ(inverse.y, -2.0f);
    EXPECT_EQ(inverse.z, -3.0f);
    EXPECT_EQ(inverse.w, 4.0f);

    // A zero axis names no rotation and gives the identity, whatever the angle.
    const Quaternion none = Quaternion::FromAngleAxis(90, {0, 0, 0});
    EXPECT_TRUE(none.Equals(Box(Quaternion::Identity())));
    // The axis need not be unit length.
    const Quaternion quarter = Quaternion::FromAngleAxis(90, {0, 0, 2});
    // A quaternion holds half the angle: for 90 degrees z is sin 45 and w is cos 45, both
    // sqrt(0.5). Without normalising the axis z would be twice that.
    EXPECT_NEAR(quarter.z, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(quarter.w, std::sqrt(0.5f), 1e-6f);
    ExpectVector(Quaternion::OperatorMultiplyVector(quarter, {1, 0, 0}), 0, 1, 0, 1e-6f);
    // A non-unit quaternion scales as well.
    ExpectVector(Quaternion::OperatorMultiplyVector({0, 0, 0, 2}, {1, 0, 0}), 1, 0, 0);

    // Euler angles turn about z, then x, then y: the product qY qX qZ.
    const Quaternion composed =
        Quaternion::OperatorMultiply(Quaternion::OperatorMultiply(Quaternion::FromAngleAxis(60, {0, 1, 0}),
                                                                  Quaternion::FromAngleAxis(30, {1, 0, 0})),
                                     Quaternion::FromAngleAxis(45, {0, 0, 1}));
    const Quaternion fromEuler = Quaternion::FromEulerDegreesComponents(30, 60, 45);
    // A dot product near 1 means the same rotation with the same sign; the negated quaternion
    // would give -1 and fail.
    EXPECT_GT(Quaternion::DotProduct(composed, fromEuler), 0.999999f);
    ExpectVector(fromEuler.GetEulerDegrees(), 30, 60, 45, 1e-3f);

    ExpectVector(Quaternion::Identity().GetEulerDegrees(), 0, 0, 0);
    // A tiny negative angle is returned as it is, while -0.01 is wrapped to 359.99, so the cut-off
    // lies between the two.
    EXPECT_NEAR(Quaternion::FromEulerDegreesComponents(0, 0, -0.001f).GetEulerDegrees().z, -0.001f, 1e-5f);
    EXPECT_NEAR(Quaternion::FromEulerDegreesComponents(0, 0, -0.01f).GetEulerDegrees().z, 359.99f, 1e-3f);
    // A rotation too short to normalise reads as the identity.
    ExpectVector((Quaternion{0, 0, 1e-6f, 0}).GetEulerDegrees(), 0, 0, 0);
}

TEST_F(ValueTypesAndMathsTest, MatrixColumnsAndAffinePoints)
{
    ExpectVector(Matrix4x4::GetIdentity().TransformPointAffine({1, 2, 3}), 1, 2, 3);
    // The fourth column is the translation: x = 2 * 1 + 5 = 7, y = 1 + 6 = 7, z = 1 + 7 = 8. Its w
    // of 9 shows that the affine form neither uses nor divides by the bottom row.
    const Matrix4x4 moved = Matrix4x4::FromColumns({2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 9});
    ExpectVector(moved.TransformPointAffine({1, 1, 1}), 7, 7, 8);
    EXPECT_EQ(moved.GetColumn(3).w, 9.0f);
    EXPECT_TRUE(moved.Equals(Box(moved)));
    EXPECT_FALSE(moved.Equals(Box(Matrix4x4::GetIdentity())));
}
// A rect offset reads and writes its four integers in its record; one over a style's record uses
// that record and leaves it to the style when finalised (freeing it here would be a bad free).
TEST_F(ValueTypesAndMathsTest, RectOffsetsReadTheirRecord)
{
    RectOffset* owned = RectOffset::New();
    EXPECT_EQ(owned->m_SourceStyle, nullptr);
    // A new offset starts with a zeroed record.
    EXPECT_EQ(owned->get_left() + owned->get_right() + owned->get_top() + owned->get_bottom(), 0);
    owned->set_left(3);
    owned->set_right(4);
    owned->set_top(-2);
    owned->set_bottom(10);
    EXPECT_EQ(owned->get_horizontal(), 7);
    EXPECT_EQ(owned->get_vertical(), 8);
    RectOffset::Finalize(owned);
    // Finalising an owned offset clears its pointer, which the last check of this test relies on.
    EXPECT_EQ(owned->m_Ptr, nullptr);

    // The order in the record is left, right, top, bottom, so index 3 is read as bottom and index
    // 2 changes with top.
    int32_t styleRecord[4] = {1, 2, 3, 4};
    KestromObject* style = KestromAllocateObject(KestromCorlib().objectClass);
    RectOffset* borrowed = RectOffset::New(style, styleRecord);
    EXPECT_EQ(borrowed->get_bottom(), 4);
    borrowed->set_top(30);
    EXPECT_EQ(styleRecord[2], 30);
    RectOffset::Finalize(borrowed);
    // The borrowed pointer is left as it was, unlike the owned one, which is cleared.
    EXPECT_EQ(borrowed->m_Ptr, static_cast<void*>(styleRecord));

    // After finalising, the pointer is null, and an accessor must raise a managed exception
    // instead of reading through it.
    const RaisedException raised = CatchRaised([&] { owned->get_left(); });
    EXPECT_EQ(raised.className, "NullReferenceException");
    EXPECT_EQ(raised.message, "GetRef");
}
} // namespace
