// The vector value types' operations and records. The arithmetic order below is part of the
// behaviour: scripts compare results bit for bit across runs.
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"

#include <cmath>
#include <cstring>

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromFormatting.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine
{
namespace
{
// The squared distance below which the equality operators call two vectors equal (1e-10).
const float kEqualityThreshold = 9.99999944e-11f;
// The length above which a vector is divided by it when normalised (1e-5).
const float kNormalizeThreshold = 9.99999975e-06f;
const float kRadiansToDegrees = 57.29578f;

// Any comparison with NaN is false, so b is returned when either argument is NaN: a NaN in a is
// dropped and one in b is kept. The order of the arguments therefore matters.
float MinOf(float a, float b)
{
    return a < b ? a : b;
}

// Also falls back to b when the comparison is false, which covers equal values and NaN on either
// side.
float MaxOf(float a, float b)
{
    return a > b ? a : b;
}

// Expects min <= max. A NaN value fails both comparisons and comes back as NaN.
float ClampOf(float value, float min, float max)
{
    return value < min ? min : (value > max ? max : value);
}

// Keeps the interpolation factor between 0 and 1: -0.5 gives 0, 1.5 gives 1 and 0.25 is unchanged.
// NaN passes through.
float ClampToUnitRange(float t)
{
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

// Marked noreturn so that the get_Item switches can end in a default case without returning a
// value.
[[noreturn]] void RaiseBadIndex(const char* message)
{
    KestromThrowCorlib("IndexOutOfRangeException", message);
}
} // namespace

// The hash of a float is its bit pattern, not its rounded value: 1.0f gives 0x3F800000.
int32_t FloatHash(float value)
{
    int32_t bits;
    // Copying the bytes avoids reading a float through an int pointer, which the aliasing rules
    // forbid.
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Unlike ==, this treats two NaNs as equal, so a vector holding NaN still equals a boxed copy of
// itself. There is no tolerance.
bool FloatEquals(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

int32_t HashOfComponents(float x, float y, float z)
{
    // The shift is done unsigned because the bits of a negative float form a negative int, and
    // left-shifting that as signed was undefined before C++20.
    const uint32_t shiftedY = static_cast<uint32_t>(FloatHash(y)) << 2;
    // Shifting y and z differently makes the order of components count. For (1, 1, 1): 0x3F800000
    // ^ 0xFE000000 ^ 0x0FE00000 = 0xCE600000.
    return FloatHash(x) ^ static_cast<int32_t>(shiftedY) ^ (FloatHash(z) >> 2);
}

int32_t HashOfComponents(float x, float y, float z, float w)
{
    // Extends the three-component hash; w is shifted by one, so it mixes in differently from x, y
    // and z.
    return HashOfComponents(x, y, z) ^ (FloatHash(w) >> 1);
}

// Reads count consecutive floats starting at values; the format's placeholders must stay below
// count.
KestromString* FormatBoxedFloats(const char* format, const float* values, int32_t count)
{
    auto* arguments = KestromAllocateArray(KestromArrayClass(KestromCorlib().objectClass, 1), count);
    for (int32_t i = 0; i < count; ++i)
    {
        // Composite formatting takes an array of objects, so each float gets a box of its own.
        KestromObject* boxed = KestromAllocateObject(KestromCorlib().singleClass);
        *static_cast<float*>(RuntimeObjectUnbox(boxed)) = values[i];
        reinterpret_cast<KestromObject**>(arguments->elements)[i] = boxed;
    }
    return KestromFormatComposite(KestromStringFromUTF8(format), arguments);
}

// The class must match exactly: nothing is converted, so a boxed Vector3 is no match for Vector2.
// The result points into the boxed object, not at a copy, and is valid only as long as that object
// is.
const void* UnboxedIfExactly(KestromObject* object, KestromClass* klass)
{
    if (object == nullptr || object->klass != klass)
        return nullptr;
    return RuntimeObjectUnbox(object);
}

// Vector2

float Vector2::get_Item(int32_t index) const
{
    // Valid indices are 0 and 1; anything else, negatives included, raises
    // IndexOutOfRangeException.
    switch (index)
    {
    case 0:
        return x;
    case 1:
        return y;
    default:
        RaiseBadIndex("Invalid Vector2 index!");
    }
}

void Vector2::set_Item(int32_t index, float value)
{
    switch (index)
    {
    case 0:
        x = value;
        break;
    case 1:
        y = value;
        break;
    // Raised before anything is written, so the vector keeps its old values.
    default:
        RaiseBadIndex("Invalid Vector2 index!");
    }
}

void Vector2::SetComponents(float newX, float newY)
{
    x = newX;
    y = newY;
}

Vector2 Vector2::GetZero()
{
    return {0.0f, 0.0f};
}

Vector2 Vector2::GetOne()
{
    return {1.0f, 1.0f};
}

Vector2 Vector2::GetUp()
{
    return {0.0f, 1.0f};
}

Vector2 Vector2::GetRight()
{
    return {1.0f, 0.0f};
}

Vector2 Vector2::OperatorAdd(Vector2 a, Vector2 b)
{
    return {a.x + b.x, a.y + b.y};
}

Vector2 Vector2::OperatorSubtract(Vector2 a, Vector2 b)
{
    return {a.x - b.x, a.y - b.y};
}

Vector2 Vector2::OperatorNegate(Vector2 a)
{
    return {-a.x, -a.y};
}

Vector2 Vector2::OperatorMultiply(Vector2 a, float f)
{
    return {a.x * f, a.y * f};
}

Vector2 Vector2::OperatorMultiplyScalarFirst(float f, Vector2 a)
{
    // Multiplies in the same operand order as OperatorMultiply, so f * a and a * f go through
    // identical arithmetic.
    return {a.x * f, a.y * f};
}

Vector2 Vector2::OperatorDivide(Vector2 a, float f)
{
    // Division by zero does not raise: a nonzero component becomes infinite and a zero one becomes
    // NaN.
    return {a.x / f, a.y / f};
}

bool Vector2::OperatorEqual(Vector2 a, Vector2 b)
{
    // Compares by squared distance, avoiding a square root. Vectors 0.000005 apart (2.5e-11
    // squared) are equal, those 0.00002 apart (4e-10) are not. With a NaN component the comparison
    // is false, so the vectors are unequal.
    return OperatorSubtract(a, b).GetSqrMagnitude() < kEqualityThreshold;
}

bool Vector2::OperatorNotEqual(Vector2 a, Vector2 b)
{
    // Defined as the exact negation, so a vector holding NaN is unequal even to itself.
    return !OperatorEqual(a, b);
}

Vector2 Vector2::OperatorFromVector3(Vector3 v)
{
    // Drops z, so converting to Vector2 and back gives a vector whose z is 0.
    return {v.x, v.y};
}

Vector3 Vector2::OperatorToVector3(Vector2 v)
{
    return {v.x, v.y, 0.0f};
}

bool Vector2::Equals(KestromObject* other) const
{
    // Null or an object of any other class leaves a null pointer here, and the comparison below
    // then gives false.
    const auto* o = static_cast<const Vector2*>(UnboxedIfExactly(other, ManagedClass()));
    // Exact per component, so two vectors that OperatorEqual accepts as close enough can still
    // differ here.
    return o != nullptr && FloatEquals(x, o->x) && FloatEquals(y, o->y);
}

int32_t Vector2::GetHashCode() const
{
    // Combines x and y in the same way as HashOfComponents, without a z term.
    return FloatHash(x) ^ static_cast<int32_t>(static_cast<uint32_t>(FloatHash(y)) << 2);
}

KestromString* Vector2::ToString() const
{
    // Passes the address of x and reads y as the next float, so the two fields must stay adjacent
    // and in this order.
    return FormatBoxedFloats("({0:F1}, {1:F1})", &x, 2);
}

float Vector2::DotProduct(Vector2 a, Vector2 b)
{
    return a.x * b.x + a.y * b.y;
}

float Vector2::GetMagnitude() const
{
    // For (3, 4) the squared length is 25 and the result 5.
    return std::sqrt(GetSqrMagnitude());
}

float Vector2::GetSqrMagnitude() const
{
    return x * x + y * y;
}

// Forwards to GetSqrMagnitude so that the two registered names give identical results.
float Vector2::ComputeSqrMagnitude() const
{
    return GetSqrMagnitude();
}

// The normalised vector is complete before it is assigned, so both components are divided by the
// original length.
void Vector2::NormalizeInPlace()
{
    *this = GetNormalized();
}

Vector2 Vector2::GetNormalized() const
{
    const float m = GetMagnitude();
    // A very short vector has no dependable direction and becomes zero: (3, 4) gives (0.6, 0.8),
    // but a length of 0.000005 gives (0, 0). A NaN length also fails this test and gives zero.
    if (m > kNormalizeThreshold)
        return OperatorDivide(*this, m);
    return GetZero();
}

float Vector2::Distance(Vector2 a, Vector2 b)
{
    return OperatorSubtract(a, b).GetMagnitude();
}

float Vector2::AngleDegrees(Vector2 from, Vector2 to)
{
    // A zero-length input normalises to zero, which makes the dot product 0 and the angle 90
    // degrees.
    const float dot = DotProduct(from.GetNormalized(), to.GetNormalized());
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos would
    // return NaN; the clamp prevents that. The angle has no sign and lies between 0 and 180.
    return std::acos(ClampOf(dot, -1.0f, 1.0f)) * kRadiansToDegrees;
}

Vector2 Vector2::LerpClamped(Vector2 a, Vector2 b, float t)
{
    t = ClampToUnitRange(t);
    // With a.x = 2, b.x = 10 and t = 0.25 this gives 2 + 8 * 0.25 = 4. At t = 1 rounding in b - a
    // can leave the result slightly off b.
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

Vector2 Vector2::ScaleComponents(Vector2 a, Vector2 b)
{
    return {a.x * b.x, a.y * b.y};
}

// Changes the vector itself, whereas ScaleComponents returns a new one.
void Vector2::ScaleBy(Vector2 scale)
{
    x *= scale.x;
    y *= scale.y;
}

// Vector3

float Vector3::get_Item(int32_t index) const
{
    // Accepts 0 to 2; other indices raise.
    switch (index)
    {
    case 0:
        return x;
    case 1:
        return y;
    case 2:
        return z;
    default:
        RaiseBadIndex("Invalid Vector3 index!");
    }
}

void Vector3::set_Item(int32_t index, float value)
{
    switch (index)
    {
    case 0:
        x = value;
        break;
    case 1:
        y = value;
        break;
    case 2:
        z = value;
        break;
    default:
        RaiseBadIndex("Invalid Vector3 index!");
    }
}

Vector3 Vector3::GetZero()
{
    return {0.0f, 0.0f, 0.0f};
}

Vector3 Vector3::GetOne()
{
    return {1.0f, 1.0f, 1.0f};
}

Vector3 Vector3::GetUp()
{
    return {0.0f, 1.0f, 0.0f};
}

Vector3 Vector3::GetDown()
{
    return {0.0f, -1.0f, 0.0f};
}

Vector3 Vector3::GetLeft()
{
    return {-1.0f, 0.0f, 0.0f};
}

Vector3 Vector3::GetRight()
{
    return {1.0f, 0.0f, 0.0f};
}

// Forward is +z, right is +x and up is +y; GetBack, GetLeft and GetDown are their negatives.
Vector3 Vector3::GetForward()
{
    return {0.0f, 0.0f, 1.0f};
}

Vector3 Vector3::GetBack()
{
    return {0.0f, 0.0f, -1.0f};
}

Vector3 Vector3::OperatorAdd(Vector3 a, Vector3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Vector3 Vector3::OperatorSubtract(Vector3 a, Vector3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vector3 Vector3::OperatorNegate(Vector3 a)
{
    return {-a.x, -a.y, -a.z};
}

Vector3 Vector3::OperatorMultiply(Vector3 a, float f)
{
    return {a.x * f, a.y * f, a.z * f};
}

Vector3 Vector3::OperatorMultiplyScalarFirst(float f, Vector3 a)
{
    return {a.x * f, a.y * f, a.z * f};
}

Vector3 Vector3::OperatorDivide(Vector3 a, float f)
{
    return {a.x / f, a.y / f, a.z / f};
}

bool Vector3::OperatorEqual(Vector3 a, Vector3 b)
{
    // Closeness does not carry over: points at 0, 0.000008 and 0.000016 on one axis are equal to
    // their neighbours (6.4e-11 squared), yet the first and last are not (2.56e-10).
    return SqrMagnitudeOf(OperatorSubtract(a, b)) < kEqualityThreshold;
}

bool Vector3::OperatorNotEqual(Vector3 a, Vector3 b)
{
    return !OperatorEqual(a, b);
}

bool Vector3::Equals(KestromObject* other) const
{
    const auto* o = static_cast<const Vector3*>(UnboxedIfExactly(other, ManagedClass()));
    // Exact comparison with NaN equal to NaN, the opposite of OperatorEqual on both counts.
    return o != nullptr && FloatEquals(x, o->x) && FloatEquals(y, o->y) && FloatEquals(z, o->z);
}

int32_t Vector3::GetHashCode() const
{
    return HashOfComponents(x, y, z);
}

KestromString* Vector3::ToString() const
{
    // Reads three floats starting at x, so x, y and z must stay adjacent and in order.
    return FormatBoxedFloats("({0:F1}, {1:F1}, {2:F1})", &x, 3);
}

float Vector3::DotProduct(Vector3 a, Vector3 b)
{
    // Float addition is not associative, so the grouping is fixed. With products 1e8, -1e8 and 1
    // this gives 1; adding the last two first would lose the 1 and give 0.
    return (a.x * b.x + a.y * b.y) + a.z * b.z;
}

float Vector3::GetMagnitude() const
{
    return std::sqrt(GetSqrMagnitude());
}

float Vector3::GetSqrMagnitude() const
{
    // Grouped like DotProduct, so the squared length goes through the same steps as the vector's
    // dot product with itself.
    return (x * x + y * y) + z * z;
}

float Vector3::MagnitudeOf(Vector3 v)
{
    return v.GetMagnitude();
}

float Vector3::SqrMagnitudeOf(Vector3 v)
{
    return v.GetSqrMagnitude();
}

void Vector3::NormalizeInPlace()
{
    *this = NormalizeVector(*this);
}

Vector3 Vector3::GetNormalized() const
{
    return NormalizeVector(*this);
}

// NormalizeInPlace, GetNormalized and AngleDegrees all go through this method, so they share one
// threshold and one rounding.
Vector3 Vector3::NormalizeVector(Vector3 v)
{
    const float m = v.GetMagnitude();
    // Lengths of 0.00001 or less, and a NaN length, give the zero vector instead of a division by
    // a tiny or invalid number.
    if (m > kNormalizeThreshold)
        return OperatorDivide(v, m);
    return GetZero();
}

float Vector3::Distance(Vector3 a, Vector3 b)
{
    return OperatorSubtract(a, b).GetMagnitude();
}

float Vector3::AngleDegrees(Vector3 from, Vector3 to)
{
    const float dot = DotProduct(NormalizeVector(from), NormalizeVector(to));
    // The clamp keeps acos within its domain when parallel vectors give a dot product just above
    // 1.
    return std::acos(ClampOf(dot, -1.0f, 1.0f)) * kRadiansToDegrees;
}

Vector3 Vector3::LerpClamped(Vector3 a, Vector3 b, float t)
{
    // Clamped, so the result does not run past either end; a NaN factor still gives NaN
    // components.
    t = ClampToUnitRange(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 Vector3::ScaleComponents(Vector3 a, Vector3 b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

// Right crossed with up gives forward: (1, 0, 0) and (0, 1, 0) produce (0, 0, 1). Swapping the
// arguments flips the sign.
Vector3 Vector3::CrossProduct(Vector3 a, Vector3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector3 Vector3::ComponentMin(Vector3 a, Vector3 b)
{
    // Works per axis, so the result can mix both inputs: (1, 5, 0) and (3, 2, 0) give (1, 2, 0).
    // Where either component is NaN, the one from b is taken.
    return {MinOf(a.x, b.x), MinOf(a.y, b.y), MinOf(a.z, b.z)};
}

Vector3 Vector3::ComponentMax(Vector3 a, Vector3 b)
{
    return {MaxOf(a.x, b.x), MaxOf(a.y, b.y), MaxOf(a.z, b.z)};
}

// Moves at most maxDistanceDelta along the straight line and lands exactly on the target once it
// is within reach. A negative step moves away from the target.
Vector3 Vector3::StepTowards(Vector3 current, Vector3 target, float maxDistanceDelta)
{
    const Vector3 d = OperatorSubtract(target, current);
    const float m = d.GetMagnitude();
    // The smallest positive float, so a length below it is zero.
    const float kSmallest = 1.401298e-45f;
    // The zero test matters when the step is negative: the first comparison then fails and the
    // division below would be 0 / 0. NaN needs its own tests because it fails both comparisons.
    if (m <= maxDistanceDelta || m < kSmallest || std::isnan(m) || std::isnan(maxDistanceDelta))
        return target;
    // Divides by the length first and then multiplies by the step. From the origin towards (3, 4,
    // 0) with a step of 2: the length is 5 and the result (1.2, 1.6, 0).
    return {current.x + d.x / m * maxDistanceDelta, current.y + d.y / m * maxDistanceDelta,
            current.z + d.z / m * maxDistanceDelta};
}

// Vector4

float Vector4::get_Item(int32_t index) const
{
    switch (index)
    {
    case 0:
        return x;
    case 1:
        return y;
    case 2:
        return z;
    case 3:
        return w;
    default:
        RaiseBadIndex("Invalid Vector4 index!");
    }
}

void Vector4::set_Item(int32_t index, float value)
{
    // Indices 0 to 3 map to x, y, z and w; any other raises and leaves the vector unchanged.
    switch (index)
    {
    case 0:
        x = value;
        break;
    case 1:
        y = value;
        break;
    case 2:
        z = value;
        break;
    case 3:
        w = value;
        break;
    default:
        RaiseBadIndex("Invalid Vector4 index!");
    }
}

Vector4 Vector4::GetZero()
{
    return {0.0f, 0.0f, 0.0f, 0.0f};
}

Vector4 Vector4::OperatorSubtract(Vector4 a, Vector4 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}

Vector4 Vector4::OperatorDivide(Vector4 a, float f)
{
    return {a.x / f, a.y / f, a.z / f, a.w / f};
}

bool Vector4::OperatorEqual(Vector4 a, Vector4 b)
{
    // All four components count towards the distance, so a difference in w alone can make two
    // vectors unequal.
    return SqrMagnitudeOf(OperatorSubtract(a, b)) < kEqualityThreshold;
}

bool Vector4::Equals(KestromObject* other) const
{
    // Gives null unless the object is a boxed Vector4, so the field reads below are reached only
    // for the right layout.
    const auto* o = static_cast<const Vector4*>(UnboxedIfExactly(other, ManagedClass()));
    return o != nullptr && FloatEquals(x, o->x) && FloatEquals(y, o->y) && FloatEquals(z, o->z) && FloatEquals(w, o->w);
}

int32_t Vector4::GetHashCode() const
{
    return HashOfComponents(x, y, z, w);
}

KestromString* Vector4::ToString() const
{
    // Reads four consecutive floats from x, so the field order decides what is printed.
    return FormatBoxedFloats("({0:F1}, {1:F1}, {2:F1}, {3:F1})", &x, 4);
}

float Vector4::DotProduct(Vector4 a, Vector4 b)
{
    // Summed strictly from left to right; regrouping, for instance into two pairs, could change
    // the last bits.
    return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w;
}

float Vector4::GetSqrMagnitude() const
{
    // Uses the grouping of DotProduct, with w added last.
    return ((x * x + y * y) + z * z) + w * w;
}

float Vector4::SqrMagnitudeOf(Vector4 v)
{
    return v.GetSqrMagnitude();
}

// Records

KestromClass* Vector2::ManagedClass()
{
    // Built on the first call and reused afterwards. Equals compares an object's class pointer
    // with this record, so there has to be just one per type. A method is registered under the
    // string given, not its C++ name, so renaming the function leaves the registered name as it
    // was.
    static KestromClass* s_Class = ManagedClassDefinition<Vector2>(CoreModuleImage(), "OrvixEngine", "Vector2", nullptr,
                                                                   kKestromClassValueType, 0x102109)
                                       .Field<&Vector2::x>("x")
                                       .Field<&Vector2::y>("y")
                                       .Method<&Vector2::get_Item>("get_Item")
                                       .Method<&Vector2::set_Item>("set_Item")
                                       .Method<&Vector2::SetComponents>("SetComponents")
                                       .Method<&Vector2::GetZero>("GetZero")
                                       .Method<&Vector2::GetOne>("GetOne")
                                       .Method<&Vector2::GetUp>("GetUp")
                                       .Method<&Vector2::GetRight>("GetRight")
                                       .Method<&Vector2::OperatorAdd>("OperatorAdd")
                                       .Method<&Vector2::OperatorSubtract>("OperatorSubtract")
                                       .Method<&Vector2::OperatorNegate>("OperatorNegate")
                                       .Method<&Vector2::OperatorMultiply>("OperatorMultiply")
                                       .Method<&Vector2::OperatorMultiplyScalarFirst>("OperatorMultiplyScalarFirst")
                                       .Method<&Vector2::OperatorDivide>("OperatorDivide")
                                       .Method<&Vector2::OperatorEqual>("OperatorEqual")
                                       .Method<&Vector2::OperatorNotEqual>("OperatorNotEqual")
                                       .Method<&Vector2::OperatorFromVector3>("OperatorFromVector3")
                                       .Method<&Vector2::OperatorToVector3>("OperatorToVector3")
                                       .Method<&Vector2::Equals>("Equals")
                                       .Method<&Vector2::GetHashCode>("GetHashCode")
                                       .Method<&Vector2::ToString>("ToString")
                                       .Method<&Vector2::DotProduct>("DotProduct")
                                       .Method<&Vector2::GetMagnitude>("GetMagnitude")
                                       .Method<&Vector2::GetSqrMagnitude>("GetSqrMagnitude")
                                       .Method<&Vector2::ComputeSqrMagnitude>("ComputeSqrMagnitude")
                                       .Method<&Vector2::NormalizeInPlace>("NormalizeInPlace")
                                       .Method<&Vector2::GetNormalized>("GetNormalized")
                                       .Method<&Vector2::Distance>("Distance")
                                       .Method<&Vector2::AngleDegrees>("AngleDegrees")
                                       .Method<&Vector2::LerpClamped>("LerpClamped")
                                       .Method<&Vector2::ScaleComponents>("ScaleComponents")
                                       .Method<&Vector2::ScaleBy>("ScaleBy")
                                       .Done();
    return s_Class;
}

KestromClass* Vector3::ManagedClass()
{
    // The overloaded length and normalise helpers are registered in both their instance and static
    // forms, each under its own name.
    static KestromClass* s_Class = ManagedClassDefinition<Vector3>(CoreModuleImage(), "OrvixEngine", "Vector3", nullptr,
                                                                   kKestromClassValueType, 0x102109)
                                       .Field<&Vector3::x>("x")
                                       .Field<&Vector3::y>("y")
                                       .Field<&Vector3::z>("z")
                                       .Method<&Vector3::get_Item>("get_Item")
                                       .Method<&Vector3::set_Item>("set_Item")
                                       .Method<&Vector3::GetZero>("GetZero")
                                       .Method<&Vector3::GetOne>("GetOne")
                                       .Method<&Vector3::GetUp>("GetUp")
                                       .Method<&Vector3::GetDown>("GetDown")
                                       .Method<&Vector3::GetLeft>("GetLeft")
                                       .Method<&Vector3::GetRight>("GetRight")
                                       .Method<&Vector3::GetForward>("GetForward")
                                       .Method<&Vector3::GetBack>("GetBack")
                                       .Method<&Vector3::OperatorAdd>("OperatorAdd")
                                       .Method<&Vector3::OperatorSubtract>("OperatorSubtract")
                                       .Method<&Vector3::OperatorNegate>("OperatorNegate")
                                       .Method<&Vector3::OperatorMultiply>("OperatorMultiply")
                                       .Method<&Vector3::OperatorMultiplyScalarFirst>("OperatorMultiplyScalarFirst")
                                       .Method<&Vector3::OperatorDivide>("OperatorDivide")
                                       .Method<&Vector3::OperatorEqual>("OperatorEqual")
                                       .Method<&Vector3::OperatorNotEqual>("OperatorNotEqual")
                                       .Method<&Vector3::Equals>("Equals")
                                       .Method<&Vector3::GetHashCode>("GetHashCode")
                                       .Method<&Vector3::ToString>("ToString")
                                       .Method<&Vector3::DotProduct>("DotProduct")
                                       .Method<&Vector3::GetMagnitude>("GetMagnitude")
                                       .Method<&Vector3::GetSqrMagnitude>("GetSqrMagnitude")
                                       .Method<&Vector3::MagnitudeOf>("MagnitudeOf")
                                       .Method<&Vector3::SqrMagnitudeOf>("SqrMagnitudeOf")
                                       .Method<&Vector3::NormalizeInPlace>("NormalizeInPlace")
                                       .Method<&Vector3::GetNormalized>("GetNormalized")
                                       .Method<&Vector3::NormalizeVector>("NormalizeVector")
                                       .Method<&Vector3::Distance>("Distance")
                                       .Method<&Vector3::AngleDegrees>("AngleDegrees")
                                       .Method<&Vector3::LerpClamped>("LerpClamped")
                                       .Method<&Vector3::ScaleComponents>("ScaleComponents")
                                       .Method<&Vector3::CrossProduct>("CrossProduct")
                                       .Method<&Vector3::ComponentMin>("ComponentMin")
                                       .Method<&Vector3::ComponentMax>("ComponentMax")
                                       .Method<&Vector3::StepTowards>("StepTowards")
                                       .Done();
    return s_Class;
}

KestromClass* Vector4::ManagedClass()
{
    // Registers a smaller set than the other two vectors; a method added to the struct stays
    // unknown to the record until it is listed here.
    static KestromClass* s_Class = ManagedClassDefinition<Vector4>(CoreModuleImage(), "OrvixEngine", "Vector4", nullptr,
                                                                   kKestromClassValueType, 0x102109)
                                       .Field<&Vector4::x>("x")
                                       .Field<&Vector4::y>("y")
                                       .Field<&Vector4::z>("z")
                                       .Field<&Vector4::w>("w")
                                       .Method<&Vector4::get_Item>("get_Item")
                                       .Method<&Vector4::set_Item>("set_Item")
                                       .Method<&Vector4::GetZero>("GetZero")
                                       .Method<&Vector4::OperatorSubtract>("OperatorSubtract")
                                       .Method<&Vector4::OperatorDivide>("OperatorDivide")
                                       .Method<&Vector4::OperatorEqual>("OperatorEqual")
                                       .Method<&Vector4::Equals>("Equals")
                                       .Method<&Vector4::GetHashCode>("GetHashCode")
                                       .Method<&Vector4::ToString>("ToString")
                                       .Method<&Vector4::DotProduct>("DotProduct")
                                       .Method<&Vector4::GetSqrMagnitude>("GetSqrMagnitude")
                                       .Method<&Vector4::SqrMagnitudeOf>("SqrMagnitudeOf")
                                       .Done();
    return s_Class;
}

namespace
{
// Builds all three records together; a ManagedClass call that comes earlier simply builds its own,
// and this then finds it done.
const KestromImageRegistrar s_VectorRegistrar(
    []
    {
        Vector2::ManagedClass();
        Vector3::ManagedClass();
        Vector4::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
