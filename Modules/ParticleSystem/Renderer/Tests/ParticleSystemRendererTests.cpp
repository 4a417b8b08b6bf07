// The particle renderer component: defaults, checks, the stored form, older versions and the
// repairs of stored data that would not fit or would index past the draw tables.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Modules/ParticleSystem/Renderer/Tests/ParticleRendererTestSupport.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

namespace
{
// Tests the renderer's settings from their defaults through repair, conversion of older stored
// forms and a round trip, then its material slots, vertex layout and mesh cache. For stored data,
// a StoredRenderer writes the fields under a chosen version, ReadStored reads those bytes into a
// real renderer, and the test compares the outcome, with ListOf turning the stream ids into a
// vector. Each test destroys the objects it makes, while the fixture's world still exists.
std::vector<int> ListOf(const ParticleRendererSettings& settings)
{
    std::vector<int> ids;
    for (int i = 0; i < GetParticleStreamListLength(settings.vertexStreams); ++i)
        ids.push_back(settings.vertexStreams[i]);
    return ids;
}

// The renderer's particle fields as an older version stored them (the renderer base's fields are
// left out: a safe read keeps what it does not find).
struct StoredRenderer
{
    int version = 4;
    uint16_t renderMode = 0;
    int32_t renderAlignment = 0;
    Vector3f pivot = Vector3f::zero;
    bool custom = false;
    // This flag and withStreams decide whether a field exists in the bytes and the type tree at
    // all, which is different from storing a zero or an empty list.
    bool withMask = false;
    int32_t mask = 27;
    bool withStreams = true;
    std::vector<uint8_t> streams = {0, 1, 3, 4};
    int32_t maskInteraction = 0;
    static const char* GetTypeString() { return "ParticleSystemRenderer"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(renderMode, "m_RenderMode");
        transfer.Transfer(renderAlignment, "m_RenderAlignment");
        transfer.Transfer(pivot, "m_Pivot");
        transfer.Transfer(custom, "m_UseCustomVertexStreams");
        // Pads after the single-byte bool, so the fields that follow start on an aligned offset.
        transfer.Align();
        if (withMask)
            transfer.Transfer(mask, "m_VertexStreamMask");
        if (withStreams)
        {
            // The list is a temporary filled from streams and isn't copied back, so this Transfer
            // serves for writing and for building the tree, not for reading into a StoredRenderer.
            dynamic_array<uint8_t> list(kMemTempAlloc);
            list.assign(streams.data(), streams.data() + streams.size());
            transfer.Transfer(list, "m_VertexStreams");
        }
        transfer.Transfer(maskInteraction, "m_MaskInteraction");
    }
};

// Bytes and tree must come from the same stored values, because the version and the two flags
// change the layout. The safe read then matches fields through the tree, so one the tree lacks
// leaves the renderer's own value to stand or to be converted.
void ReadStored(StoredRenderer& stored, ParticleSystemRenderer& renderer)
{
    ByteArray bytes = WriteToBytes(stored);
    TypeTree tree;
    BuildTypeTree(stored, tree);
    SafeReadObjectBytes(renderer, tree, bytes);
}
} // namespace

TEST_F(ParticleRendererTest, ANewRendererHasTheParticleDefaults)
{
    ParticleSystemRenderer* renderer = NewRenderer();
    const ParticleRendererSettings& s = renderer->GetSettings();
    EXPECT_EQ(kParticleRenderBillboard, s.renderMode);
    EXPECT_EQ(kParticleSortNone, s.sortMode);
    EXPECT_EQ(0.0f, s.minParticleSize);
    EXPECT_EQ(0.5f, s.maxParticleSize);
    EXPECT_EQ(2.0f, s.lengthScale);
    EXPECT_EQ(1.0f, s.normalDirection);
    EXPECT_EQ(kParticleRenderSpaceView, s.renderAlignment);
    EXPECT_EQ(0, s.useCustomVertexStreams);
    EXPECT_EQ((std::vector<int>{0, 1, 3, 4}), ListOf(s));
    EXPECT_EQ(0, renderer->GetMaskInteraction());
    EXPECT_EQ(0u, renderer->GetShadowCastingMode());
    EXPECT_FALSE(renderer->GetReceiveShadows());
    EXPECT_EQ(0u, renderer->GetLightProbeUsage());
    EXPECT_EQ(kRendererTypeParticleSystem, renderer->GetRendererType());
    EXPECT_EQ(199, ParticleSystemRenderer::GetClassTypeRecord()->classID);
    DestroyObjectImmediate(renderer, true);
}

