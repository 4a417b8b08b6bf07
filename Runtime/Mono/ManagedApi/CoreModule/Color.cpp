// The small value types' operations and records; float operations in the order results are
// compared in (Rect's xMax adds x to the width, a lerp is a + (b - a) x t).
#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromFormatting.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine
{
namespace
{
// Implements the arithmetic, comparison, hashing and text of the small value types, and describes
// them to the managed runtime. Most operations return new values, while setters such as SetMinMax
// and SetXMin change the object in place. Bounds is kept as centre and half size and Rect as
// corner and size, so their other edges are computed on demand. Equals first unboxes its argument
// and compares through FloatEquals, whereas the equality operators use their own comparisons. The
// text functions hand values to the runtime's composite formatter, some by reading neighbouring
// float fields as one array.
uint8_t ToByte(float value)
{
    // Written as a negated test so that NaN gives 0 together with the negative values, since any
    // comparison with NaN is false. Converting either directly to an unsigned byte would not be
    // well defined.
    if (!(value >= 0.0f))
        return 0;
    // The upper limit keeps the product within 255, and the cast drops the fraction: 0.5 becomes
    // 127.5 and then 127, and only inputs that reach 1 (up to rounding) give 255.
    return static_cast<uint8_t>(Mathf::MinFloat(value, 1.0f) * 255.0f);
}

// Two vectors' own texts through a fixed format ("{0}" and "{1}").
KestromString* FormatVectors(const char* format, const Vector3& first, const Vector3& second)
{
    // The formatter takes its arguments as an object array, where slot 0 fills {0} and slot 1
    // fills {1}.
    auto* arguments = KestromAllocateArray(KestromArrayClass(KestromCorlib().objectClass, 1), 2);
    reinterpret_cast<KestromObject**>(arguments->elements)[0] = reinterpret_cast<KestromObject*>(first.ToString());
    reinterpret_cast<KestromObject**>(arguments->elements)[1] = reinterpret_cast<KestromObject*>(second.ToString());
    return KestromFormatComposite(KestromStringFromUTF8(format), arguments);
}

// Used by Bounds::Equals, so that boxed comparison treats a vector's components like the other
// Equals functions here do.
bool VectorEquals(const Vector3& a, const Vector3& b)
{
    return FloatEquals(a.x, b.x) && FloatEquals(a.y, b.y) && FloatEquals(a.z, b.z);
}
} // namespace

// Color

Color Color::GetWhite()
{
    return {1.0f, 1.0f, 1.0f, 1.0f};
}

// Opaque, with alpha 1. GetClear has the same red, green and blue and differs only in its alpha of
// 0.
Color Color::GetBlack()
{
    return {0.0f, 0.0f, 0.0f, 1.0f};
}

Color Color::GetCyan()
{
    return {0.0f, 1.0f, 1.0f, 1.0f};
}

Color Color::GetClear()
{
    return {0.0f, 0.0f, 0.0f, 0.0f};
}

// Alpha is scaled along with the colour, so white times 0.5 is half transparent as well as grey.
// Results above 1 are kept and are limited only on conversion to Color32.
Color Color::OperatorMultiply(Color c, float f)
{
    return {c.r * f, c.g * f, c.b * f, c.a * f};
}

Color Color::LerpClamped(Color from, Color to, float t)
{
    // Limiting t first keeps the result between the two colours. With t = 0.25, a channel going
    // from 1 to 0 becomes 1 + (0 - 1) x 0.25 = 0.75, and alpha is blended in the same way.
    t = Mathf::ClampToUnit(t);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

Vector4 Color::OperatorToVector4(Color c)
{
    return {c.r, c.g, c.b, c.a};
}

// Leaves the decision to Vector4's equality operator, while Equals below tests the channels with
// FloatEquals. The two are separate rules, so a change to one does not carry over to the other.
bool Color::OperatorEqual(Color lhs, Color rhs)
{
    return Vector4::OperatorEqual(OperatorToVector4(lhs), OperatorToVector4(rhs));
}

// Channels below 0 or above 1 are limited by ToByte, so this conversion loses both range and
// fraction.
Color32 Color::OperatorToColor32(Color c)
{
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// Uses the hash of the equivalent Vector4, so a colour and its converted vector hash alike.
int32_t Color::GetHashCode() const
{
    return OperatorToVector4(*this).GetHashCode();
}

bool Color::Equals(KestromObject* other) const
{
    // The result is null when the object is not a boxed Color, which is why the null test has to
    // come before the channels are read.
    const auto* o = static_cast<const Color*>(UnboxedIfExactly(other, ManagedClass()));
    return o != nullptr && FloatEquals(r, o->r) && FloatEquals(g, o->g) && FloatEquals(b, o->b) && FloatEquals(a, o->a);
}

KestromString* Color::ToString() const
{
    // Passes the address of r and a count of 4, so r, g, b and a must stay adjacent floats in this
    // order. White prints as RGBA(1.000, 1.000, 1.000, 1.000).
    return FormatBoxedFloats("RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})", &r, 4);
}

// Color32

Color Color32::OperatorToColor(Color32 c)
{
    // Dividing by a float keeps the fraction, where an integer division would give 0 for anything
    // below 255. A byte of 51 becomes 0.2.
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

KestromString* Color32::ToString() const
{
    // The channels are bytes, so the float helper that Color uses does not fit and the argument
    // array is built by hand.
    auto* arguments = KestromAllocateArray(KestromArrayClass(KestromCorlib().objectClass, 1), 4);
    // The order here decides which channel lands in {0} to {3}. Opaque red prints as RGBA(255, 0,
    // 0, 255).
    const uint8_t bytes[4] = {r, g, b, a};
    for (int32_t i = 0; i < 4; ++i)
    {
        // The formatter needs objects, so each byte gets a box of its own, and the value is
        // written into the box before it is stored in the array.
        KestromObject* boxed = KestromAllocateObject(KestromCorlib().byteClass);
        *static_cast<uint8_t*>(RuntimeObjectUnbox(boxed)) = bytes[i];
        reinterpret_cast<KestromObject**>(arguments->elements)[i] = boxed;
    }
    return KestromFormatComposite(KestromStringFromUTF8("RGBA({0}, {1}, {2}, {3})"), arguments);
}

// Bounds

Bounds Bounds::Make(Vector3 center, Vector3 size)
{
    // Takes the full size but stores half of it: a size of (2, 4, 6) is kept as extents (1, 2, 3).
    return {center, Vector3::OperatorMultiply(size, 0.5f)};
}

Vector3 Bounds::GetSize() const
{
    // Doubles the stored extents, the inverse of what Make and SetSize do.
    return Vector3::OperatorMultiply(m_Extents, 2.0f);
}

// The centre stays where it is, so the box grows or shrinks equally on both sides.
void Bounds::SetSize(Vector3 value)
{
    m_Extents = Vector3::OperatorMultiply(value, 0.5f);
}

Vector3 Bounds::GetMin() const
{
    return Vector3::OperatorSubtract(m_Center, m_Extents);
}

Vector3 Bounds::GetMax() const
{
    return Vector3::OperatorAdd(m_Center, m_Extents);
}

// Min and max are not put in order: a min above max on some axis gives a negative extent there.
void Bounds::SetMinMax(Vector3 min, Vector3 max)
{
    // The extents come first because the centre is derived from them. From min (0, 0, 0) and max
    // (4, 2, 2) the extents are (2, 1, 1), and adding them to min gives the centre (2, 1, 1).
    m_Extents = Vector3::OperatorMultiply(Vector3::OperatorSubtract(max, min), 0.5f);
    m_Center = Vector3::OperatorAdd(min, m_Extents);
}

void Bounds::Encapsulate(Vector3 point)
{
    // Both corners are worked out from the old box before SetMinMax overwrites it. A box from -1
    // to 1 on each axis that takes in (3, 0, 0) runs from (-1, -1, -1) to (3, 1, 1), so its centre
    // moves to (1, 0, 0).
    SetMinMax(Vector3::ComponentMin(GetMin(), point), Vector3::ComponentMax(GetMax(), point));
}

bool Bounds::OperatorEqual(Bounds lhs, Bounds rhs)
{
    // Compares centre and extents through Vector3's own operator, not through VectorEquals as
    // Equals does.
    return Vector3::OperatorEqual(lhs.m_Center, rhs.m_Center) && Vector3::OperatorEqual(lhs.m_Extents, rhs.m_Extents);
}

bool Bounds::OperatorNotEqual(Bounds lhs, Bounds rhs)
{
    return !OperatorEqual(lhs, rhs);
}

int32_t Bounds::GetHashCode() const
{
    // The shift makes the two parts count differently, so equal hashes of centre and extents do
    // not simply cancel out. It is done on an unsigned value because the hash can be negative.
    return m_Center.GetHashCode() ^ static_cast<int32_t>(static_cast<uint32_t>(m_Extents.GetHashCode()) << 2);
}

bool Bounds::Equals(KestromObject* other) const
{
    const auto* o = static_cast<const Bounds*>(UnboxedIfExactly(other, ManagedClass()));
    return o != nullptr && VectorEquals(m_Center, o->m_Center) && VectorEquals(m_Extents, o->m_Extents);
}

KestromString* Bounds::ToString() const
{
    // Prints the extents, which are half of what GetSize returns.
    return FormatVectors("Center: {0}, Extents: {1}", m_Center, m_Extents);
}

// Rect

Vector2 Rect::GetCenter() const
{
    // Also holds for a negative width: x 10 and width -4 give 8, the middle of 6 and 10.
    return {m_XMin + m_Width * 0.5f, m_YMin + m_Height * 0.5f};
}

Vector2 Rect::GetMax() const
{
    return {m_XMin + m_Width, m_YMin + m_Height};
}

// Moves the left edge and keeps the right one, unlike a plain change of x, which would shift the
// whole rectangle.
void Rect::SetXMin(float value)
{
    // Must be read before m_XMin changes. With x 2 and width 5 the right edge is 7, so a new left
    // edge of 4 leaves width 3, and one of 10 gives width -3.
    const float oldXMax = m_XMin + m_Width;
    m_XMin = value;
    m_Width = oldXMax - value;
}

void Rect::SetYMin(float value)
{
    // The same rule as in SetXMin: the far edge is saved first, and the height absorbs the move.
    const float oldYMax = m_YMin + m_Height;
    m_YMin = value;
    m_Height = oldYMax - value;
}

bool Rect::ContainsPoint(Vector2 point) const
{
    // The lower edges belong to the rectangle and the upper ones do not, so with x 0 and width 10
    // the value 0 is inside and 10 is outside. Two rectangles side by side thus do not both claim
    // a point on their common edge. A zero or negative size contains nothing.
    return point.x >= m_XMin && point.x < m_XMin + m_Width && point.y >= m_YMin && point.y < m_YMin + m_Height;
}

// Ignores z and tests the point's x and y alone.
bool Rect::ContainsPoint(Vector3 point) const
{
    return ContainsPoint(Vector2{point.x, point.y});
}

// Returns the same area with non-negative sizes. The argument is a copy, so the caller's rectangle
// is not changed.
Rect Rect::OrderMinMax(Rect rect)
{
    if (rect.m_XMin > rect.m_XMin + rect.m_Width)
    {
        // The old x is needed after m_XMin is overwritten. With x 10 and width -4, x becomes 6 and
        // the width 10 - 6 = 4.
        const float oldX = rect.m_XMin;
        rect.m_XMin = rect.m_XMin + rect.m_Width;
        rect.m_Width = oldX - rect.m_XMin;
    }
    if (rect.m_YMin > rect.m_YMin + rect.m_Height)
    {
        const float oldY = rect.m_YMin;
        rect.m_YMin = rect.m_YMin + rect.m_Height;
        rect.m_Height = oldY - rect.m_YMin;
    }
    return rect;
}

bool Rect::OverlapsRect(Rect other) const
{
    // The comparisons are strict, so rectangles that only share an edge do not overlap, such as 0
    // to 10 beside 10 to 20. The edges are used as stored, without sorting out negative sizes.
    return other.GetXMax() > GetXMin() && other.GetXMin() < GetXMax() && other.GetYMax() > GetYMin() &&
           other.GetYMin() < GetYMax();
}

bool Rect::OverlapsRect(Rect other, bool allowInverse) const
{
    if (!allowInverse)
        return OverlapsRect(other);
    // Both rectangles are ordered first. Along x, a rectangle from 0 with width 7 and one at 10
    // with width -4 fail the plain test because 10 is not below 7, but once ordered the second one
    // spans 6 to 10 and they overlap.
    return OrderMinMax(*this).OverlapsRect(OrderMinMax(other));
}

bool Rect::OperatorEqual(Rect lhs, Rect rhs)
{
    // Exact float comparison without tolerance. A rectangle holding NaN is not equal to itself
    // under this operator.
    return lhs.m_XMin == rhs.m_XMin && lhs.m_YMin == rhs.m_YMin && lhs.m_Width == rhs.m_Width &&
           lhs.m_Height == rhs.m_Height;
}

bool Rect::OperatorNotEqual(Rect lhs, Rect rhs)
{
    return !OperatorEqual(lhs, rhs);
}

int32_t Rect::GetHashCode() const
{
    // The components go in as x, width, y, height, which is not the order ToString prints them in.
    return HashOfComponents(m_XMin, m_Width, m_YMin, m_Height);
}

bool Rect::Equals(KestromObject* other) const
{
    const auto* o = static_cast<const Rect*>(UnboxedIfExactly(other, ManagedClass()));
    return o != nullptr && FloatEquals(m_XMin, o->m_XMin) && FloatEquals(m_YMin, o->m_YMin) &&
           FloatEquals(m_Width, o->m_Width) && FloatEquals(m_Height, o->m_Height);
}

KestromString* Rect::ToString() const
{
    // Reads four floats starting at m_XMin, so x, y, width and height must remain adjacent and in
    // this order.
    return FormatBoxedFloats("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})", &m_XMin, 4);
}

// Ray

Ray Ray::Make(Vector3 origin, Vector3 direction)
{
    // Normalizing the direction makes the distance in PointAtDistance, and the one IntersectRay
    // returns, a length in the units of the origin.
    return {origin, direction.GetNormalized()};
}

// From origin (1, 0, 0) along (0, 0, 1), distance 5 gives (1, 0, 5). A negative distance gives a
// point behind the origin.
Vector3 Ray::PointAtDistance(float distance) const
{
    return Vector3::OperatorAdd(m_Origin, Vector3::OperatorMultiply(m_Direction, distance));
}

KestromString* Ray::ToString() const
{
    return FormatVectors("Origin: {0}, Dir: {1}", m_Origin, m_Direction);
}

// Plane

Plane Plane::Make(Vector3 inNormal, Vector3 inPoint)
{
    // The distance below is computed with the normalized vector. Using the raw one would scale it
    // by the length of the input.
    const Vector3 normal = Vector3::NormalizeVector(inNormal);
    // The sign is chosen so that a point p on the plane satisfies dot(normal, p) + distance = 0. A
    // normal of (0, 2, 0) through (0, 3, 0) is stored as (0, 1, 0) with distance -3.
    return {normal, -Vector3::DotProduct(normal, inPoint)};
}

// Solves dot(normal, origin + t x direction) + distance = 0 for t. For the plane y = 3 and a ray
// from (0, 5, 0) pointing down, a is -1 and b is 5, so t = (-5 + 3) / -1 = 2.
bool Plane::IntersectRay(Ray ray, float* enter) const
{
    const float a = Vector3::DotProduct(ray.m_Direction, m_Normal);
    const float b = Vector3::DotProduct(ray.m_Origin, m_Normal);
    // A ray running almost parallel to the plane has a near 0 and would make the division below
    // meaningless, so it reports no hit and a distance of 0.
    if (Mathf::RoughlyEqual(a, 0.0f))
    {
        *enter = 0.0f;
        return false;
    }
    *enter = (-b - m_Distance) / a;
    // False also covers a plane behind the ray and a ray that starts on the plane. In the first
    // case enter still holds the negative distance, so a caller can tell it from the parallel
    // case.
    return *enter > 0.0f;
}

KestromString* Plane::ToString() const
{
    // Reads the normal's x, y and z and then m_Distance as four floats in a row, so the distance
    // must directly follow the normal in the struct.
    return FormatBoxedFloats("(normal:({0:F1}, {1:F1}, {2:F1}), distance:{3:F1})", &m_Normal.x, 4);
}

// IntRange

int32_t IntRange::GetEnd() const
{
    // The end is exclusive: start 3 and length 4 give 7. The sum is made on unsigned values, so it
    // wraps around where a signed overflow would be undefined.
    return static_cast<int32_t>(static_cast<uint32_t>(start) + static_cast<uint32_t>(length));
}

// Records

KestromClass* Color::ManagedClass()
{
    // Registered as a value type without an explicit parent class. The strings are the names under
    // which the runtime finds the members, so renaming a C++ function does not by itself change
    // them.
    static KestromClass* s_Class = ManagedClassDefinition<Color>(CoreModuleImage(), "OrvixEngine", "Color", nullptr,
                                                                 kKestromClassValueType, 0x102109)
                                       .Field<&Color::r>("r")
                                       .Field<&Color::g>("g")
                                       .Field<&Color::b>("b")
                                       .Field<&Color::a>("a")
                                       .Method<&Color::GetWhite>("GetWhite")
                                       .Method<&Color::GetBlack>("GetBlack")
                                       .Method<&Color::GetCyan>("GetCyan")
                                       .Method<&Color::GetClear>("GetClear")
                                       .Method<&Color::OperatorMultiply>("OperatorMultiply")
                                       .Method<&Color::LerpClamped>("LerpClamped")
                                       .Method<&Color::OperatorToVector4>("OperatorToVector4")
                                       .Method<&Color::OperatorEqual>("OperatorEqual")
                                       .Method<&Color::OperatorToColor32>("OperatorToColor32")
                                       .Method<&Color::GetHashCode>("GetHashCode")
                                       .Method<&Color::Equals>("Equals")
                                       .Method<&Color::ToString>("ToString")
                                       .Done();
    return s_Class;
}

KestromClass* Color32::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<Color32>(CoreModuleImage(), "OrvixEngine", "Color32", nullptr,
                                                                   kKestromClassValueType, 0x102109)
                                       .Field<&Color32::r>("r")
                                       .Field<&Color32::g>("g")
                                       .Field<&Color32::b>("b")
                                       .Field<&Color32::a>("a")
                                       .Method<&Color32::OperatorToColor>("OperatorToColor")
                                       .Method<&Color32::ToString>("ToString")
                                       .Done();
    return s_Class;
}

KestromClass* Bounds::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<Bounds>(CoreModuleImage(), "OrvixEngine", "Bounds", nullptr,
                                                                  kKestromClassValueType, 0x102109)
                                       .Field<&Bounds::m_Center>("m_Center")
                                       .Field<&Bounds::m_Extents>("m_Extents")
                                       .Method<&Bounds::Make>("Make")
                                       .Method<&Bounds::GetCenter>("GetCenter")
                                       .Method<&Bounds::SetCenter>("SetCenter")
                                       .Method<&Bounds::GetExtents>("GetExtents")
                                       .Method<&Bounds::SetExtents>("SetExtents")
                                       .Method<&Bounds::GetSize>("GetSize")
                                       .Method<&Bounds::SetSize>("SetSize")
                                       .Method<&Bounds::GetMin>("GetMin")
                                       .Method<&Bounds::GetMax>("GetMax")
                                       .Method<&Bounds::SetMinMax>("SetMinMax")
                                       .Method<&Bounds::Encapsulate>("Encapsulate")
                                       .Method<&Bounds::OperatorEqual>("OperatorEqual")
                                       .Method<&Bounds::OperatorNotEqual>("OperatorNotEqual")
                                       .Method<&Bounds::GetHashCode>("GetHashCode")
                                       .Method<&Bounds::Equals>("Equals")
                                       .Method<&Bounds::ToString>("ToString")
                                       .Done();
    return s_Class;
}

KestromClass* Rect::ManagedClass()
{
    // ContainsPoint and OverlapsRect are overloaded, so their plain address is ambiguous as a
    // template argument. The casts below to these types pick one overload each, and both overloads
    // are recorded under the same managed name.
    typedef bool (Rect::*ContainsFlat)(Vector2) const;
    typedef bool (Rect::*ContainsSpatial)(Vector3) const;
    typedef bool (Rect::*Overlaps)(Rect) const;
    typedef bool (Rect::*OverlapsOrdered)(Rect, bool) const;
    static KestromClass* s_Class = ManagedClassDefinition<Rect>(CoreModuleImage(), "OrvixEngine", "Rect", nullptr,
                                                                kKestromClassValueType, 0x102109)
                                       .Field<&Rect::m_XMin>("m_XMin")
                                       .Field<&Rect::m_YMin>("m_YMin")
                                       .Field<&Rect::m_Width>("m_Width")
                                       .Field<&Rect::m_Height>("m_Height")
                                       .Method<&Rect::GetX>("GetX")
                                       .Method<&Rect::SetX>("SetX")
                                       .Method<&Rect::GetY>("GetY")
                                       .Method<&Rect::SetY>("SetY")
                                       .Method<&Rect::GetWidth>("GetWidth")
                                       .Method<&Rect::SetWidth>("SetWidth")
                                       .Method<&Rect::GetHeight>("GetHeight")
                                       .Method<&Rect::SetHeight>("SetHeight")
                                       .Method<&Rect::GetPosition>("GetPosition")
                                       .Method<&Rect::GetMin>("GetMin")
                                       .Method<&Rect::GetSize>("GetSize")
                                       .Method<&Rect::GetCenter>("GetCenter")
                                       .Method<&Rect::GetMax>("GetMax")
                                       .Method<&Rect::GetXMin>("GetXMin")
                                       .Method<&Rect::GetYMin>("GetYMin")
                                       .Method<&Rect::GetXMax>("GetXMax")
                                       .Method<&Rect::GetYMax>("GetYMax")
                                       .Method<&Rect::SetXMin>("SetXMin")
                                       .Method<&Rect::SetYMin>("SetYMin")
                                       .Method<&Rect::SetXMax>("SetXMax")
                                       .Method<&Rect::SetYMax>("SetYMax")
                                       .Method<static_cast<ContainsFlat>(&Rect::ContainsPoint)>("ContainsPoint")
                                       .Method<static_cast<ContainsSpatial>(&Rect::ContainsPoint)>("ContainsPoint")
                                       .Method<&Rect::OrderMinMax>("OrderMinMax")
                                       .Method<static_cast<Overlaps>(&Rect::OverlapsRect)>("OverlapsRect")
                                       .Method<static_cast<OverlapsOrdered>(&Rect::OverlapsRect)>("OverlapsRect")
                                       .Method<&Rect::OperatorEqual>("OperatorEqual")
                                       .Method<&Rect::OperatorNotEqual>("OperatorNotEqual")
                                       .Method<&Rect::GetHashCode>("GetHashCode")
                                       .Method<&Rect::Equals>("Equals")
                                       .Method<&Rect::ToString>("ToString")
                                       .Done();
    return s_Class;
}

KestromClass* Ray::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Ray>(CoreModuleImage(), "OrvixEngine", "Ray", nullptr, kKestromClassValueType, 0x102109)
            .Field<&Ray::m_Origin>("m_Origin")
            .Field<&Ray::m_Direction>("m_Direction")
            .Method<&Ray::Make>("Make")
            .Method<&Ray::GetOrigin>("GetOrigin")
            .Method<&Ray::GetDirection>("GetDirection")
            .Method<&Ray::PointAtDistance>("PointAtDistance")
            .Method<&Ray::ToString>("ToString")
            .Done();
    return s_Class;
}

KestromClass* Plane::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<Plane>(CoreModuleImage(), "OrvixEngine", "Plane", nullptr,
                                                                 kKestromClassValueType, 0x102109)
                                       .Field<&Plane::m_Normal>("m_Normal")
                                       .Field<&Plane::m_Distance>("m_Distance")
                                       .Method<&Plane::Make>("Make")
                                       .Method<&Plane::IntersectRay>("IntersectRay")
                                       .Method<&Plane::ToString>("ToString")
                                       .Done();
    return s_Class;
}

