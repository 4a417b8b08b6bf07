// Tiled collider shapes: splitting a shape at the sprite's inner border lines,
// mapping each cell's part onto every tile of the matching target cell (one job
// per cell, then a combining job), and the box's rectangles per tile.
#include "Runtime/Graphics/Sprite/SpriteTiledShapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Sprite/NinePatchGeometry.h"

namespace
{
// Fits a collider shape to a sliced or tiled sprite at its new size. A polygon is split into nine
// cell-relative parts, numbered column + 3 * row from the bottom left; one job per target cell
// fills its own output and a combining job joins them. A box takes a single job that maps its two
// corners and pairs them into rectangles. Both routes go through TileCellShape and share a
// TiledShapeJobData, which the last step deletes. Results are appended to the caller's polygon,
// which must outlive the jobs.
const float kSamePointDistanceSquared = 1e-10f;
// A segment that moves no further than this along an axis counts as parallel to that axis's lines.
const float kParallelCross = 1e-6f;
const float kSegmentTolerance = 1e-5f;
const float kThinBand = 1e-6f;
const float kInfinity = std::numeric_limits<float>::infinity();

// The sprite's cell lines at its natural size, relative to its pivot.
struct CellLines
{
    float outer[2];    // left and bottom outer edges
    float farEdge[2];  // right and top outer edges
    float inner[2][2]; // [axis][0] = left/bottom inner line, [axis][1] = right/top inner line

    explicit CellLines(const SpriteTilingProperty& p)
    {
        // The border holds left, bottom, right and top in x, y, z and w.
        const float low[2] = {p.border.x, p.border.y};
        const float high[2] = {p.border.z, p.border.w};
        const float pivot[2] = {p.pivot.x, p.pivot.y};
        const float size[2] = {p.oldSize.x, p.oldSize.y};
        for (int axis = 0; axis < 2; ++axis)
        {
            // Size 4, pivot 0.5 and borders of 1 give the outer edge -2, the inner lines -1 and 1,
            // and the far edge 2.
            outer[axis] = -pivot[axis] * size[axis];
            farEdge[axis] = size[axis] - pivot[axis] * size[axis];
            inner[axis][0] = low[axis] - pivot[axis] * size[axis];
            inner[axis][1] = size[axis] - high[axis] - pivot[axis] * size[axis];
        }
    }

