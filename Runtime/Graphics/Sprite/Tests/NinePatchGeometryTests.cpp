// Nine-patch and tiled sprite meshes: cell layout with shrinking borders and
// mirroring, tile counting in both tiled modes, the quads the job writes, and the
// single-quad fallback past the 16-bit limits.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/GfxDevice/formats/VertexFormat.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"
#include "Runtime/Graphics/Mesh/VertexChannelAccess.h"
#include "Runtime/Graphics/Sprite/NinePatchGeometry.h"
#include "Runtime/Graphics/Sprite/SpriteRenderData.h"

namespace
{
// A 100 x 100-pixel sprite at 100 pixels per unit with 25-pixel borders, pivot at its centre.
NinePatchSprite BorderedSprite()
{
    NinePatchSprite sprite;
    sprite.size = Vector2f(1.0f, 1.0f);
    sprite.border = Vector4f(0.25f, 0.25f, 0.25f, 0.25f);
    sprite.pivot = Vector2f(0.5f, 0.5f);
    // The sprite covers the whole texture and is one unit wide, so a border of 0.25 units is also
    // 0.25 in texture coordinates.
    sprite.outerUV = Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    return sprite;
}

// A sprite without borders, pivot at its bottom-left corner: one cell, the whole sprite.
NinePatchSprite UnborderedSprite(float size)
{
    NinePatchSprite sprite;
    // outerUV keeps its default here; the tests that expect each whole tile to run from 0 to 1
    // depend on that default.
    sprite.size = Vector2f(size, size);
    sprite.border = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    sprite.pivot = Vector2f(0.0f, 0.0f);
    return sprite;
}

// Copies of what one generation left in the render data, so a test can still compare them after
// the target is gone or has been generated again.
struct GeneratedMesh
{
    // The generator's return value: true when the tiles were laid out, false when it fell back to
    // a single quad.
    bool scheduled = false;
    std::vector<Vector3f> positions;
    std::vector<Vector2f> uvs;
    std::vector<uint16_t> indices;
    uint32_t subMeshIndexCount = 0;
    uint32_t subMeshVertexCount = 0;
};

// Runs one generation into the caller's target and copies the result out. Taking the target from
// outside lets a test generate into a render data that already has a vertex layout.
GeneratedMesh Generate(const NinePatchSprite& sprite, const Vector2f& size, int drawMode, bool adaptive,
                       float threshold, SpriteRenderData& target)
{
    JobFence fence;
    GeneratedMesh mesh;
    mesh.scheduled = GenerateNinePatchGeometry(fence, target, size, drawMode, adaptive, sprite, threshold);
    // The vertices and indices are written by a job, so nothing may be read from the target before
    // this wait.
    fence.Complete();
    const SharedGeometry& geometry = target.GetGeometry();
    const uint32_t count = geometry.m_VertexData.GetVertexCount();
    // Reading through channel iterators gives the same result whether the two channels share a
    // stream or have one each.
    StrideIterator<Vector3f> positions = GetChannelIterator<Vector3f>(geometry.m_VertexData, kShaderChannelVertex);
    StrideIterator<Vector2f> uvs = GetChannelIterator<Vector2f>(geometry.m_VertexData, kShaderChannelTexCoord0);
    for (uint32_t i = 0; i < count; ++i)
    {
        mesh.positions.push_back(positions[i]);
        mesh.uvs.push_back(uvs[i]);
    }
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(geometry.m_IndexBuffer.data());
    // The index buffer is counted in bytes, two for each 16-bit index.
    mesh.indices.assign(indices, indices + geometry.m_IndexBuffer.size() / 2);
    EXPECT_EQ(1u, geometry.m_SubMeshes.size());
    // A function that returns a value cannot use ASSERT, so the expectation above does not stop
    // it; this check keeps an empty list from being indexed.
    if (!geometry.m_SubMeshes.empty())
    {
        mesh.subMeshIndexCount = geometry.m_SubMeshes[0].indexCount;
        mesh.subMeshVertexCount = geometry.m_SubMeshes[0].vertexCount;
    }
    // Positions and texture coordinates and nothing else: a generated mesh carries no colours,
    // normals or tangents.
    EXPECT_EQ((1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0), geometry.m_VertexData.GetChannelMask());
    return mesh;
}

GeneratedMesh Generate(const NinePatchSprite& sprite, const Vector2f& size, int drawMode, bool adaptive,
                       float threshold)
{
    // Dies on return, which is fine because the mesh holds copies.
    SpriteRenderData target;
    return Generate(sprite, size, drawMode, adaptive, threshold, target);
}

// Moves the texture coordinates of a generated mesh to a stream of their own and fills
// both with a pattern: the next generation of the same size keeps this layout and must
// write every vertex through the channels.
void SplitNinePatchStreamsAndScribble(SpriteRenderData& target)
{
    SharedGeometry* geometry = target.AcquireUniqueGeometry();
    VertexData& vertices = geometry->m_VertexData;
    // One channel mask per stream: positions in stream 0, texture coordinates in stream 1, the
    // other two empty.
    const uint32_t streams[kMaxVertexStreams] = {1u << kShaderChannelVertex, 1u << kShaderChannelTexCoord0, 0, 0};
    vertices.Resize(vertices.GetVertexCount(), 0, 0, streams, GetDefaultChannelFormats());
    StrideIterator<Vector3f> positions = GetChannelIterator<Vector3f>(vertices, kShaderChannelVertex);
    StrideIterator<Vector2f> uvs = GetChannelIterator<Vector2f>(vertices, kShaderChannelTexCoord0);
    for (uint32_t i = 0; i < vertices.GetVertexCount(); ++i)
    {
        // No case that uses this helper produces -7 in a position or coordinate, so a vertex the
        // next generation fails to write shows up as a difference.
        positions[i] = Vector3f(-7.0f, -7.0f, -7.0f);
        uvs[i] = Vector2f(-7.0f, -7.0f);
    }
    // Gives back the reference taken by AcquireUniqueGeometry above.
    geometry->Release();
}

bool SameNinePatchBits(const void* a, const void* b, size_t bytes)
{
    // Empty vectors may hand over null pointers, which memcmp must not get even for zero bytes.
    // Comparing bits is stricter than comparing floats: 0 and -0 differ here.
    return bytes == 0 || std::memcmp(a, b, bytes) == 0;
}
} // namespace