KestromClass* LayerMask::ManagedClass()
{
    // Holds just the mask and its two conversions, so a LayerMask and an int can be exchanged in
    // either direction.
    static KestromClass* s_Class = ManagedClassDefinition<LayerMask>(CoreModuleImage(), "OrvixEngine", "LayerMask",
                                                                     nullptr, kKestromClassValueType, 0x102109)
                                       .Field<&LayerMask::m_Mask>("m_Mask")
                                       .Method<&LayerMask::OperatorFromInt>("OperatorFromInt")
                                       .Method<&LayerMask::OperatorToInt>("OperatorToInt")
                                       .Done();
    return s_Class;
}

KestromClass* IntRange::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<IntRange>(CoreModuleImage(), "OrvixEngine", "IntRange",
                                                                    nullptr, kKestromClassValueType, 0x102109)
                                       .Field<&IntRange::start>("start")
                                       .Field<&IntRange::length>("length")
                                       .Method<&IntRange::GetEnd>("GetEnd")
                                       .Done();
    return s_Class;
}

namespace
{
// Requests the records of the eight value types when the callback runs. A type left out here would
// get its record only when some code first asks for it.
const KestromImageRegistrar s_ColorRegistrar(
    []
    {
        Color::ManagedClass();
        Color32::ManagedClass();
        Bounds::ManagedClass();
        Rect::ManagedClass();
        Ray::ManagedClass();
        Plane::ManagedClass();
        LayerMask::ManagedClass();
        IntRange::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