    // A value on a line belongs to the band above it: with lines at -1 and 1, -1 gives band 1 and
    // 1 gives band 2. When both lines coincide no value falls into the middle band.
    int Band(int axis, float value) const { return value >= inner[axis][1] ? 2 : value >= inner[axis][0] ? 1 : 0; }
    // Cell 5 is the right column (5 % 3 = 2) of the middle row (5 / 3 = 1).
    int CellOf(const Vector2f& p) const { return Band(0, p.x) + 3 * Band(1, p.y); }
    // Band 0 starts at the sprite's outer edge, so points further out get negative cell-relative
    // coordinates.
    float BandStart(int axis, int band) const { return band == 0 ? outer[axis] : inner[axis][band - 1]; }
    Vector2f Origin(int cell) const { return Vector2f(BandStart(0, cell % 3), BandStart(1, cell / 3)); }
    // Outer bands reach to infinity on their outer side.
    float BandMin(int axis, int band) const { return band == 0 ? -kInfinity : inner[axis][band - 1]; }
    float BandMax(int axis, int band) const { return band == 2 ? kInfinity : inner[axis][band]; }
    Vector2f ClampInto(int cell, const Vector2f& p) const
    {
        const int column = cell % 3, row = cell / 3;
        // In an outer band only the inner line limits the point: cell 0 bounds x and y from above
        // alone.
        return Vector2f(std::clamp(p.x, BandMin(0, column), BandMax(0, column)),
                        std::clamp(p.y, BandMin(1, row), BandMax(1, row)));
    }
};

// Which sides of a cell face outwards, beyond which the shape keeps its size.
struct OpenSides
{
    bool left, right, bottom, top;
};

OpenSides OpenSidesOf(int cell)
{
    const int column = cell % 3, row = cell / 3;
    // Cell 0 is open to the left and bottom, the middle cell 4 on no side.
    return OpenSides{column == 0, column == 2, row == 0, row == 2};
}

float DistanceSquared(const Vector2f& a, const Vector2f& b)
{
    const Vector2f d = a - b;
    return d.x * d.x + d.y * d.y;
}

// Crossing of the segment from `from` to `to` with the line where the axis equals value.
bool IntersectAxisLine(const Vector2f& from, const Vector2f& to, int axis, float value, Vector2f& crossing)
{
    const Vector2f d = to - from;
    const float along = axis == 0 ? d.x : d.y;
    // Tested before the division, so t cannot blow up on a segment that runs along the line.
    if (std::fabs(along) <= kParallelCross)
        return false;
    // From (0, 0) to (4, 2) with the line x = 1, t is 0.25 and the crossing is (1, 0.5).
    const float t = (value - (axis == 0 ? from.x : from.y)) / along;
    // The tolerance still accepts an end point that rounding has put just short of the line.
    if (t < -kSegmentTolerance || t > 1.0f + kSegmentTolerance)
        return false;
    crossing = from + d * t;
    // The axis value is set exactly, since from + d * t may miss it by rounding and the cells on
    // both sides should meet on the same line.
    if (axis == 0)
        crossing.x = value;
    else
        crossing.y = value;
    return true;
}

void SortByDistanceFrom(const Vector2f& from, dynamic_array<Vector2f>& points)
{
    // Stable, so points at equal distance keep the order in which they were collected.
    std::stable_sort(points.begin(), points.end(),
                     [&](const Vector2f& a, const Vector2f& b)
                     { return DistanceSquared(a, from) < DistanceSquared(b, from); });
}

// The split's rule: a point repeating the path's first or last point is not added.
void AppendSplitPoint(Polygon2D::Path& path, const Vector2f& point)
{
    // The limit applies to the squared distance, so points within 1e-5 of each other count as one.
    // The front is compared too because the path is closed, and a repeat of it would add an edge
    // of no length.
    if (!path.empty() && (DistanceSquared(path.back(), point) <= kSamePointDistanceSquared ||
                          DistanceSquared(path.front(), point) <= kSamePointDistanceSquared))
        return;
    path.push_back(point);
}

Polygon2D::Path& CellPath(Polygon2D& cell, int pathIndex)
{
    // Paths keep the index they have in the source, so a fresh cell asked for path 2 gets three
    // paths, the first two empty.
    if (cell.GetPathCount() <= pathIndex)
        cell.SetPathCount(pathIndex + 1);
    return cell.GetPath(pathIndex);
}

// The tiler's rule: a point within the tolerance of any point of the path is skipped.
void AppendTiledPoint(Polygon2D::Path& path, const Vector2f& point, float toleranceSquared)
{
    // The comparison is strict, so a tolerance of 0 keeps even exact repeats.
    for (const Vector2f& existing : path)
        if (DistanceSquared(existing, point) < toleranceSquared)
            return;
    path.push_back(point);
}

struct CellMapping
{
    // Points into the caller's cell array, so a mapping must not outlive it.
    const NinePatchCell* cell;
    OpenSides open;
    int drawMode;
    bool adaptive;
    float threshold;
    float toleranceSquared;
    // A tile left with fewer points than this adds no path.
    int minimumPoints;
    // When false, points beyond the cut are dropped and the crossings with the cut lines added;
    // when true, such points are moved onto the cut, so a lone box corner survives.
    bool clamp;
};

// A whole tile scales the cell's source span onto the tile; beyond the span's open
// side a point keeps its distance instead.
float MapWholeTileAxis(float value, float source, float tile, bool lowSideOpen)
{
    // Results are measured from the tile's centre. With source 2 and tile 4, the value 0.5 gives
    // (0.5 - 1) * 4 / 2 = -1.
    const float half = source * 0.5f;
    if (value <= source && (value >= 0.0f || !lowSideOpen))
        return (value - half) * tile / source;
    // With the same sizes and an open low side, -0.5 gives -(2 + 1.5 - 1) = -2.5: still 0.5 beyond
    // the tile's edge, not stretched to 1. Values above the source span come here whether or not
    // the high side is open.
    const float sign = value > 0.0f ? 1.0f : value < 0.0f ? -1.0f : 0.0f;
    return sign * (tile * 0.5f + std::fabs(value - half) - half);
}

// A cut tile keeps only its first `cut` of the source span; past an open side the
// shape is pulled in, keeping its distance beyond the source span.
float PullIntoCut(float value, float source, float cut, bool highSideOpen)
{
    // With source 2 and cut 0.5, the value 0.25 stays, 1.5 becomes 0.5, and 3 becomes 1.5, still 1
    // beyond the end. On a closed high side values pass unchanged and the clipping in
    // MapPathOntoTile deals with them.
    if (!highSideOpen || value <= cut)
        return value;
    return value > source ? value - (source - cut) : cut;
}

// Appends one source path to `path` for a single tile. A whole tile scales the points, while a
// tile cut on either axis clips the path edge by edge without scaling.
void MapPathOntoTile(const CellMapping& m, const Polygon2D::Path& input, const Vector2f& tileOrigin,
                     const Vector2f& tile, float fx, float fy, Polygon2D::Path& path)
{
    const NinePatchCell& cell = *m.cell;
    if (fx >= 1.0f && fy >= 1.0f)
    {
        for (const Vector2f& point : input)
        {
            const float x = MapWholeTileAxis(point.x, cell.sourceSize.x, tile.x, m.open.left);
            const float y = MapWholeTileAxis(point.y, cell.sourceSize.y, tile.y, m.open.bottom);
            // Half a tile is added because MapWholeTileAxis measures from the tile's centre.
            AppendTiledPoint(path, Vector2f(tileOrigin.x + tile.x * 0.5f + x, tileOrigin.y + tile.y * 0.5f + y),
                             m.toleranceSquared);
        }
        return;
    }

    const float cutX = fx * tile.x, cutY = fy * tile.y;
    // The path is closed, so the first edge starts at its last point; otherwise crossings on the
    // closing edge would be lost. The test keeps back() off an empty path.
    Vector2f previous = input.empty() ? Vector2f() : input.back();
    previous = Vector2f(PullIntoCut(previous.x, cell.sourceSize.x, cutX, m.open.right),
                        PullIntoCut(previous.y, cell.sourceSize.y, cutY, m.open.top));
    dynamic_array<Vector2f> crossings(kMemTempJobAlloc);
    for (const Vector2f& original : input)
    {
        Vector2f point(PullIntoCut(original.x, cell.sourceSize.x, cutX, m.open.right),
                       PullIntoCut(original.y, cell.sourceSize.y, cutY, m.open.top));
        // A closed low side starts at the tile's origin, so negative coordinates are raised to 0
        // and do not reach into the neighbouring tile.
        if (!m.open.left)
            point.x = std::max(point.x, 0.0f);
        if (!m.open.bottom)
            point.y = std::max(point.y, 0.0f);
        const bool inside = point.x <= cutX && point.y <= cutY;
        crossings.clear();
        if (!m.clamp)
        {
            Vector2f crossing;
            // Only closed sides need crossings; on open ones PullIntoCut has already moved the
            // points. With the cut at 1, an edge from (0.5, 0) to (1.5, 0) adds (1, 0), and its
            // end point is dropped.
            if (!m.open.right && IntersectAxisLine(previous, point, 0, cutX, crossing))
                crossings.push_back(crossing);
            if (!m.open.top && IntersectAxisLine(previous, point, 1, cutY, crossing))
                crossings.push_back(crossing);
            // A crossing with one cut line may lie beyond the other: with both cuts at 1, (1, 1.5)
            // becomes the corner (1, 1).
            for (Vector2f& c : crossings)
                c = Vector2f(std::clamp(c.x, m.open.left ? -kInfinity : 0.0f, cutX),
                             std::clamp(c.y, m.open.bottom ? -kInfinity : 0.0f, cutY));
            SortByDistanceFrom(previous, crossings);
        }
        // The crossings lie between the previous point and this one, so they come first.
        for (const Vector2f& c : crossings)
            AppendTiledPoint(path, tileOrigin + c, m.toleranceSquared);
        if (inside || m.clamp)
        {
            Vector2f placed = point;
            if (!m.open.right)
                placed.x = std::min(placed.x, cutX);
            if (!m.open.top)
                placed.y = std::min(placed.y, cutY);
            AppendTiledPoint(path, tileOrigin + placed, m.toleranceSquared);
        }
        // The next edge starts from the point before it was limited to the cut; starting from
        // `placed` would tilt that edge and shift its crossings.
        previous = point;
    }
}

// Every path of the cell's part of the shape, once per tile of the target cell, in
// tile order (row by row, then column by column).
void TileCellShape(const CellMapping& m, const Polygon2D& input, Polygon2D& output)
{
    Vector2f tile, counts;
    ComputeNinePatchTiling(*m.cell, m.drawMode, m.adaptive, m.threshold, tile, counts);
    // A count of zero columns needs no test of its own, since the inner loop then never runs.
    if (counts.y <= 0.0f)
        return;
    const bool cuts = m.drawMode == kSpriteDrawModeTiled && !m.adaptive;
    for (int e = 0; float(e) < counts.y; ++e)
    {
        // With 2.25 rows the remainders are 2.25, 1.25 and 0.25, giving fractions 1, 1 and 0.25,
        // so only the last row is cut.
        const float fy = cuts && counts.y - float(e) <= 1.0f ? counts.y - float(e) : 1.0f;
        for (int c = 0; float(c) < counts.x; ++c)
        {
            const float fx = cuts && counts.x - float(c) <= 1.0f ? counts.x - float(c) : 1.0f;
            const Vector2f tileOrigin(m.cell->targetPosition.x + tile.x * float(c),
                                      m.cell->targetPosition.y + tile.y * float(e));
            for (const Polygon2D::Path& inputPath : input.GetPaths())
            {
                Polygon2D::Path path(kMemTempJobAlloc);
                MapPathOntoTile(m, inputPath, tileOrigin, tile, fx, fy, path);
                // A tile cut so far that too little of the path remains adds nothing.
                if (int(path.size()) >= m.minimumPoints)
                {
                    output.SetPathCount(output.GetPathCount() + 1);
                    output.SetPath(output.GetPathCount() - 1, path);
                }
            }
        }
    }
}

// Allocated by the scheduling function and owned by the jobs, with its own copy of the property so
// the caller's may go away at once. Each cell job writes only outputs[cell.index], which needs no
// lock while the target cells have distinct indices.
struct TiledShapeJobData
{
    SpriteTilingProperty property;
    NinePatchCell cells[kNinePatchMaxCells];
    int cellCount = 0;
    Polygon2D inputs[9];
    Polygon2D outputs[9];
    Polygon2D* output = nullptr;
    float tolerance = 0.0f;
    int minimumPoints = 0;
    bool clamp = false;
    Vector2f boxMin, boxMax;
};

CellMapping MakeMapping(const TiledShapeJobData& data, const NinePatchCell& cell)
{
    return CellMapping{&cell,
                       OpenSidesOf(cell.index),
                       data.property.drawMode,
                       data.property.adaptiveTiling,
                       data.property.adaptiveTilingThreshold,
                       data.tolerance * data.tolerance,
                       data.minimumPoints,
                       data.clamp};
}

int ComputeTargetCells(const SpriteTilingProperty& p, NinePatchCell cells[kNinePatchMaxCells])
{
    // The target is laid out around the same pivot as the source: a new size of 8 with pivot 0.5
    // starts at -4.
    const Vector2f origin(-p.pivot.x * p.newSize.x, -p.pivot.y * p.newSize.y);
    return ComputeNinePatchCells(p.border, origin, p.newSize, p.oldSize, cells);
}

void TileCellJob(void* userData, unsigned index)
{
    TiledShapeJobData* data = static_cast<TiledShapeJobData*>(userData);
    const NinePatchCell& cell = data->cells[index];
    // Parts are looked up by the cell's own index, not by the job's, because the target can have
    // fewer cells than the nine source parts.
    if (data->inputs[cell.index].GetPathCount() == 0)
        return;
    TileCellShape(MakeMapping(*data, cell), data->inputs[cell.index], data->outputs[cell.index]);
}

void CombineCellShapesJob(void* userData)
{
    TiledShapeJobData* data = static_cast<TiledShapeJobData*>(userData);
    Polygon2D& output = *data->output;
    // Follows the order of the cell array, so the result does not depend on which cell job
    // finished first.
    for (int i = 0; i < data->cellCount; ++i)
    {
        for (const Polygon2D::Path& path : data->outputs[data->cells[i].index].GetPaths())
        {
            if (path.empty())
                continue;
            output.SetPathCount(output.GetPathCount() + 1);
            output.SetPath(output.GetPathCount() - 1, path);
        }
    }
    // Last use of the job data on the polygon route; the caller's output stays.
    EngineDelete(data, kMemTempJobAlloc);
}

// The box's own cell rule: a band thinner than 1e-6 takes no corner.
int BoxBand(const CellLines& lines, int axis, float value)
{
    // With size 4, pivot 0.5 and no borders the lines lie on the edges, -2 and 2. A corner at 2
    // reaches the high line, but the band beyond has no width, so the corner goes to band 1. A
    // corner at -2.5 also gets band 1, because the low band is empty.
    const float lowLine = lines.inner[axis][0], highLine = lines.inner[axis][1];
    if (value >= highLine && lines.farEdge[axis] - highLine > kThinBand)
        return 2;
    if (value >= lowLine && std::fabs(lines.farEdge[axis] - lowLine) > kThinBand)
        return 1;
    return lowLine - lines.outer[axis] <= kThinBand ? 1 : 0;
}

const NinePatchCell* FindCell(const NinePatchCell* cells, int count, int index)
{
    for (int i = 0; i < count; ++i)
        if (cells[i].index == index)
            return &cells[i];
    return nullptr;
}

// A corner whose cell vanished at the new size uses a neighbour that did not.
const NinePatchCell* FindCornerCell(const NinePatchCell* cells, int count, int index, int otherCornerIndex)
{
    if (const NinePatchCell* cell = FindCell(cells, count, index))
        return cell;
    // An edge cell (1, 3, 5, 7) falls back to the corners beside it and the middle cell 4 to cell
    // 1 or 7. Corner cells hold -1 and take the cell of the box's other corner, which may be
    // missing too.
    static const int kNeighbours[9][2] = {{-1, -1}, {0, 2},   {-1, -1}, {0, 6},  {1, 7},
                                          {2, 8},   {-1, -1}, {6, 8},   {-1, -1}};
    if (kNeighbours[index][0] < 0)
        return FindCell(cells, count, otherCornerIndex);
    // The one that comes first in the cell array wins, not the first in the table row.
    for (int i = 0; i < count; ++i)
        if (cells[i].index == kNeighbours[index][0] || cells[i].index == kNeighbours[index][1])
            return &cells[i];
    return nullptr;
}

void AppendRectangle(Polygon2D& output, float x0, float y0, float x1, float y1)
{
    // Clockwise with y pointing up, provided x0 < x1 and y0 < y1.
    const Vector2f corners[4] = {Vector2f(x0, y0), Vector2f(x0, y1), Vector2f(x1, y1), Vector2f(x1, y0)};
    output.SetPathCount(output.GetPathCount() + 1);
    output.SetPath(output.GetPathCount() - 1, corners, 4);
}

struct MappedCorner
{
    const NinePatchCell* cell = nullptr;
    // The point for a row and column is at row * columns + column.
    dynamic_array<Vector2f> points{kMemTempJobAlloc}; // one per tile, in tile order
    Vector2f tile;
    int columns = 1, rows = 1;
    bool inMiddleColumn = false, inMiddleRow = false;
};

void MapBoxCorner(const TiledShapeJobData& data, const CellLines& lines, const Vector2f& corner, int cellIndex,
                  MappedCorner& mapped)
{
    // BoxBand can choose the middle band for a corner outside its lines, so the corner is first
    // drawn in between them.
    Vector2f clamped = corner;
    if (cellIndex % 3 == 1)
        clamped.x = std::clamp(clamped.x, lines.inner[0][0], lines.inner[0][1]);
    if (cellIndex / 3 == 1)
        clamped.y = std::clamp(clamped.y, lines.inner[1][0], lines.inner[1][1]);
    Polygon2D input(kMemTempJobAlloc), output(kMemTempJobAlloc);
    input.SetPathCount(1);
    // A path of one point sends the corner through the same tiling code as the polygons.
    input.GetPath(0).push_back(clamped - lines.Origin(cellIndex));
    CellMapping mapping = MakeMapping(data, *mapped.cell);
    // Open sides follow the corner's own cell, even when a neighbour took its place as the target.
    mapping.open = OpenSidesOf(cellIndex);
    TileCellShape(mapping, input, output);
    // With clamping on and a minimum of one point, each tile yields a path of exactly one point.
    for (const Polygon2D::Path& path : output.GetPaths())
        mapped.points.push_back(path[0]);
    Vector2f counts;
    ComputeNinePatchTiling(*mapped.cell, data.property.drawMode, data.property.adaptiveTiling,
                           data.property.adaptiveTilingThreshold, mapped.tile, counts);
    // A cut tile counts as a full one: 2.25 becomes 3, which is also how many columns
    // TileCellShape visits.
    mapped.columns = int(std::ceil(counts.x));
    mapped.rows = int(std::ceil(counts.y));
}

// How much of the middle band lies beyond the corner on its side; 0 outside the band.
float MiddlePortion(const CellLines& lines, int axis, float value, bool low)
{
    // With lines at -1 and 1, a low corner at -0.5 gives 0.5 and a high corner at 0.25 gives 0.75.
    // A low corner exactly on -1 gives 0 and so does not count as inside the middle band.
    const float a = lines.inner[axis][0], b = lines.inner[axis][1];
    if (b - a <= kThinBand || value < a || value > b)
        return 0.0f;
    return low ? value - a : b - value;
}

void TileBoxJob(void* userData)
{
    TiledShapeJobData* data = static_cast<TiledShapeJobData*>(userData);
    Polygon2D& output = *data->output;
    const CellLines lines(data->property);
    const Vector2f lowCorner = data->boxMin, highCorner = data->boxMax;
    const int lowIndex = BoxBand(lines, 0, lowCorner.x) + 3 * BoxBand(lines, 1, lowCorner.y);
    const int highIndex = BoxBand(lines, 0, highCorner.x) + 3 * BoxBand(lines, 1, highCorner.y);

    MappedCorner low, high;
    low.cell = FindCornerCell(data->cells, data->cellCount, lowIndex, highIndex);
    high.cell = FindCornerCell(data->cells, data->cellCount, highIndex, lowIndex);
    const bool bothMiddleRow = lowIndex / 3 == 1 && highIndex / 3 == 1;
    const bool bothMiddleColumn = lowIndex % 3 == 1 && highIndex % 3 == 1;
    const bool outsideRows = highCorner.y < lines.inner[1][0] || lowCorner.y > lines.inner[1][1];
    const bool outsideColumns = highCorner.x < lines.inner[0][0] || lowCorner.x > lines.inner[0][1];
    // Nothing is produced when a corner has no cell, or when both corners were put in a middle
    // band that the box does not touch. Each early exit has to delete the job data, as no later
    // step would.
    if ((low.cell == nullptr && high.cell == nullptr) || low.cell == nullptr || high.cell == nullptr ||
        (bothMiddleRow && outsideRows) || (bothMiddleColumn && outsideColumns))
    {
        EngineDelete(data, kMemTempJobAlloc);
        return;
    }
    MapBoxCorner(*data, lines, lowCorner, lowIndex, low);
    MapBoxCorner(*data, lines, highCorner, highIndex, high);
    low.inMiddleColumn = MiddlePortion(lines, 0, lowCorner.x, true) != 0.0f;
    low.inMiddleRow = MiddlePortion(lines, 1, lowCorner.y, true) != 0.0f;
    high.inMiddleColumn = MiddlePortion(lines, 0, highCorner.x, false) != 0.0f;
    high.inMiddleRow = MiddlePortion(lines, 1, highCorner.y, false) != 0.0f;
    if (low.points.empty() || high.points.empty())
    {
        EngineDelete(data, kMemTempJobAlloc);
        return;
    }

    const bool nineSlice = data->property.drawMode != kSpriteDrawModeTiled;
    // A corner outside both middle bands is not repeated per tile. The low corner then keeps its
    // first point and the high corner its last, so the pair spans the whole run of tiles.
    const bool lowReduced = nineSlice || (!low.inMiddleColumn && !low.inMiddleRow);
    const bool highReduced = nineSlice || (!high.inMiddleColumn && !high.inMiddleRow);
    if (lowReduced)
    {
        low.points.resize(1);
        low.columns = low.rows = 1;
    }
    if (highReduced)
    {
        // Copied before the resize, which would discard it.
        const Vector2f last = high.points.back();
        high.points.resize(1);
        high.points[0] = last;
        high.columns = high.rows = 1;
    }
    if (lowReduced && highReduced)
    {
        AppendRectangle(output, low.points[0].x, low.points[0].y, high.points[0].x, high.points[0].y);
        EngineDelete(data, kMemTempJobAlloc);
        return;
    }

    // The corners may have different tile counts. With the low one in the left border and the high
    // one in a middle of three tiles, ec is 1, gc is 3, and the grid takes 3 columns.
    const int ec = low.columns, fr = low.rows, gc = high.columns, hr = high.rows;
    const int rows = std::max(fr, hr), columns = std::max(ec, gc);
    const Vector2f lowTarget = low.cell->targetPosition, highTarget = high.cell->targetPosition;
    for (int j = 0; j < rows; ++j)
    {
        for (int k = 0; k < columns; ++k)
        {
            // In that example column 0 starts at the low corner's point, and columns 1 and 2 start
            // at the left edges of the high cell's tiles.
            const float x0 =
                k < ec ? low.points[size_t(std::min(j, fr - 1) * ec + k)].x : highTarget.x + float(k) * high.tile.x;
            const float y0 =
                j < fr ? low.points[size_t(j * ec + std::min(k, ec - 1))].y : highTarget.y + float(j) * high.tile.y;
            // Row and column are limited separately, so a corner with fewer tiles repeats its last
            // one: with hr = 1, j = 2 still reads row 0.
            const size_t i = size_t(std::min(j, hr - 1) * gc + std::min(k, gc - 1));
            const float gridX = lowTarget.x + float(k + 1) * low.tile.x;
            const float gridY = lowTarget.y + float(j + 1) * low.tile.y;
            // While the high corner is outside the middle column, rectangles before the low
            // corner's last column end at their tile's right edge; the last one extends to the
            // high corner.
            const float x1 = !high.inMiddleColumn && k < ec - 1 ? gridX
                             : i < high.points.size()           ? high.points[i].x
                                                                : gridX;
            const float y1 = !high.inMiddleRow && j < fr - 1 ? gridY
                             : i < high.points.size()        ? high.points[i].y
                                                             : gridY;
            AppendRectangle(output, x0, y0, x1, y1);
        }
    }
    EngineDelete(data, kMemTempJobAlloc);
}
} // namespace

