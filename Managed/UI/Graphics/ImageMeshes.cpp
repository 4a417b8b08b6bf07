// The image's simple, nine-patch and tiled meshes, and the helpers the filled mesh shares: the box
// a sprite covers, border fitting and quads.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "Managed/UI/Graphics/Image.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCollections.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine::UI
{
namespace
{
// The most vertices one tiled image may estimate; at the limit the mesh already fails to fill.
constexpr int64_t kTiledVertexLimit = 65000;

// Tiles over a length; held far below the 64-bit range so that an absurd tile size cannot overflow.
// A stored length or tile that is not a number (or an area that ends before it starts) covers
// none: no count is converted from not a number.
int64_t TileCount(float length, float tile)
{
    // Divides in double and rounds up, so a partly covered tile still counts: length 100 with tile
    // 30 gives 3.33 and so 4, and the clipped lambda in BuildTiled later cuts the fourth.
    const double count = std::ceil(double(length) / double(tile));
    // The negated test also catches not a number, which a plain count <= 0.0 would let through to
    // the conversion. An area and a tile that are both zero divide to not a number and end here.
    if (!(count > 0.0))
        return 0;
    // The cap also keeps TiledEstimate in range: with both counts at 1e9 it comes to about 4e18,
    // below the 64-bit maximum of about 9.2e18.
    return int64_t(std::min(count, 1e9));
}

// A replacement tile count: at least one (a long thin area rounds one target to zero, an empty one
// makes it infinite or not a number) and no more than TileCount gives.
int64_t ReplacementCount(double target)
{
    // Negated for the same reason as in TileCount: a target that is not a number becomes 1 instead
    // of reaching the cast.
    if (!(target >= 1.0))
        return 1;
    return int64_t(std::floor(std::min(target, 1e9)));
}

// Counts four vertices per quad. With centre and border, 10 by 5 tiles make a 12 by 7 grid, so 336
// vertices. Without the centre, two rows of 10, two columns of 5 and four corners are 34 quads, or
// 136 vertices, which is what (10 + 5 + 2) * 2 * 4 gives.
int64_t TiledEstimate(int64_t nW, int64_t nH, bool fillCenter, bool hasBorder)
{
    if (fillCenter)
        return hasBorder ? 4 * (nW + 2) * (nH + 2) : 4 * (nW * nH);
    return (nW + nH + 2) * 2 * 4;
}

Vector2 Size(Rect r)
{
    return Vector2{r.m_Width, r.m_Height};
}
} // namespace

// With no sprite to show, the base class builds the mesh, so the builders below use the shown
// sprite without testing it again. Only the simple and filled types are given the preserve-aspect
// flag.
void Image::OnPopulateMesh(VertexHelper* vh)
{
    if (!Object::op_Implicit(get_shownSprite()))
    {
        Graphic::OnPopulateMesh(vh);
        return;
    }
    switch (m_ImageType)
    {
    case ImageType::Simple:
        BuildSimple(vh, m_PreserveAspect);
        break;
    case ImageType::NinePatch:
        BuildNinePatch(vh);
        break;
    case ImageType::Tiled:
        BuildTiled(vh);
        break;
    case ImageType::Filled:
        BuildFilled(vh, m_PreserveAspect);
        break;
    default:
        // An unknown type yields an empty mesh instead of leaving whatever the helper held before.
        vh->Clear();
        break;
    }
}

// Corners run from the minimum, up, across and down again, and the two triangles share the
// diagonal from corner 0 to corner 2. Indices start at the helper's current vertex count, so quads
// can be appended in sequence. Neighbouring quads share no vertices, which is why TiledEstimate
// can count four for each.
void Image::AppendQuad(VertexHelper* vh, Vector2 posMin, Vector2 posMax, Color32 color, Vector2 uvMin, Vector2 uvMax)
{
    const int32_t start = vh->get_currentVertexCount();
    vh->AddVert(Vector3{posMin.x, posMin.y, 0.0f}, color, Vector2{uvMin.x, uvMin.y});
    vh->AddVert(Vector3{posMin.x, posMax.y, 0.0f}, color, Vector2{uvMin.x, uvMax.y});
    vh->AddVert(Vector3{posMax.x, posMax.y, 0.0f}, color, Vector2{uvMax.x, uvMax.y});
    vh->AddVert(Vector3{posMax.x, posMin.y, 0.0f}, color, Vector2{uvMax.x, uvMin.y});
    vh->AddTriangle(start, start + 1, start + 2);
    vh->AddTriangle(start + 2, start + 3, start);
}

// Both arrays must hold at least four entries, in order around the outline, because the triangles
// join 0-1-2 and 2-3-0. Positions keep their z, while the z of the uvs is dropped.
void Image::AppendQuad(VertexHelper* vh, const Vector3* positions, Color32 color, const Vector3* uvs)
{
    const int32_t start = vh->get_currentVertexCount();
    for (int32_t i = 0; i < 4; ++i)
        vh->AddVert(positions[i], color, Vector2{uvs[i].x, uvs[i].y});
    vh->AddTriangle(start, start + 1, start + 2);
    vh->AddTriangle(start + 2, start + 3, start);
}

// Returns edges, not a size: x and y are the minimum corner, z and w the maximum. Padding is
// turned into fractions of the sprite and applied to the rect. A sprite 100 wide with padding 10
// left and 20 right gives 0.1 and 0.8, so a rect 200 wide starting at 0 is drawn from 20 to 160.
Vector4 Image::GetDrawingBox(bool preserveAspect)
{
    Sprite* sprite = get_shownSprite();
    const Vector4 p = Sprites::DataUtility::GetPadding(sprite);
    const Vector2 size = Size(sprite->get_rect());
    Rect r = GetPixelSnappedRect();
    const float w = Mathf::RoundFloat(size.x), h = Mathf::RoundFloat(size.y);
    const Vector4 v{p.x / w, p.y / h, (w - p.z) / w, (h - p.w) / h};
    // Shrinks the one side of the rect that is too long for the sprite's ratio. A 200 by 100
    // sprite in a 100 by 100 rect has ratio 2 against 1, so the height becomes 50. A sprite of
    // zero size has no ratio and skips this.
    if (preserveAspect && size.x * size.x + size.y * size.y > 0.0f)
    {
        const float spriteRatio = size.x / size.y;
        const float rectRatio = r.m_Width / r.m_Height;
        const Vector2 pivot = get_rectTransform()->get_pivot();
        if (spriteRatio > rectRatio)
        {
            const float oldHeight = r.m_Height;
            r.m_Height = r.m_Width * (1.0f / spriteRatio);
            // The freed length is shared out by the pivot, so the pivot point stays where it was:
            // with 50 freed and pivot.y 0.5, the bottom edge moves up 25.
            r.m_YMin += (oldHeight - r.m_Height) * pivot.y;
        }
        else
        {
            const float oldWidth = r.m_Width;
            r.m_Width = r.m_Height * spriteRatio;
            r.m_XMin += (oldWidth - r.m_Width) * pivot.x;
        }
    }
    return Vector4{r.m_XMin + r.m_Width * v.x, r.m_YMin + r.m_Height * v.y, r.m_XMin + r.m_Width * v.z,
                   r.m_YMin + r.m_Height * v.w};
}

// Also serves as the nine-patch fallback for sprites without a border. The literal indices 0 to 3
// are right only because Clear comes before the four vertices.
void Image::BuildSimple(VertexHelper* vh, bool preserveAspect)
{
    const Vector4 v = GetDrawingBox(preserveAspect);
    const Vector4 uv = Sprites::DataUtility::GetOuterUV(get_shownSprite());
    const Color32 color = Color::OperatorToColor32(ColorVirtual());
    vh->Clear();
    vh->AddVert(Vector3{v.x, v.y, 0.0f}, color, Vector2{uv.x, uv.y});
    vh->AddVert(Vector3{v.x, v.w, 0.0f}, color, Vector2{uv.x, uv.w});
    vh->AddVert(Vector3{v.z, v.w, 0.0f}, color, Vector2{uv.z, uv.w});
    vh->AddVert(Vector3{v.z, v.y, 0.0f}, color, Vector2{uv.z, uv.y});
    vh->AddTriangle(0, 1, 2);
    vh->AddTriangle(2, 3, 0);
}

// Components pair up by axis: x and z are the left and right borders, y and w the bottom and top,
// hence the index axis + 2 for the far side.
Vector4 Image::FitBorders(Vector4 border, Rect rect)
{
    const Rect own = get_rectTransform()->get_rect();
    float borders[4] = {border.x, border.y, border.z, border.w};
    const Vector2 ownSize = Size(own), size = Size(rect);
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        const float ownAxis = axis == 0 ? ownSize.x : ownSize.y;
        const float rectAxis = axis == 0 ? size.x : size.y;
        float& low = borders[axis];
        float& high = borders[axis + 2];
        // Snapping can change the rect's size, so the borders are scaled by the same ratio. An
        // axis of zero length is left alone to avoid dividing by zero.
        if (ownAxis != 0.0f)
        {
            const float ratio = rectAxis / ownAxis;
            low *= ratio;
            high *= ratio;
        }
        const float combined = low + high;
        // Borders that together exceed the rect shrink in proportion until they just meet. Borders
        // 20 and 40 in a width of 30 are halved to 10 and 20, which leaves a middle of zero width
        // instead of edges that cross.
        if (combined != 0.0f && rectAxis < combined)
        {
            const float shrink = rectAxis / combined;
            low *= shrink;
            high *= shrink;
        }
    }
    return Vector4{borders[0], borders[1], borders[2], borders[3]};
}