// The two side borders want 0.25 + 0.25 = 0.5 but the target is 0.4 wide, so both shrink by 0.4 /
// 0.5 = 0.8 and leave no width for the middle. The height of 2 has room, so all three rows stay.
TEST(NinePatchCellsTest, NarrowTargetShrinksTheBordersAndDropsTheMiddleColumn)
{
    NinePatchCell cells[kNinePatchMaxCells];
    const Vector2f size(0.4f, 2.0f);
    const int count = ComputeNinePatchCells(Vector4f(0.25f, 0.25f, 0.25f, 0.25f), Vector2f(-0.2f, -1.0f), size,
                                            Vector2f(1.0f, 1.0f), cells);
    // Must stop the test on a mismatch, since the loop below reads expectedIndices up to count.
    ASSERT_EQ(6, count);
    // An index is column + 3 * row; 1, 4 and 7, the middle column, are missing. Dropped cells
    // leave no gap in the array, so cells[1] is the bottom-right corner.
    const int expectedIndices[6] = {0, 2, 3, 5, 6, 8};
    for (int i = 0; i < count; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(expectedIndices[i], cells[i].index);
        EXPECT_FLOAT_EQ(0.2f, cells[i].targetSize.x); // 0.8 of the 0.25 border
        // Shrinking touches the target alone: the source keeps its full 0.25 border, which is
        // squeezed into 0.2.
        EXPECT_FLOAT_EQ(0.25f, cells[i].sourceSize.x);
    }
    // The right column starts after the left one in the target, after the unused middle in the source.
    EXPECT_FLOAT_EQ(0.0f, cells[1].targetPosition.x);
    // The right border starts at 1 - 0.25 in the source, while in the target it starts at -0.2 +
    // 0.2 = 0.
    EXPECT_FLOAT_EQ(0.75f, cells[1].sourceOffset.x);
    // cells[2] is the left cell of the middle row: 2 - 0.25 - 0.25 = 1.5 high in the target, 1 -
    // 0.5 = 0.5 in the source, starting at -1 + 0.25.
    EXPECT_FLOAT_EQ(1.5f, cells[2].targetSize.y);
    EXPECT_FLOAT_EQ(0.5f, cells[2].sourceSize.y);
    EXPECT_FLOAT_EQ(-0.75f, cells[2].targetPosition.y);
    // cells[4] is the top-left corner, above the middle row: -0.75 + 1.5 = 0.75.
    EXPECT_FLOAT_EQ(0.75f, cells[4].targetPosition.y);
}