// Path p in every cell comes from source path p. Points are appended, so the cells have to arrive
// empty.
void SplitShapeIntoCells(const SpriteTilingProperty& property, const Polygon2D& source, Polygon2D cells[9])
{
    const CellLines lines(property);
    dynamic_array<Vector2f> collected[9];
    for (int p = 0; p < source.GetPathCount(); ++p)
    {
        const Polygon2D::Path& path = source.GetPath(p);
        if (path.empty())
            continue;
        Vector2f previous = path.back();
        for (const Vector2f& current : path)
        {
            const int previousCell = lines.CellOf(previous), currentCell = lines.CellOf(current);
            // Adds only the start of each edge; as the path is closed, each point is the start of
            // one edge and none is missed.
            AppendSplitPoint(CellPath(cells[previousCell], p), previous - lines.Origin(previousCell));
            if (previousCell != currentCell)
            {
                for (dynamic_array<Vector2f>& points : collected)
                    points.clear();
                Vector2f crossing;
                // Rows: the boundaries between the two points' rows, clamped into the six
                // cells on either side. Columns the same, between the points' own columns
                // (also when the lower-numbered cell lies to the right of the other).
                for (int axis = 0; axis < 2; ++axis)
                {
                    const int a = axis == 0 ? previousCell % 3 : previousCell / 3;
                    const int b = axis == 0 ? currentCell % 3 : currentCell / 3;
                    // Boundary n is the line between bands n and n + 1, so an edge from column 0
                    // to column 2 crosses both lines.
                    for (int boundary = std::min(a, b); boundary < std::max(a, b); ++boundary)
                    {
                        if (!IntersectAxisLine(current, previous, axis, lines.inner[axis][boundary], crossing))
                            continue;
                        for (int band = boundary; band <= boundary + 1; ++band)
                            for (int other = 0; other < 3; ++other)
                            {
                                const int cell = axis == 0 ? band + 3 * other : other + 3 * band;
                                // Cells the edge merely passes get the nearest point of their own
                                // area, which keeps their part closed at the corner. With inner
                                // lines at -1 and 1, the crossing (-1, 3) gives cell 3 the point
                                // (-1, 1).
                                collected[cell].push_back(lines.ClampInto(cell, crossing));
                            }
                    }
                }
                for (int cell = 0; cell < 9; ++cell)
                {
                    if (collected[cell].empty())
                        continue;
                    // Puts the points in the order in which the edge is travelled, whichever axis
                    // found them.
                    SortByDistanceFrom(previous, collected[cell]);
                    Polygon2D::Path& cellPath = CellPath(cells[cell], p);
                    for (const Vector2f& point : collected[cell])
                        AppendSplitPoint(cellPath, point - lines.Origin(cell));
                }
            }
            previous = current;
        }
    }
    for (int cell = 0; cell < 9; ++cell)
    {
        bool keep = false;
        // Cells holding nothing but single points have no outline; clearing them lets TileCellJob
        // skip them.
        for (const Polygon2D::Path& path : cells[cell].GetPaths())
            keep = keep || path.size() > 1;
        if (!keep)
            cells[cell].Clear();
    }
}