void Image::BuildNinePatch(VertexHelper* vh)
{
    if (!get_spriteHasBorder())
    {
        BuildSimple(vh, false);
        return;
    }
    Sprite* sprite = get_shownSprite();
    const Vector4 outer = Sprites::DataUtility::GetOuterUV(sprite);
    const Vector4 inner = Sprites::DataUtility::GetInnerUV(sprite);
    const Vector4 padding = Sprites::DataUtility::GetPadding(sprite);
    const Vector4 border = sprite->get_border();
    const Rect r = GetPixelSnappedRect();
    // Sprite pixels are divided by this scale to get rect units: a border of 20 pixels at scale 2
    // covers 10 units.
    const float k = get_pixelsPerUnitScale();
    const Vector4 a = FitBorders(Vector4{border.x / k, border.y / k, border.z / k, border.w / k}, r);
    const Vector4 q{padding.x / k, padding.y / k, padding.z / k, padding.w / k};

    // Four cut lines per axis, measured from the rect's corner: padding sets the outer two and the
    // fitted borders the inner two. The x and y of one entry are unrelated cuts that merely share
    // a slot. The loop after it moves them to the rect's position.
    Vector2 lines[4] = {
        {q.x, q.y}, {a.x, a.y}, {r.m_Width - a.z, r.m_Height - a.w}, {r.m_Width - q.z, r.m_Height - q.w}};
    for (Vector2& line : lines)
        line = Vector2{line.x + r.m_XMin, line.y + r.m_YMin};
    const Vector2 uvLines[4] = {{outer.x, outer.y}, {inner.x, inner.y}, {inner.z, inner.w}, {outer.z, outer.w}};

    const Color32 color = Color::OperatorToColor32(ColorVirtual());
    vh->Clear();
    // Cell (x, y) lies between cuts x and x + 1 across and y and y + 1 up, with uvs taken from the
    // same indices, so lines and uvLines must keep matching orders. Cell (1, 1) is the centre.
    for (int32_t x = 0; x < 3; ++x)
        for (int32_t y = 0; y < 3; ++y)
        {
            if (!m_FillCenter && x == 1 && y == 1)
                continue;
            AppendQuad(vh, Vector2{lines[x].x, lines[y].y}, Vector2{lines[x + 1].x, lines[y + 1].y}, color,
                       Vector2{uvLines[x].x, uvLines[y].y}, Vector2{uvLines[x + 1].x, uvLines[y + 1].y});
        }
}

