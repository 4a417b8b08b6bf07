// Contour tracing on the pixel-corner grid and the generator's steps.
#include "Runtime/Core/Math/SpriteOutlineGenerator.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Moore neighbours in the tracer's cyclic order.
const int kStepX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
const int kStepY[8] = {0, -1, -1, -1, 0, 1, 1, 1};

int StepCode(int dx, int dy)
{
    for (int d = 0; d < 8; ++d)
        if (kStepX[d] == dx && kStepY[d] == dy)
            return d;
    return -1;
}

// Twice the signed area of the closed contour, exact in integers.
int64_t DoubleSignedArea(const dynamic_array<OutlineCorner>& contour)
{
    int64_t sum = 0;
    const size_t count = contour.size();
    for (size_t i = 0; i < count; ++i)
    {
        const OutlineCorner& a = contour[i];
        const OutlineCorner& b = contour[(i + 1) % count];
        sum += int64_t(a.x) * b.y - int64_t(a.y) * b.x;
    }
    return sum;
}
} // namespace

bool BuildOutlinePixelMask(const uint8_t* pixels, int width, int height, uint8_t alphaThreshold, int extrude,
                           dynamic_array<uint8_t>& solid)
{
    const size_t count = size_t(width) * size_t(height);
    solid.clear();
    solid.resize_initialized(count, uint8_t(0), true);
    if (solid.size() != count)
        return false;
    for (size_t i = 0; i < count; ++i)
        solid[i] = pixels[4 * i + 3] > alphaThreshold ? 1 : 0;
    if (extrude <= 0)
        return true;

    // City-block distance to the nearest solid pixel in two passes.
    dynamic_array<int32_t> distance(count, kMemTempAlloc);
    if (distance.size() != count)
        return false;
    const int32_t far = int32_t(std::min<int64_t>(int64_t(width) + height, INT32_MAX - 1));
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const size_t i = size_t(y) * width + x;
            int32_t d = 0;
            if (!solid[i])
            {
                d = far;
                if (y > 0)
                    d = std::min(d, distance[i - width] + 1);
                if (x > 0)
                    d = std::min(d, distance[i - 1] + 1);
            }
            distance[i] = d;
        }
    }
    for (int y = height - 1; y >= 0; --y)
    {
        for (int x = width - 1; x >= 0; --x)
        {
            const size_t i = size_t(y) * width + x;
            int32_t d = distance[i];
            if (y + 1 < height)
                d = std::min(d, distance[i + width] + 1);
            if (x + 1 < width)
                d = std::min(d, distance[i + 1] + 1);
            distance[i] = d;
            solid[i] = d <= extrude ? 1 : 0;
        }
    }
    return true;
}

SpriteOutlineGenerator::SpriteOutlineGenerator(MemoryLabel label)
    : m_Label(label), m_Paths(label), m_Reference(label), m_Working(label), m_ScanStart(0)
{
}

void SpriteOutlineGenerator::BuildCornerGrids(const uint8_t* solid, int width, int height)
{
    m_Reference.Reset(width + 1, height + 1);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            if (!solid[size_t(y) * width + x])
                continue;
            m_Reference.Set(x, y);
            m_Reference.Set(x + 1, y);
            m_Reference.Set(x, y + 1);
            m_Reference.Set(x + 1, y + 1);
        }
    }
    m_Working = m_Reference;
    m_ScanStart = 0;
}

// Even-odd fill against the start column: toggling the span between each
// crossing and x0 flips every cell inside the contour, so a hole inside it shows
// up as set cells of the working grid with clear reference cells.
void SpriteOutlineGenerator::EraseContour(const dynamic_array<OutlineCorner>& contour)
{
    const size_t count = contour.size();
    if (count == 0)
        return;
    const int x0 = contour[0].x;
    int previousRow = contour[count - 1].y;
    size_t i = 0;
    while (i < count)
    {
        const int y = contour[i].y;
        int x = contour[i].x;
        size_t j = i + 1;
        for (; j < count && contour[j].y == y; ++j)
        {
            if (contour[j].x > x && previousRow < y)
                x = contour[j].x;
            else if (contour[j].x < x && previousRow > y)
                x = contour[j].x;
        }
        m_Working.ToggleSpan(y, std::min(x, x0), std::max(x, x0));
        // A run the contour leaves back towards the row it came from is not a crossing.
        if (j < count && previousRow != y && contour[j].y == previousRow)
            m_Working.ToggleSpan(y, std::min(x, x0), std::max(x, x0));
        previousRow = y;
        i = j;
    }
    for (const OutlineCorner& c : contour)
        m_Working.Clear(c.x, c.y);
}