void GenerateTiledPolygonShape(JobFence& fence, const SpriteTilingProperty& property, int minimumPoints,
                               const Polygon2D& source, Polygon2D& output, float tolerance)
{
    TiledShapeJobData* data = EngineNew<TiledShapeJobData>(kMemTempJobAlloc);
    data->property = property;
    // The split runs during this call, so `source` is not needed afterwards, while `output` must
    // last until the fence completes.
    SplitShapeIntoCells(property, source, data->inputs);
    data->cellCount = ComputeTargetCells(property, data->cells);
    data->output = &output;
    data->tolerance = tolerance;
    data->minimumPoints = minimumPoints;
    data->clamp = false;
    // Without target cells the combining step is called directly; it adds nothing and frees the
    // job data.
    if (data->cellCount == 0)
    {
        CombineCellShapesJob(data);
        return;
    }
    ScheduleJobForEach(fence, &TileCellJob, data, data->cellCount, &CombineCellShapesJob);
}

void GenerateTiledBoxShape(JobFence& fence, const SpriteTilingProperty& property, const Vector2f& boxMin,
                           const Vector2f& boxMax, Polygon2D& output, float tolerance)
{
    TiledShapeJobData* data = EngineNew<TiledShapeJobData>(kMemTempJobAlloc);
    data->property = property;
    data->cellCount = ComputeTargetCells(property, data->cells);
    data->output = &output;
    data->tolerance = tolerance;
    // Each corner is mapped as a path of one point, so a higher minimum would discard it.
    data->minimumPoints = 1;
    data->clamp = true;
    data->boxMin = boxMin;
    data->boxMax = boxMax;
    // Having no target cells needs no test here: TileBoxJob then finds no cell for its corners,
    // frees the data and returns.
    ScheduleJob(fence, &TileBoxJob, data);
}