void Image::BuildTiled(VertexHelper* vh)
{
    Sprite* sprite = get_shownSprite();
    const Vector4 outer = Sprites::DataUtility::GetOuterUV(sprite);
    const Vector4 inner = Sprites::DataUtility::GetInnerUV(sprite);
    const Vector4 border = sprite->get_border();
    const Vector2 spriteSize = Size(sprite->get_rect());
    const Rect r = GetPixelSnappedRect();
    const float k = get_pixelsPerUnitScale();
    // One tile is the sprite's middle, without its borders, in rect units: 64 pixels less 8 and 8
    // at scale 2 is 24.
    float tileW = (spriteSize.x - border.x - border.z) / k;
    float tileH = (spriteSize.y - border.y - border.w) / k;
    const Vector4 a = FitBorders(Vector4{border.x / k, border.y / k, border.z / k, border.w / k}, r);
    const Vector2 uvMin{inner.x, inner.y}, uvMax{inner.z, inner.w};
    // The inner area is measured from the rect's corner, not from the origin; the lambda named at
    // adds the rect's position when vertices are written.
    const float xMin = a.x, xMax = r.m_Width - a.z, yMin = a.y, yMax = r.m_Height - a.w;
    vh->Clear();
    // A sprite whose borders leave no middle gets one tile as long as the area, because dividing
    // by zero or a negative size would give no usable count.
    if (tileW <= 0.0f)
        tileW = xMax - xMin;
    if (tileH <= 0.0f)
        tileH = yMax - yMin;
    const Color32 color = Color::OperatorToColor32(ColorVirtual());
    const Vector2 offset{r.m_XMin, r.m_YMin};
    auto at = [&](float x, float y) { return Vector2{x + offset.x, y + offset.y}; };
    const bool hasBorder = get_spriteHasBorder();

    Texture2D* texture = sprite->get_texture();
    // A borderless sprite with a texture of its own needs a single quad: the uvs are multiplied by
    // the number of tiles and the texture does the repeating. In a packed texture those uvs would
    // run into other sprites.
    if (!hasBorder && !sprite->get_packed() && Object::op_Implicit(texture) && texture->get_wrapMode() == 0)
    {
        const Vector2 s{(xMax - xMin) / tileW, (yMax - yMin) / tileH};
        if (m_FillCenter)
            AppendQuad(vh, at(xMin, yMin), at(xMax, yMax), color, Vector2{uvMin.x * s.x, uvMin.y * s.y},
                       Vector2{uvMax.x * s.x, uvMax.y * s.y});
        // Leaves even when the centre is not filled; with no border either, the mesh stays empty.
        return;
    }

    // Both counts stay zero when there is neither centre nor border, so the loops below add
    // nothing.
    int64_t nW = 0, nH = 0;
    if (m_FillCenter || hasBorder)
    {
        nW = TileCount(xMax - xMin, tileW);
        nH = TileCount(yMax - yMin, tileH);
        // Tested before the first quad is added, so the counts and tile sizes can still change.
        // The error is only reported; the mesh is built all the same.
        if (TiledEstimate(nW, nH, m_FillCenter, hasBorder) >= kTiledVertexLimit)
        {
            const std::string message = "Too many sprite tiles on Image \"" +
                                        KestromStringToUTF8(get_gameObject()->get_name()) +
                                        "\": the tiles are enlarged to keep the mesh within its vertex limit";
            Debug::LogErrorMessageInContext(ManagedStringObject(KestromStringFromUTF8(message.c_str())), this);
            double targetW, targetH;
            if (m_FillCenter)
            {
                const double ratio = hasBorder ? double(nW + 2) / double(nH + 2) : double(nW) / double(nH);
                targetW = std::sqrt(16250.0 / ratio);
                targetH = targetW * ratio;
                if (hasBorder)
                {
                    targetW -= 2.0;
                    targetH -= 2.0;
                }
            }
            else
            {
                const double ratio = double(nW) / double(nH);
                targetW = 16246.0 / ((ratio + 1.0) * 2.0);
                targetH = ratio * targetW;
            }
            nW = ReplacementCount(targetW);
            nH = ReplacementCount(targetH);
            // Square areas land on the limit itself (4 * 16250 = 65000): one row or column less.
            while (TiledEstimate(nW, nH, m_FillCenter, hasBorder) >= kTiledVertexLimit)
                (nW > nH ? nW : nH) = std::max<int64_t>(1, (nW > nH ? nW : nH) - 1);
            // The new size makes the reduced count span the area: 1000 units in 125 tiles are 8
            // each. Both counts are at least 1 here, so the division holds.
            tileW = (xMax - xMin) / float(nW);
            tileH = (yMax - yMin) / float(nH);
        }
    }

    // The row's top (or the column's right) edge and uv, cut where the last tile passes the area.
    auto clipped = [](float start, float tile, float limit, float uvLow, float uvHigh, float* end, float* uv)
    {
        *end = start + tile;
        *uv = uvHigh;
        // Cuts the uv by the same share as the length. A tile from 90 to 120 with the limit at 100
        // keeps 10 of 30, so its uv stops a third of the way. The uv must come first, because it
        // still needs the uncut end.
        if (*end > limit)
        {
            *uv = uvLow + (uvHigh - uvLow) * (limit - start) / (*end - start);
            *end = limit;
        }
    };
    // Starts are multiplied out from the index instead of summed, so rounding does not build up
    // along a row.
    if (m_FillCenter)
        for (int64_t j = 0; j < nH; ++j)
        {
            const float y1 = yMin + float(j) * tileH;
            float y2, topUV;
            clipped(y1, tileH, yMax, uvMin.y, uvMax.y, &y2, &topUV);
            for (int64_t i = 0; i < nW; ++i)
            {
                const float x1 = xMin + float(i) * tileW;
                float x2, rightUV;
                clipped(x1, tileW, xMax, uvMin.x, uvMax.x, &x2, &rightUV);
                AppendQuad(vh, at(x1, y1), at(x2, y2), color, uvMin, Vector2{rightUV, topUV});
            }
        }
    if (!hasBorder)
        return;
    // The left and right edges use the same tile heights and cuts as the centre rows, so the seams
    // line up. Only their v repeats; u spans the border once.
    for (int64_t j = 0; j < nH; ++j)
    {
        const float y1 = yMin + float(j) * tileH;
        float y2, topUV;
        clipped(y1, tileH, yMax, uvMin.y, uvMax.y, &y2, &topUV);
        AppendQuad(vh, at(0.0f, y1), at(xMin, y2), color, Vector2{outer.x, uvMin.y}, Vector2{uvMin.x, topUV});
        AppendQuad(vh, at(xMax, y1), at(r.m_Width, y2), color, Vector2{uvMax.x, uvMin.y}, Vector2{outer.z, topUV});
    }
    // The bottom and top edges do the same along x, with the centre's column cuts.
    for (int64_t i = 0; i < nW; ++i)
    {
        const float x1 = xMin + float(i) * tileW;
        float x2, rightUV;
        clipped(x1, tileW, xMax, uvMin.x, uvMax.x, &x2, &rightUV);
        AppendQuad(vh, at(x1, 0.0f), at(x2, yMin), color, Vector2{uvMin.x, outer.y}, Vector2{rightUV, uvMin.y});
        AppendQuad(vh, at(x1, yMax), at(x2, r.m_Height), color, Vector2{uvMin.x, uvMax.y}, Vector2{rightUV, outer.w});
    }
    // Corners are drawn once at their fitted size and do not repeat. The outer edges lie on the
    // rect itself, since tiling reads no padding.
    AppendQuad(vh, at(0.0f, 0.0f), at(xMin, yMin), color, Vector2{outer.x, outer.y}, uvMin);
    AppendQuad(vh, at(xMax, 0.0f), at(r.m_Width, yMin), color, Vector2{uvMax.x, outer.y}, Vector2{outer.z, uvMin.y});
    AppendQuad(vh, at(0.0f, yMax), at(xMin, r.m_Height), color, Vector2{outer.x, uvMax.y}, Vector2{uvMin.x, outer.w});
    AppendQuad(vh, at(xMax, yMax), at(r.m_Width, r.m_Height), color, uvMax, Vector2{outer.z, outer.w});
}
} // namespace OrvixEngine::UI