bool SpriteOutlineGenerator::TraceNextContour(dynamic_array<OutlineCorner>& contour, char& sign, float& area)
{
    const int gridWidth = m_Working.GetWidth();
    // Every (corner, arrival direction) state at most once: the walk cannot cycle
    // without returning to its start, but a bound keeps that a certainty.
    const size_t maxSteps = m_Working.GetBitCount() * 8 + 8;
    for (;;)
    {
        const int64_t first = m_Working.FindFirstSet(m_ScanStart);
        if (first < 0)
            return false;
        // Everything before the start corner is clear and erasing only touches the
        // contour's rows from here on, so later scans may start here.
        m_ScanStart = size_t(first);
        const OutlineCorner start{int32_t(first % gridWidth), int32_t(first / gridWidth)};
        sign = m_Reference.Get(start.x, start.y) ? '+' : '-';

        contour.clear();
        contour.push_back(start);
        OutlineCorner current = start;
        int back = 0; // the previous corner starts left of the start
        for (size_t step = 0; step < maxSteps; ++step)
        {
            int next = -1;
            for (int k = 1; k <= 8; ++k)
            {
                const int d = (back + k) & 7;
                if (m_Working.Get(current.x + kStepX[d], current.y + kStepY[d]))
                {
                    next = d;
                    break;
                }
            }
            if (next < 0)
                break;
            const OutlineCorner to{current.x + kStepX[next], current.y + kStepY[next]};
            if (to.x == start.x && to.y == start.y)
                break;
            contour.push_back(to);
            back = StepCode(-kStepX[next], -kStepY[next]);
            current = to;
        }

        EraseContour(contour);
        const int64_t doubleArea = DoubleSignedArea(contour);
        if (std::llabs(doubleArea) < 8)
            continue;
        if ((sign == '+') != (doubleArea > 0))
            std::reverse(contour.begin(), contour.end());
        area = float(std::llabs(doubleArea)) * 0.5f;
        return true;
    }
}

void SpriteOutlineGenerator::Generate(const uint8_t* pixels, int width, int height, uint8_t alphaThreshold,
                                      int holeFlags, int extrude, int mode, float detail, float normalOffset)
{
    m_Paths.clear();
    m_Reference.Reset(0, 0);
    m_Working.Reset(0, 0);
    // The corner grid is one wider and taller than the image and is indexed with int.
    if (pixels == nullptr || width <= 0 || height <= 0 || width >= INT32_MAX || height >= INT32_MAX)
        return;

    {
        dynamic_array<uint8_t> solid(kMemTempAlloc);
        if (!BuildOutlinePixelMask(pixels, width, height, alphaThreshold, extrude, solid))
            return;
        BuildCornerGrids(solid.data(), width, height);
    }

    const bool automaticDetail = !(detail >= 0.0f);
    const float smallestHole = 0.25f * float(width) * float(height);
    float totalArea = 0.0f;
    dynamic_array<OutlineCorner> contour(kMemTempAlloc);
    char sign;
    float area;
    while (TraceNextContour(contour, sign, area))
    {
        if (sign == '-' && ((holeFlags & kOutlineKeepHoles) == 0 || (automaticDetail && area < smallestHole)))
            continue;
        m_Paths.emplace_back(contour.data(), int(contour.size()), width, height, sign, area, normalOffset, m_Label);
        totalArea += sign == '+' ? area : -area;
    }

    if (automaticDetail)
        detail = CalculateAutomaticOutlineDetail(*this, 5.0f / 12288.0f, totalArea);
    for (OutlinePath& path : m_Paths)
    {
        path.Simplify(mode, detail);
        path.RoundPoints();
    }
}

float CalculateAutomaticOutlineDetail(const SpriteOutlineGenerator& generator, float k, float totalArea)
{
    float weight = 0.0f;
    for (const OutlinePath& path : generator.GetPaths())
        weight += path.IsHole() ? 2.0f : float(path.GetPointCount() - 2);
    if (!(weight > 0.0f))
        return 0.0f;
    const float detail = 1.0f - k * totalArea / weight;
    return detail > 0.0f ? (detail < 1.0f ? detail : 1.0f) : 0.0f;
}

OutlinePath GetSimplifiedOutlinePath(const SpriteOutlineGenerator& generator, int index)
{
    OutlinePath path = generator.GetPaths()[index];
    RemoveCollinearOutlinePoints(path.GetPoints());
    return path;
}