// A width of -2 is laid out like a width of 2 and then moved by -2, so the cells span -2 to 0
// instead of 0 to 2. Their sizes stay positive and their order does not change.
TEST(NinePatchCellsTest, NegativeWidthShiftsTheCellsByThatWidth)
{
    NinePatchCell positive[kNinePatchMaxCells], mirrored[kNinePatchMaxCells];
    const Vector4f border(0.25f, 0.25f, 0.25f, 0.25f);
    const int a =
        ComputeNinePatchCells(border, Vector2f(0.0f, 0.0f), Vector2f(2.0f, 1.0f), Vector2f(1.0f, 1.0f), positive);
    const int b =
        ComputeNinePatchCells(border, Vector2f(0.0f, 0.0f), Vector2f(-2.0f, 1.0f), Vector2f(1.0f, 1.0f), mirrored);
    ASSERT_EQ(9, a);
    ASSERT_EQ(a, b);
    for (int i = 0; i < a; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(positive[i].targetPosition.x - 2.0f, mirrored[i].targetPosition.x);
        EXPECT_EQ(positive[i].targetSize, mirrored[i].targetSize);
    }
}

// Continuous tiling rounds up, as 1.25 / 0.5 = 2.5 gives 3. Adaptive tiling adds a tile when the
// fraction passes the limit: 1.15 / 0.5 = 2.3 gives 3, 1.05 / 0.5 = 2.1 gives 2. It never goes
// below one tile: 0.1 / 0.5 = 0.2 holds no whole tile and still counts as 1.
TEST(NinePatchCountTest, TileCountsPerMode)
{
    struct Case
    {
        const char* name;
        float target, source;
        bool adaptive;
        float threshold;
        // A double, because the huge case expects about 3e36 tiles, which no integer type could
        // hold.
        double tiles;
    };
    const Case cases[] = {
        {"continuous, a half tile more", 1.25f, 0.5f, false, 0.0f, 3.0},
        {"continuous, whole", 1.0f, 0.5f, false, 0.0f, 2.0},
        // The fraction is compared with source size times threshold: 0.3 > 0.25.
        {"adaptive, fraction above", 1.15f, 0.5f, true, 0.5f, 3.0},
        {"adaptive, fraction below", 1.05f, 0.5f, true, 0.5f, 2.0},
        {"adaptive, less than one tile", 0.1f, 0.5f, true, 0.5f, 1.0},
        // Far past what an int holds: the count must not wrap to a small or negative value.
        {"continuous, huge", 3.0e30f, 1.0e-6f, false, 0.0f, double(3.0e30f / 1.0e-6f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.tiles, CountNinePatchTiles(c.target, c.source, c.adaptive, c.threshold));
    }
}

// The same target as in the narrow cell test, now as a mesh: six cells with one quad each make 6 *
// 4 = 24 vertices and 6 * 6 = 36 indices.
TEST(NinePatchGeometryTest, SlicedNarrowTargetMakesSixQuads)
{
    const GeneratedMesh mesh = Generate(BorderedSprite(), Vector2f(0.4f, 2.0f), kSpriteDrawModeSliced, false, 0.5f);
    EXPECT_TRUE(mesh.scheduled);
    EXPECT_EQ(24u, mesh.positions.size());
    EXPECT_EQ(36u, mesh.indices.size());
    EXPECT_EQ(36u, mesh.subMeshIndexCount);
    EXPECT_EQ(24u, mesh.subMeshVertexCount);
    // First quad: the bottom-left corner cell, its corners in order and its two triangles.
    EXPECT_EQ(Vector3f(-0.2f, -1.0f, 0.0f), mesh.positions[0]);
    EXPECT_EQ(Vector3f(0.0f, -1.0f, 0.0f), mesh.positions[1]);
    EXPECT_EQ(Vector3f(0.0f, -0.75f, 0.0f), mesh.positions[2]);
    EXPECT_EQ(Vector3f(-0.2f, -0.75f, 0.0f), mesh.positions[3]);
    EXPECT_EQ(Vector2f(0.0f, 0.0f), mesh.uvs[0]);
    // The cell is 0.2 wide but shows the whole 0.25 border of the texture.
    EXPECT_EQ(Vector2f(0.25f, 0.25f), mesh.uvs[2]);
    // The corners run counter-clockwise, so these triangles wind clockwise.
    const uint16_t firstQuad[6] = {0, 2, 1, 0, 3, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(firstQuad[i], mesh.indices[size_t(i)]);
    // The second quad starts at its own vertex 4; quads share no vertices.
    EXPECT_EQ(4, mesh.indices[6]);
}

TEST(NinePatchGeometryTest, ContinuousTilingCutsTheLastTileAndItsTexture)
{
    // Tiled 2.5 times along x.
    const GeneratedMesh mesh =
        Generate(UnborderedSprite(1.0f), Vector2f(2.5f, 1.0f), kSpriteDrawModeTiled, false, 0.5f);
    // Three tiles of four vertices each; vertices 8 to 11 are the tile that is cut.
    ASSERT_EQ(12u, mesh.positions.size());
    EXPECT_EQ(Vector3f(2.0f, 0.0f, 0.0f), mesh.positions[8]);
    EXPECT_EQ(Vector3f(2.5f, 0.0f, 0.0f), mesh.positions[9]);
    // Half a tile is left, so the coordinate stops at 0.5 and the texture is cut, not squeezed.
    EXPECT_EQ(Vector2f(0.5f, 0.0f), mesh.uvs[9]);
    EXPECT_EQ(Vector2f(0.5f, 1.0f), mesh.uvs[10]);
    // Vertex 6 is the top-right corner of the second tile.
    EXPECT_EQ(Vector2f(1.0f, 1.0f), mesh.uvs[6]); // a whole tile shows the whole cell
}

// Quads go row by row, columns left to right; each has its corners counter-clockwise from the
// bottom-left and the two triangles {0, 2, 1} and {0, 3, 2} of its own four vertices.
TEST(NinePatchGeometryTest, EveryQuadOfATilingHasItsCornersAndIndices)
{
    struct Case
    {
        const char* name;
        Vector2f size;
        // Tile edges along each axis; the last tile may be cut, and its texture with it.
        std::vector<float> xs, ys;
    };
    // Edges, one more than tiles: 161 and 101 edges bound 160 * 100 = 16,000 tiles.
    std::vector<float> across(161), up(101);
    for (size_t i = 0; i < across.size(); ++i)
        across[i] = float(i);
    for (size_t i = 0; i < up.size(); ++i)
        up[i] = float(i);
    const Case cases[] = {
        {"cut along both axes", Vector2f(2.5f, 1.5f), {0.0f, 1.0f, 2.0f, 2.5f}, {0.0f, 1.0f, 1.5f}},
        // 64,000 vertices: indices near the 16-bit limit.
        {"16,000 whole tiles", Vector2f(160.0f, 100.0f), across, up},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const GeneratedMesh mesh = Generate(UnborderedSprite(1.0f), c.size, kSpriteDrawModeTiled, false, 0.5f);
        const size_t columns = c.xs.size() - 1, rows = c.ys.size() - 1;
        ASSERT_TRUE(mesh.scheduled);
        ASSERT_EQ(4 * columns * rows, mesh.positions.size());
        ASSERT_EQ(6 * columns * rows, mesh.indices.size());
        for (size_t row = 0; row < rows; ++row)
            for (size_t column = 0; column < columns; ++column)
            {
                const size_t quad = row * columns + column;
                const float x0 = c.xs[column], x1 = c.xs[column + 1], y0 = c.ys[row], y1 = c.ys[row + 1];
                const Vector3f corners[4] = {Vector3f(x0, y0, 0), Vector3f(x1, y0, 0), Vector3f(x1, y1, 0),
                                             Vector3f(x0, y1, 0)};
                // The sprite is one unit in size and its texture runs from 0 to 1, so a tile's
                // extent is also its coordinate range: 1 for a whole tile, 0.5 for one cut in
                // half.
                const Vector2f uvs[4] = {Vector2f(0, 0), Vector2f(x1 - x0, 0), Vector2f(x1 - x0, y1 - y0),
                                         Vector2f(0, y1 - y0)};
                // Fits 16 bits in the largest case: the last quad is 15,999, its first vertex
                // 63,996 and its last 63,999.
                const uint16_t first = uint16_t(4 * quad);
                const uint16_t indices[6] = {first, uint16_t(first + 2), uint16_t(first + 1),
                                             first, uint16_t(first + 3), uint16_t(first + 2)};
                for (size_t k = 0; k < 4; ++k)
                {
                    // Exact comparison works because each edge is a multiple of 0.5, which a float
                    // holds exactly. ASSERT stops at the first wrong quad instead of reporting
                    // thousands.
                    ASSERT_EQ(corners[k], mesh.positions[4 * quad + k]) << "quad " << quad << ", corner " << k;
                    ASSERT_EQ(uvs[k], mesh.uvs[4 * quad + k]) << "quad " << quad << ", corner " << k;
                }
                for (size_t k = 0; k < 6; ++k)
                    ASSERT_EQ(indices[k], mesh.indices[6 * quad + k]) << "quad " << quad << ", index " << k;
            }
    }
}

// 1.15 / 0.5 = 2.3 tiles, and the fraction 0.3 is above 0.5 * 0.5 = 0.25, so there are three
// tiles, each 1.15 / 3 or about 0.383 wide. The height is exactly one tile.
TEST(NinePatchGeometryTest, AdaptiveTilingStretchesWholeTiles)
{
    const GeneratedMesh mesh =
        Generate(UnborderedSprite(0.5f), Vector2f(1.15f, 0.5f), kSpriteDrawModeTiled, true, 0.5f);
    ASSERT_EQ(12u, mesh.positions.size());
    EXPECT_FLOAT_EQ(1.15f / 3.0f, mesh.positions[1].x);
    EXPECT_FLOAT_EQ(1.15f, mesh.positions[9].x);
    // The last tile ends at the full coordinate 1, where continuous tiling would have cut it.
    EXPECT_EQ(Vector2f(1.0f, 0.0f), mesh.uvs[9]);
}

// Both ends of the size range give one quad over the whole target and no scheduled job. Too many
// tiles also logs an error; a zero size stays silent.
TEST(NinePatchGeometryTest, FallsBackToOneQuad)
{
    struct Case
    {
        const char* name;
        Vector2f size;
        // Null when nothing may be logged.
        const char* error;
    };
    const Case cases[] = {
        // 401 x 401 tiles (399 across the middle, one per corner cell) need 643204 vertices.
        {"too big", Vector2f(200.0f, 200.0f),
         "Cannot generate 9 slice most likely because the size is too big. Requires 643204 vertices and 964806 "
         "indices"},
        {"zero size", Vector2f(0.0f, 0.0f), nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Made before the generation so that it is there to catch the message.
        LogRecorder log;
        const GeneratedMesh mesh = Generate(BorderedSprite(), c.size, kSpriteDrawModeTiled, false, 0.5f);
        EXPECT_FALSE(mesh.scheduled);
        ASSERT_EQ(4u, mesh.positions.size());
        const Vector3f origin(-0.5f * c.size.x, -0.5f * c.size.y, 0.0f);
        EXPECT_EQ(origin, mesh.positions[0]);
        EXPECT_EQ(Vector3f(origin.x + c.size.x, origin.y + c.size.y, 0.0f), mesh.positions[2]);
        // The fallback quad orders its corners differently from a tile's: by their texture
        // coordinates, vertex 1 is the top-left and vertex 3 the bottom-right.
        EXPECT_EQ(Vector2f(0.0f, 1.0f), mesh.uvs[1]);
        EXPECT_EQ(Vector2f(1.0f, 0.0f), mesh.uvs[3]);
        // With the corners running clockwise, these triangles wind clockwise too, like those of
        // the tiled quads.
        EXPECT_EQ((std::vector<uint16_t>{0, 1, 3, 1, 2, 3}), mesh.indices);
        EXPECT_EQ(6u, mesh.subMeshIndexCount);
        if (c.error == nullptr)
            EXPECT_TRUE(log.Entries().empty());
        else
        {
            ASSERT_EQ(1u, log.Entries().size());
            EXPECT_EQ(c.error, log.Entries()[0].message);
        }
    }
}

// Generates each case into a fresh target and into one whose two channels lie in separate streams,
// and expects the same bits from both, so the result cannot depend on how vertices are laid out in
// memory.
TEST(NinePatchGeometryTest, InterleavedAndSplitLayoutsGetTheSameVertices)
{
    struct Case
    {
        const char* name;
        NinePatchSprite sprite;
        Vector2f size;
        int drawMode;
        bool adaptive;
    };
    const Case cases[] = {
        {"sliced", BorderedSprite(), Vector2f(0.4f, 2.0f), kSpriteDrawModeSliced, false},
        {"sliced mirrored", BorderedSprite(), Vector2f(-1.5f, 3.0f), kSpriteDrawModeSliced, false},
        {"tiled continuous", BorderedSprite(), Vector2f(3.3f, 2.7f), kSpriteDrawModeTiled, false},
        {"tiled adaptive", BorderedSprite(), Vector2f(3.3f, 2.7f), kSpriteDrawModeTiled, true},
        {"tiled without borders", UnborderedSprite(0.5f), Vector2f(2.3f, 1.15f), kSpriteDrawModeTiled, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const GeneratedMesh interleaved = Generate(c.sprite, c.size, c.drawMode, c.adaptive, 0.5f);
        SpriteRenderData target;
        // This first pass gives the target its final vertex count; its result is not needed.
        Generate(c.sprite, c.size, c.drawMode, c.adaptive, 0.5f, target);
        SplitNinePatchStreamsAndScribble(target);
        const GeneratedMesh split = Generate(c.sprite, c.size, c.drawMode, c.adaptive, 0.5f, target);
        // Confirms that the second pass kept the split layout. Had it gone back to one stream, the
        // comparison below would prove nothing.
        ASSERT_EQ(1, target.GetGeometry().m_VertexData.GetChannel(kShaderChannelTexCoord0).stream);

        ASSERT_TRUE(interleaved.scheduled);
        // Keeps the byte comparisons within both buffers. Generate adds a coordinate with each
        // position, so this covers the coordinates as well.
        ASSERT_EQ(interleaved.positions.size(), split.positions.size());
        EXPECT_TRUE(SameNinePatchBits(interleaved.positions.data(), split.positions.data(),
                                      interleaved.positions.size() * sizeof(Vector3f)));
        EXPECT_TRUE(
            SameNinePatchBits(interleaved.uvs.data(), split.uvs.data(), interleaved.uvs.size() * sizeof(Vector2f)));
        EXPECT_EQ(interleaved.indices, split.indices);
    }
}
