// The filled image's mesh: a linear cut of the sprite's box, or a radial wipe made of one to four
// quads whose corners move along their edges (so at most 16 vertices).
#include <cmath>
#include <cstdint>

#include "Managed/UI/Graphics/Image.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"

namespace OrvixEngine::UI
{
namespace
{
// Sets the quad to the part (fx, fy as low/high fractions) of the box and of the uv box.
void SetSubQuad(Vector3* positions, Vector3* uvs, Vector4 box, Vector4 uv, Vector2 fx, Vector2 fy)
{
    // In fx and fy the x member is the low fraction and y the high one. For a box from 10 to 110,
    // fx = (0.5, 1) gives 60 to 110.
    const float px0 = Mathf::LerpClamped(box.x, box.z, fx.x), px1 = Mathf::LerpClamped(box.x, box.z, fx.y);
    const float py0 = Mathf::LerpClamped(box.y, box.w, fy.x), py1 = Mathf::LerpClamped(box.y, box.w, fy.y);
    const float ux0 = Mathf::LerpClamped(uv.x, uv.z, fx.x), ux1 = Mathf::LerpClamped(uv.x, uv.z, fx.y);
    const float uy0 = Mathf::LerpClamped(uv.y, uv.w, fy.x), uy1 = Mathf::LerpClamped(uv.y, uv.w, fy.y);
    // Corners run lower left, upper left, upper right, lower right. CutQuadCorner finds neighbours
    // by index, so both arrays must keep this order.
    positions[0] = Vector3{px0, py0, 0.0f};
    positions[1] = Vector3{px0, py1, 0.0f};
    positions[2] = Vector3{px1, py1, 0.0f};
    positions[3] = Vector3{px1, py0, 0.0f};
    uvs[0] = Vector3{ux0, uy0, 0.0f};
    uvs[1] = Vector3{ux0, uy1, 0.0f};
    uvs[2] = Vector3{ux1, uy1, 0.0f};
    uvs[3] = Vector3{ux1, uy0, 0.0f};
}
// Keeps the fraction of one axis of the box and of its uvs, from the low end or the high one.
void CutLinear(float& low, float& high, float& uvLow, float& uvHigh, bool fromHigh, float amount)
{
    // Box and uvs lose the same share, so the picture is cut off and not squeezed. A quarter of
    // 0..200 kept from the high end leaves 150..200, with uvs 0.75..1.
    const float cut = (uvHigh - uvLow) * amount;
    if (fromHigh)
    {
        low = high - (high - low) * amount;
        uvLow = uvHigh - cut;
    }
    else
    {
        high = low + (high - low) * amount;
        uvHigh = uvLow + cut;
    }
}
} // namespace

void Image::BuildFilled(VertexHelper* vh, bool preserveAspect)
{
    // Clearing comes before the early return, so an amount near zero leaves an empty mesh and not
    // the previous one.
    vh->Clear();
    const float a = m_FillAmount;
    if (a < 0.001f)
        return;
    Vector4 v = GetDrawingBox(preserveAspect);
    Vector4 uv = Sprites::DataUtility::GetOuterUV(get_shownSprite());
    // A linear fill shrinks the box and uvs here, before the quad is built from them. Radial fills
    // keep them whole and cut each quad later.
    if (m_FillMethod == FillMethod::Horizontal)
        CutLinear(v.x, v.z, uv.x, uv.z, m_FillOrigin == 1, a);
    else if (m_FillMethod == FillMethod::Vertical)
        CutLinear(v.y, v.w, uv.y, uv.w, m_FillOrigin == 1, a);
    Vector3 positions[4];
    Vector3 uvs[4];
    SetSubQuad(positions, uvs, v, uv, Vector2{0.0f, 1.0f}, Vector2{0.0f, 1.0f});
    const Color32 color = Color::OperatorToColor32(ColorVirtual());
    const bool linear = m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical;
    // A full radial fill still draws its halves or quarters (a half fill at 1 is two quads).
    if (linear)
    {
        AppendQuad(vh, positions, color, uvs);
        return;
    }
    if (a >= 1.0f && m_FillMethod != FillMethod::Radial90 && m_FillMethod != FillMethod::Radial180 &&
        m_FillMethod != FillMethod::Radial360)
    {
        AppendQuad(vh, positions, color, uvs);
        return;
    }
    if (m_FillMethod == FillMethod::Radial90)
    {
        // One quad is enough here, and the origin is used directly as the index of the corner the
        // wipe turns around.
        if (CutRadial(positions, uvs, a, m_FillClockwise, m_FillOrigin))
            AppendQuad(vh, positions, color, uvs);
        return;
    }
    if (m_FillMethod == FillMethod::Radial180)
    {
        for (int32_t side = 0; side < 2; ++side)
        {
            // Origins 0 and 2 split the box into left and right halves, 1 and 3 into top and
            // bottom. For origins 2 and 3 the halves swap places, so that side 0 remains the first
            // to fill clockwise.
            const int32_t even = m_FillOrigin > 1 ? 1 : 0;
            Vector2 fx, fy;
            if (m_FillOrigin == 0 || m_FillOrigin == 2)
            {
                fy = Vector2{0.0f, 1.0f};
                fx = side == even ? Vector2{0.0f, 0.5f} : Vector2{0.5f, 1.0f};
            }
            else
            {
                fx = Vector2{0.0f, 1.0f};
                fy = side == even ? Vector2{0.5f, 1.0f} : Vector2{0.0f, 0.5f};
            }
            SetSubQuad(positions, uvs, v, uv, fx, fy);
            // Each half covers half of the amount. Clockwise at 0.75, side 0 gets 1.5, clamped to
            // 1, and side 1 gets 0.5. The corner formula makes both halves turn around the same
            // point: for origin 0 these are corners 3 and 0, which meet at the middle of the
            // bottom edge.
            const float value = m_FillClockwise ? 2.0f * a - float(side) : 2.0f * a - float(1 - side);
            if (CutRadial(positions, uvs, Mathf::ClampToUnit(value), m_FillClockwise, (side + m_FillOrigin + 3) % 4))
                AppendQuad(vh, positions, color, uvs);
        }
        return;
    }
    if (m_FillMethod != FillMethod::Radial360)
        return;
    for (int32_t quarter = 0; quarter < 4; ++quarter)
    {
        const Vector2 fx = quarter < 2 ? Vector2{0.0f, 0.5f} : Vector2{0.5f, 1.0f};
        const Vector2 fy = quarter == 0 || quarter == 3 ? Vector2{0.0f, 0.5f} : Vector2{0.5f, 1.0f};
        SetSubQuad(positions, uvs, v, uv, fx, fy);
        // k is the quarter's place in the clockwise order. At 0.6 the four quarters get 1, 1, 0.4
        // and 0, and the empty one is not drawn. Corner (quarter + 2) % 4 is the one at the centre
        // of the box.
        const int32_t k = (quarter + m_FillOrigin) % 4;
        const float value = m_FillClockwise ? 4.0f * a - float(k) : 4.0f * a - float(3 - k);
        if (CutRadial(positions, uvs, Mathf::ClampToUnit(value), m_FillClockwise, (quarter + 2) % 4))
            AppendQuad(vh, positions, color, uvs);
    }
}

bool CutRadial(Vector3* positions, Vector3* uvs, float fill, bool invert, int32_t corner)
{
    if (fill < 0.001f)
        return false;
    // Odd corners have their neighbours on swapped axes, so the side to keep is mirrored for them.
    if ((corner & 1) == 1)
        invert = !invert;
    // Only the case that is not inverted needs this shortcut. An inverted full fill gets angle 0
    // below, and that cut leaves the quad whole.
    if (!invert && fill > 0.999f)
        return true;
    float angle = Mathf::ClampToUnit(fill);
    if (invert)
        angle = 1.0f - angle;
    angle *= 1.5707964f;
    const float c = Mathf::CosRadians(angle), s = Mathf::SinRadians(angle);
    // Positions and uvs are cut with the same angle, so the texture stays in place while the edge
    // sweeps over it.
    CutQuadCorner(positions, c, s, invert, corner);
    CutQuadCorner(uvs, c, s, invert, corner);
    return true;
}

// Cuts the quad along a ray from the given corner, which must be 0 to 3, and keeps one side of it.
// The opposite corner i2 supplies the full extent on both axes.
void CutQuadCorner(Vector3* p, float c, float s, bool invert, int32_t corner)
{
    const int32_t i0 = corner, i1 = (corner + 1) % 4, i2 = (corner + 2) % 4, i3 = (corner + 3) % 4;
    if ((corner & 1) == 1)
    {
        if (s > c)
        {
            c /= s;
            s = 1.0f;
            if (invert)
            {
                p[i1].x = Mathf::LerpClamped(p[i0].x, p[i2].x, c);
                p[i2].x = p[i1].x;
            }
        }
        else if (c > s)
        {
            s /= c;
            c = 1.0f;
            if (!invert)
            {
                p[i2].y = Mathf::LerpClamped(p[i0].y, p[i2].y, s);
                p[i3].y = p[i2].y;
            }
        }
        else
        {
            c = 1.0f;
            s = 1.0f;
        }
        if (!invert)
            p[i3].x = Mathf::LerpClamped(p[i0].x, p[i2].x, c);
        else
            p[i1].y = Mathf::LerpClamped(p[i0].y, p[i2].y, s);
        return;
    }
    // Dividing by the larger value puts the ray's end on the quad's edge. In a unit quad at corner
    // 0, not inverted, 30 degrees gives s = 0.577 and c = 1: points i1 and i2 both land on (1,
    // 0.577), leaving the triangle below the ray.
    if (c > s)
    {
        s /= c;
        c = 1.0f;
        if (!invert)
        {
            p[i1].y = Mathf::LerpClamped(p[i0].y, p[i2].y, s);
            p[i2].y = p[i1].y;
        }
    }
    else if (s > c)
    {
        c /= s;
        s = 1.0f;
        if (invert)
        {
            p[i2].x = Mathf::LerpClamped(p[i0].x, p[i2].x, c);
            p[i3].x = p[i2].x;
        }
    }
    else
    {
        c = 1.0f;
        s = 1.0f;
    }
    // This last step reads p[i2] only on the axis that the branches above left alone for the same
    // invert value, so the full extent is still there.
    if (invert)
        p[i3].y = Mathf::LerpClamped(p[i0].y, p[i2].y, s);
    else
        p[i1].x = Mathf::LerpClamped(p[i0].x, p[i2].x, c);
}
} // namespace OrvixEngine::UI