TEST_F(ParticleRendererTest, TheCheckRepairsSizesAndTheNormalDirection)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float min, max, normal;
        float wantMin, wantMax, wantNormal;
    };
    const Case cases[] = {
        {-1.0f, -3.0f, 1.0f, 0.0f, 0.0f, 1.0f},
        {0.2f, 0.1f, 1.0f, 0.2f, 0.2f, 1.0f},
        {nan, 0.5f, 1.5f, 0.0f, 0.5f, 1.0f},
        {0.1f, nan, -0.5f, 0.1f, 0.1f, 0.0f},
        {0.0f, 0.5f, 0.25f, 0.0f, 0.5f, 0.25f},
        {0.0f, 0.5f, nan, 0.0f, 0.5f, 1.0f},
    };
    ParticleSystemRenderer* renderer = NewRenderer();
    for (const Case& c : cases)
    {
        // The reference stays valid across the check, which repairs the settings in place. Each
        // case sets all three fields, so nothing carries over from the case before.
        ParticleRendererSettings& s = renderer->EditSettings();
        s.minParticleSize = c.min;
        s.maxParticleSize = c.max;
        s.normalDirection = c.normal;
        renderer->CheckConsistency();
        EXPECT_EQ(c.wantMin, s.minParticleSize) << c.min << " " << c.max;
        EXPECT_EQ(c.wantMax, s.maxParticleSize) << c.min << " " << c.max;
        EXPECT_EQ(c.wantNormal, s.normalDirection) << c.normal;
    }
    DestroyObjectImmediate(renderer, true);
}

TEST_F(ParticleRendererTest, OlderVersionsAreConverted)
{
    struct Case
    {
        const char* what;
        int version;
        uint16_t mode;
        bool withMask;
        int32_t mask;
        std::vector<int> wantList;
        bool wantCustom;
        Vector3f wantPivot;
        int32_t wantAlignment;
    };
    const Vector3f pivot(2.0f, 4.0f, 6.0f);
    // The rows pair neighbouring versions to pin where each conversion stops. Mask 31 turns custom
    // streams on from version 1 but not from version 2. A stretched renderer's pivot is halved up
    // to version 3, (2, 4, 6) to (1, 2, 3), and kept in version 4. A mesh renderer's alignment
    // becomes 2 from version 3 and stays 0 from version 4. Without a mask, version 1 gives the
    // same list as mask 27.
    const Case cases[] = {
        {"version 1, mask 27", 1, 0, true, 27, {0, 1, 3, 4, 5}, false, pivot, 0},
        {"version 1, mask 31", 1, 0, true, 31, {0, 1, 2, 3, 4, 5}, true, pivot, 0},
        {"version 1, no mask", 1, 0, false, 0, {0, 1, 3, 4, 5}, false, pivot, 0},
        {"version 2, mask 31", 2, 0, true, 31, {0, 1, 2, 3, 4, 5}, false, pivot, 0},
        {"version 2, every bit", 2, 0, true, 0x3FFF,
         {0, 1, 2, 3, 4, 5, 5, 8, 9, 10, 11, 14, 12, 16, 15, 19, 31, 21, 22, 34, 38, 25, 27}, false, pivot, 0},
        {"version 3, stretched", 3, 1, false, 0, {0, 1, 3, 4}, false, Vector3f(1.0f, 2.0f, 3.0f), 0},
        {"version 4, stretched", 4, 1, false, 0, {0, 1, 3, 4}, false, pivot, 0},
        {"version 3, mesh", 3, 4, false, 0, {0, 1, 3, 4}, false, pivot, 2},
        {"version 4, mesh", 4, 4, false, 0, {0, 1, 3, 4}, false, pivot, 0},
    };
    for (const Case& c : cases)
    {
        // A new renderer for each case, since a safe read keeps what it doesn't find and values
        // from an earlier case would show through.
        ParticleSystemRenderer* renderer = NewRenderer();
        StoredRenderer stored;
        stored.version = c.version;
        stored.renderMode = c.mode;
        stored.pivot = pivot;
        stored.withMask = c.withMask;
        stored.mask = c.mask;
        // Versions 1 and 2 are stored without a list, so their ids have to come from the mask;
        // from version 3 on, the stored list supplies them.
        stored.withStreams = c.version >= 3;
        ReadStored(stored, *renderer);
        const ParticleRendererSettings& s = renderer->GetSettings();
        EXPECT_EQ(c.wantList, ListOf(s)) << c.what;
        EXPECT_EQ(c.wantCustom, s.useCustomVertexStreams != 0) << c.what;
        EXPECT_EQ(c.wantPivot, s.pivot) << c.what;
        EXPECT_EQ(c.wantAlignment, s.renderAlignment) << c.what;
        DestroyObjectImmediate(renderer, true);
    }
}

