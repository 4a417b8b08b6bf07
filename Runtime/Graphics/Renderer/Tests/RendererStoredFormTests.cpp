// The renderer's stored form: the byte layout of its fields, the bit fields it reads back, the round
// trip through the binary and the type-tree readers, and the references the remapper visits.
#include <vector>

#include "Runtime/Graphics/Renderer/Tests/RendererTestSupport.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

namespace
{
// Little-endian bytes of the stored fields, written out from the field table.
class RendererBytes
{
public:
    RendererBytes& Int(int32_t value) { return Raw(&value, 4); }
    RendererBytes& Int64(int64_t value) { return Raw(&value, 8); }
    RendererBytes& Short(uint16_t value) { return Raw(&value, 2); }
    RendererBytes& Float(float value) { return Raw(&value, 4); }
    RendererBytes& Byte(uint8_t value) { return Raw(&value, 1); }
    RendererBytes& Reference() { return Int(0).Int64(0); }
    RendererBytes& Align()
    {
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    RendererBytes& Raw(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
        return *this;
    }
    std::vector<uint8_t> m_Bytes;
};

// The bytes of a renderer with the given one-byte settings and materials, other fields at defaults.
RendererBytes StoredRenderer(const uint8_t settings[6], const std::vector<int32_t>& materials = {})
{
    RendererBytes bytes;
    bytes.Reference().Byte(1); // m_GameObject, m_Enabled
    for (int i = 0; i < 6; ++i)
        bytes.Byte(settings[i]);
    bytes.Align();
    bytes.Short(0xFFFF).Short(0xFFFF); // lightmap indices
    bytes.Float(1.0f).Float(1.0f).Float(0.0f).Float(0.0f);
    bytes.Float(1.0f).Float(1.0f).Float(0.0f).Float(0.0f);
    bytes.Int(int32_t(materials.size()));
    for (int32_t id : materials)
        bytes.Int(0).Int64(id);
    bytes.Align();
    bytes.Short(0).Short(0);                           // m_StaticBatchInfo
    bytes.Reference().Reference().Reference().Align(); // batch root, probe anchor, probe volume override
    bytes.Int(0).Short(0).Short(0).Align();            // sorting layer ID, layer value, order
    return bytes;
}

class RendererStoredFormTest : public RendererTest
{
};

TEST_F(RendererStoredFormTest, DefaultsWriteTheDocumentedLayout)
{
    TestRenderer* renderer = NewRenderer();
    // Cast shadows, receive, occludee, motion vectors, light probes, reflection probes.
    const uint8_t settings[6] = {1, 1, 1, 1, 1, 1};
    EXPECT_EQ(ToVector(WriteObjectBytes(*renderer)), StoredRenderer(settings).Bytes());
    Destroy(renderer);
}

TEST_F(RendererStoredFormTest, TypeTreeNamesTypesAndFlagsEveryField)
{
    struct Field
    {
        const char* name;
        const char* type;
        uint32_t metaFlags;
    };
    const Field expected[] = {
        {"m_GameObject", "PPtr<GameObject>", kFieldHiddenFlag | kStrongReferenceFlag}, // the component's
        {"m_Enabled", "bool", 1},
        {"m_CastShadows", "UInt8", 0},
        {"m_ReceiveShadows", "UInt8", 0x100},
        {"m_DynamicOccludee", "UInt8", 0x100},
        {"m_MotionVectors", "UInt8", 0},
        {"m_LightProbeUsage", "UInt8", 0},
        {"m_ReflectionProbeUsage", "UInt8", 0},
        {"m_LightmapIndex", "UInt16", 0x800001},
        {"m_LightmapIndexDynamic", "UInt16", 0x800001},
        {"m_LightmapTilingOffset", "Vector4f", 0x800001},
        {"m_LightmapTilingOffsetDynamic", "Vector4f", 0x800001},
        {"m_Materials", "vector", 0},
        {"m_StaticBatchInfo", "StaticBatchInfo", 1},
        {"m_StaticBatchRoot", "PPtr<Transform>", 1},
        {"m_ProbeAnchor", "PPtr<Transform>", 0},
        {"m_LightProbeVolumeOverride", "PPtr<GameObject>", 0},
        {"m_SortingLayerID", "int", 0x800001},
        {"m_SortingLayer", "SInt16", 1},
        {"m_SortingOrder", "SInt16", 1},
    };
    TestRenderer* renderer = NewRenderer();
    TypeTree tree;
    BuildObjectTypeTree(*renderer, tree);
    EXPECT_STREQ(tree.Root().Name(), "Base");
    EXPECT_STREQ(tree.Root().Type(), "TestRenderer");
    ASSERT_EQ(tree.Root().CountChildren(), sizeof(expected) / sizeof(expected[0]));
    TypeTreeIterator field = tree.Root().Children();
    for (const Field& e : expected)
    {
        SCOPED_TRACE(e.name);
        EXPECT_STREQ(field.Name(), e.name);
        EXPECT_STREQ(field.Type(), e.type);
        // The alignment after a field is marked on it, and vectors mark their own small fixed form;
        // the table gives the field's flags.
        EXPECT_EQ(field->m_MetaFlag & ~uint32_t(kAlignBytesFlag | kSmallFixedVectorFlag), e.metaFlags);
        field = field.Next();
    }
    TypeTreeIterator batch = tree.Root().FindChild("m_StaticBatchInfo").Children();
    EXPECT_STREQ(batch.Name(), "firstSubMesh");
    EXPECT_STREQ(batch.Type(), "UInt16");
    EXPECT_STREQ(batch.Next().Name(), "subMeshCount");
    Destroy(renderer);
}

TEST_F(RendererStoredFormTest, SettingsBytesKeepOnlyTheirFieldsBits)
{
    struct Case
    {
        uint8_t settings[6];
        uint32_t castShadows, receive, occludee, motion, lightProbes, reflection;
    };
    const Case cases[] = {
        {{6, 1, 1, 1, 1, 1}, 2, 1, 1, 1, 1, 1}, // 6 keeps its low two bits
        {{0, 2, 3, 2, 2, 3}, 0, 0, 1, 2, 2, 3}, // one-bit fields keep bit 0
        {{0xFF, 0xFE, 0, 7, 0, 4}, 3, 0, 0, 3, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int(c.settings[0]) << " " << int(c.settings[1]));
        TestRenderer* renderer = NewRenderer();
        ByteArray bytes(kMemTempAlloc);
        const std::vector<uint8_t> stored = StoredRenderer(c.settings).Bytes();
        bytes.assign(stored.data(), stored.data() + stored.size());
        ReadObjectBytes(*renderer, bytes);
        const uint32_t flags = renderer->GetFlags();
        EXPECT_EQ(renderer->GetShadowCastingMode(), c.castShadows);
        EXPECT_EQ((flags >> 8) & 1u, c.receive);
        EXPECT_EQ((flags >> 18) & 1u, c.occludee);
        EXPECT_EQ((flags >> 10) & 3u, c.motion);
        EXPECT_EQ(renderer->GetLightProbeUsage(), c.lightProbes);
        EXPECT_EQ((flags >> 14) & 3u, c.reflection);
        // The type bits and the bits no setting owns are untouched.
        EXPECT_EQ(flags & 0x3Fu, uint32_t(TestRenderer::kTestRendererType));
        EXPECT_EQ(flags & ~0x7CDFFu, 0u);
        Destroy(renderer);
    }
}

TEST_F(RendererStoredFormTest, EveryFieldSurvivesTheBinaryAndTheTypeTreeReaders)
{
    TestRenderer* source = NewRenderer();
    source->SetShadowCastingMode(3);
    source->SetLightProbeUsage(2);
    source->SetLightmapIndex(4);
    source->SetMaterialCount(2);
    source->SetMaterialID(1, 0); // empty slot stays empty
    source->SetStaticBatchInfo(1, 2);
    source->SetSortingOrder(-7);
    source->SetEnabled(false);
    ByteArray bytes = WriteObjectBytes(*source);

    TypeTree tree;
    BuildObjectTypeTree(*source, tree);
    for (bool safe : {false, true})
    {
        SCOPED_TRACE(safe ? "through the stored type tree" : "binary");
        TestRenderer* read = NewRenderer();
        if (safe)
            SafeReadObjectBytes(*read, tree, bytes);
        else
            ReadObjectBytes(*read, bytes);
        EXPECT_EQ(read->GetShadowCastingMode(), 3u);
        EXPECT_EQ(read->GetLightProbeUsage(), 2u);
        EXPECT_EQ(read->GetRendererData().m_LightmapIndex, 4);
        EXPECT_EQ(read->GetMaterialCount(), 2);
        EXPECT_EQ(read->GetStaticBatchInfo().firstSubMesh, 1);
        EXPECT_EQ(read->GetStaticBatchInfo().subMeshCount, 2);
        EXPECT_EQ(read->GetSortingOrder(), -7);
        EXPECT_FALSE(read->GetEnabled());
        EXPECT_EQ(ToVector(WriteObjectBytes(*read)), ToVector(bytes));
        Destroy(read);
    }
    Destroy(source);
}

TEST_F(RendererStoredFormTest, RemapperVisitsEveryReferenceAndWritesItBack)
{
    TestRenderer* renderer = NewRenderer();
    renderer->SetMaterialCount(2);
    renderer->SetMaterialID(0, 10);
    renderer->SetMaterialID(1, 12);
    RecordingIDFunctor functor(100);
    InstanceIDRemapTransfer transfer(&functor, true);
    renderer->TransferInstanceIDRemap(transfer);
    // The game object, two materials, the batch root, the probe anchor, the probe volume override.
    ASSERT_EQ(functor.seen.size(), 6u);
    EXPECT_EQ(functor.seen[1].first, 10);
    EXPECT_EQ(functor.seen[2].first, 12);
    EXPECT_EQ(renderer->GetMaterialID(0), 110);
    EXPECT_EQ(renderer->GetMaterialID(1), 112);
    Destroy(renderer);
}

} // namespace