TEST_F(ParticleRendererTest, StoredStreamListsAndMasksAreKeptInRange)
{
    ParticleLogRecorder log;
    struct Case
    {
        const char* what;
        size_t storedIds;
        int32_t mask;
        size_t wantIds;
        int32_t wantMask;
        size_t wantErrors;
    };
    // A list holds at most 45 ids: 45 load without a message, while 46 or 200 are cut to 45 with
    // one logged line. An empty list stays empty and isn't replaced by the default. Mask
    // interaction keeps 0, 1 and 2; 3 and -1 become 0 and log nothing.
    const Case cases[] = {
        {"45 ids, no end marker", 45, 1, 45, 1, 0},
        {"46 ids: the first 45 kept", 46, 2, 45, 2, 1},
        {"200 ids", 200, 0, 45, 0, 1},
        {"no ids", 0, 0, 0, 0, 0},
        {"mask 3", 4, 3, 4, 0, 0},
        {"mask -1", 4, -1, 4, 0, 0},
    };
    for (const Case& c : cases)
    {
        // The recorder lives across all cases, so it is emptied here to make the count below
        // belong to this read alone.
        log.lines.clear();
        ParticleSystemRenderer* renderer = NewRenderer();
        StoredRenderer stored;
        stored.streams.clear();
        // The ids repeat 12, 13, 14, which also shows that duplicates count towards the length and
        // aren't merged.
        for (size_t i = 0; i < c.storedIds; ++i)
            stored.streams.push_back(uint8_t(12 + i % 3));
        stored.maskInteraction = c.mask;
        ReadStored(stored, *renderer);
        EXPECT_EQ(int(c.wantIds), GetParticleStreamListLength(renderer->GetSettings().vertexStreams)) << c.what;
        // The entry after the last allowed id must hold the end marker even for a full list, or a
        // scan for the end would run past the array.
        EXPECT_EQ(kParticleVertexStreamEnd, renderer->GetSettings().vertexStreams[kParticleStreamListMaxIds]);
        EXPECT_EQ(c.wantMask, renderer->GetMaskInteraction()) << c.what;
        EXPECT_EQ(c.wantErrors, log.lines.size()) << c.what;
        DestroyObjectImmediate(renderer, true);
    }
}

TEST_F(ParticleRendererTest, ABinaryRoundTripKeepsTheSettings)
{
    ParticleSystemRenderer* written = NewRenderer();
    ParticleRendererSettings& s = written->EditSettings();
    s.renderMode = kParticleRenderStretchedBillboard;
    s.sortMode = kParticleSortYoungestInFront;
    s.minParticleSize = 0.1f;
    s.maxParticleSize = 0.7f;
    s.cameraVelocityScale = 0.5f;
    s.velocityScale = 0.25f;
    s.lengthScale = 3.0f;
    s.sortingFudge = 4.0f;
    s.normalDirection = 0.5f;
    s.renderAlignment = kParticleRenderSpaceFacing;
    s.pivot = Vector3f(1.0f, 2.0f, 3.0f);
    s.useCustomVertexStreams = 1;
    // Each id from 0 to 44 once, out of order, so the list is full and a lost, sorted or shifted
    // id would show. The copy below fills just these 45 entries and leaves the end marker's place
    // untouched.
    const uint8_t list[45] = {0, 3, 10, 8, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
                              31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 1, 2, 4, 5, 6, 7, 9, 11};
    std::memcpy(s.vertexStreams, list, 45);
    written->SetMaskInteraction(2);
    ByteArray bytes = WriteObjectBytes(*written);
    ParticleSystemRenderer* read = NewRenderer();
    ReadObjectBytes(*read, bytes);
    const ParticleRendererSettings& r = read->GetSettings();
    // Compares every setting declared ahead of the stream list byte for byte, so a new field
    // placed there is covered without a line of its own. The list is compared next; mask
    // interaction lies outside the settings and needs its own check.
    EXPECT_EQ(0, std::memcmp(&s, &r, offsetof(ParticleRendererSettings, vertexStreams)));
    EXPECT_EQ(0, std::memcmp(s.vertexStreams, r.vertexStreams, kParticleStreamListBytes));
    EXPECT_EQ(2, read->GetMaskInteraction());
    DestroyObjectImmediate(written, true);
    DestroyObjectImmediate(read, true);
}

// Loading raises the material count to at least two and never trims it: one becomes 2, three stay
// 3.
TEST_F(ParticleRendererTest, ALoadedRendererGetsATrailMaterialSlot)
{
    ParticleSystemRenderer* renderer = NewRenderer();
    renderer->SetMaterialCount(1);
    renderer->AwakeAfterLoad(0);
    EXPECT_EQ(2u, renderer->GetMaterials().size());
    renderer->SetMaterialCount(3);
    renderer->AwakeAfterLoad(0);
    EXPECT_EQ(3u, renderer->GetMaterials().size());
    DestroyObjectImmediate(renderer, true);
}

TEST_F(ParticleRendererTest, ARenderModeChangedByATransferRebuildsTheLayout)
{
    ParticleSystemRenderer* renderer = NewRenderer();
    // Built before the read so that the layout starts out in step with the settings; otherwise the
    // mismatch checked at the end could just mean that no layout had been made yet.
    renderer->UpdateVertexLayout();
    EXPECT_EQ(36, renderer->GetVertexLayout().stride);
    StoredRenderer stored;
    stored.renderMode = kParticleRenderHorizontalBillboard;
    stored.custom = false;
    ReadStored(stored, *renderer);
    // Same stream settings, other mode: the marker no longer matches, so the next use rebuilds.
    EXPECT_NE(renderer->GetSettings().useCustomVertexStreams, renderer->GetVertexLayout().marker);
    DestroyObjectImmediate(renderer, true);
}

namespace
{
// Makes a mesh of four corners, 2 units apart, whose sub-meshes all share the same indices. As a
// list, a sub-mesh uses the first three, one triangle; as a strip it uses all four, two triangles.
// The caller destroys the mesh.
Mesh* NewMesh(int subMeshes, bool strip = false)
{
    Mesh* mesh = static_cast<Mesh*>(
        Object::Produce(Mesh::GetClassTypeRecord(), Mesh::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    const Vector3f positions[4] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}};
    mesh->SetVertices(positions, 4);
    mesh->SetSubMeshCount(size_t(subMeshes));
    const uint16_t indices[4] = {0, 1, 2, 3};
    for (int s = 0; s < subMeshes; ++s)
        mesh->SetIndices(indices, strip ? 4 : 3, uint32_t(s), strip ? kPrimitiveTriangleStrip : kPrimitiveTriangles,
                        Mesh::kIndicesAre16Bit);
    // The extent test depends on these bounds: corners from 0 to 2 in x and y give a half size of
    // (1, 1, 0), whose length is the square root of 2.
    mesh->RecalculateBounds();
    return mesh;
}
} // namespace

// Cached meshes are packed, so a cache index isn't a mesh slot: slots 0 and 1 are skipped, and
// slots 2 and 3 become entries 0 and 1. The triangle cache uses the packed index as well.
TEST_F(ParticleRendererTest, UsableMeshesAreCachedFromTheFront)
{
    ParticleSystemRenderer* renderer = NewRenderer();
    Mesh* split = NewMesh(2);
    Mesh* plain = NewMesh(1);
    Mesh* strip = NewMesh(1, true);
    // m_Mesh empty, m_Mesh1 with two sub-meshes (never drawn), m_Mesh2 a strip, m_Mesh3 a list.
    renderer->SetMesh(1, PPtr<Mesh>(split));
    renderer->SetMesh(2, PPtr<Mesh>(strip));
    renderer->SetMesh(3, PPtr<Mesh>(plain));
    renderer->UpdateCachedMeshes();
    EXPECT_EQ(strip, renderer->GetCachedMesh(0));
    EXPECT_EQ(plain, renderer->GetCachedMesh(1));
    EXPECT_EQ(nullptr, renderer->GetCachedMesh(2));
    // The strip 0, 1, 2, 3 as the triangles (0, 1, 2) and (2, 1, 3); the list keeps its own indices.
    ASSERT_EQ(6u, renderer->GetTriangleCache(0).size());
    EXPECT_TRUE(renderer->GetTriangleCache(1).empty());
    EXPECT_FLOAT_EQ(std::sqrt(2.0f), renderer->GetLargestMeshExtent());

    // The strip replaced by a list and read again: no triangle list stays behind.
    renderer->SetMesh(2, PPtr<Mesh>(plain));
    renderer->UpdateCachedMeshes();
    EXPECT_EQ(plain, renderer->GetCachedMesh(0));
    EXPECT_TRUE(renderer->GetTriangleCache(0).empty());

    // A destroyed mesh leaves the cache at once.
    DestroyObjectImmediate(plain, true);
    EXPECT_EQ(nullptr, renderer->GetCachedMesh(0));
    EXPECT_EQ(nullptr, renderer->GetCachedMesh(1));
    // The renderer goes before the strip and split meshes, one of which it still has in slot 1;
    // plain is already destroyed and must not be destroyed again.
    DestroyObjectImmediate(renderer, true);
    DestroyObjectImmediate(strip, true);
    DestroyObjectImmediate(split, true);
}
