// Pipeline and state objects of the Metal device: shared state objects, the
// pipeline key and its format-set index, caching (failures included), the
// default attribute stream, blending and the depth-stencil state.
#include <array>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxStates.h"
#include "Runtime/GfxDevice/metal/MetalTranslation.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDeviceTestSupport.h"
#include "Runtime/GfxDevice/metal/VertexDeclarationMetal.h"

namespace
{
// Drives a Metal device through small draws and checks which pipelines and states it makes, caches
// and sends. The fixture binds a vertex and a fragment program, a test then sets states or render
// targets, and DrawNullGeometry makes the device resolve a pipeline from them. The outcome is read
// back from the call counts and draw records of Mtl(), from the pipeline cache and from the
// captured log. Counts and records add up over a test, so each expected number depends on the
// draws before it. The key and translation tests call their functions directly, without a device.
RenderSurfaceMetal ColorRecord(MTLPixelFormat format)
{
    RenderSurfaceMetal s;
    // Zeroing first leaves the fields not set below, such as texture and backBuffer, at null or 0,
    // so the record describes a format and a size with no Metal texture behind it.
    std::memset(static_cast<void*>(&s), 0, sizeof(s));
    s.colorSurface = 1;
    s.samples = 1;
    s.width = s.height = 8;
    s.colorFormat = format;
    return s;
}
// The setup points into the caller's array instead of copying it, so the records must live at
// least as long as the setup is in use.
RenderTargetSetup Targets(RenderSurfaceMetal* colors, int count, RenderSurfaceMetal* depth)
{
    RenderTargetSetup setup;
    std::memset(static_cast<void*>(&setup), 0, sizeof(setup));
    for (int i = 0; i < count; ++i)
        setup.color[i] = &colors[i];
    setup.colorCount = count;
    setup.depth = depth;
    setup.cubemapFace = -1;
    return setup;
}
} // namespace

class GfxDeviceMetalPipelineTest : public MetalDeviceTest
{
protected:
    // The base fixture goes first, because the programs are bound to the device it provides.
    // BindPrograms gets raw pointers, so ownership stays with the two members below for the whole
    // test.
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        vertex = MakeProgram("vertex", "VertexLabel");
        fragment = MakeProgram("fragment", "FragmentLabel");
        BindPrograms(vertex.get(), fragment.get());
    }
    std::unique_ptr<GpuProgramMetal> vertex, fragment;
};

TEST_F(GfxDeviceMetalPipelineTest, TheCapabilitiesOfferPerTargetAndMinMaxBlendingOnly)
{
    // Every colour attachment has its own blend description, and Metal's blend operations are
    // add, the two subtractions, min and max: logic and advanced operations have none.
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_TRUE(caps.hasSeparateRenderTargetBlend);
    EXPECT_TRUE(caps.hasBlendMinMax);
    EXPECT_FALSE(caps.hasBlendLogicOps);
    EXPECT_FALSE(caps.hasAdvancedBlendEquations);
}

TEST_F(GfxDeviceMetalPipelineTest, EqualDescriptionsShareOneStateObject)
{
    GfxBlendState a, b;
    b.renderTargetBlend[0][1] = 5;
    // Results are compared by address: equal contents must give the same object, while b, which
    // differs from a in one factor, must give another.
    EXPECT_EQ(device->CreateBlendState(a), device->CreateBlendState(a));
    EXPECT_NE(device->CreateBlendState(a), device->CreateBlendState(b));
    GfxRasterState r;
    EXPECT_EQ(device->CreateRasterState(r), device->CreateRasterState(r));
}

TEST_F(GfxDeviceMetalPipelineTest, UnchangedStateIsNotSentAgain)
{
    GfxDepthState less;
    // Engine value 5 becomes Metal's Less (1), see depth[5] in
    // EngineValuesMapToTheMetalEnumerations. It has to differ from the default state set first, or
    // the later switch would send nothing.
    less.depthFunc = 5;
    device->SetDepthState(device->CreateDepthState(GfxDepthState()));
    for (int i = 0; i < 3; ++i)
        device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EXPECT_EQ(Mtl().GetCallCount("setRenderPipelineState"), 1u);
    EXPECT_EQ(Mtl().GetCallCount("setDepthStencilState"), 1u);
    device->SetDepthState(device->CreateDepthState(less));
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    // The depth function is not part of the pipeline, so only the depth-stencil count rises, from
    // 1 to 2.
    EXPECT_EQ(Mtl().GetCallCount("setRenderPipelineState"), 1u);
    EXPECT_EQ(Mtl().GetCallCount("setDepthStencilState"), 2u);
    // A new pass forgets the current states: its first draw sets them again.
    SetRenderTargets(*device, Targets(&display->GetColorSurface(), 1, &display->GetDepthSurface()));
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EXPECT_EQ(Mtl().GetCallCount("setRenderPipelineState"), 2u);
    EXPECT_EQ(Mtl().GetCallCount("setDepthStencilState"), 3u);
    // The pipeline sent again in the new pass is the cached one, since the target formats have not
    // changed. The five records below are three draws, one after the depth change and one in the
    // new pass.
    EXPECT_EQ(device->GetPipelineCache().GetRenderPipelineCount(), 1u);
    EXPECT_EQ(Mtl().GetRecords().size(), 5u);
}

TEST_F(GfxDeviceMetalPipelineTest, AFailedPipelineIsCachedAsNullAndItsDrawsAreSkipped)
{
    GfxLogCapture log;
    // This program is local and dies before the fixture is torn down; the second BindPrograms call
    // below takes it out of use before that.
    std::unique_ptr<GpuProgramMetal> wrong = MakeProgram("vertex", "WrongStage"); // a vertex function as fragment
    BindPrograms(vertex.get(), wrong.get());
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    // The whole log is compared, not searched: two draws must leave exactly one message, which
    // shows that the second found the failure in the cache and did not try to build again.
    EXPECT_EQ(log.Console(), "Metal: Error creating pipeline state (VertexLabel): Render pipeline descriptor "
                             "validation failed\nfragmentFunction must be a fragment function");
    // The failed pipeline counts as an entry of the cache, though no draw was recorded for it.
    EXPECT_EQ(device->GetPipelineCache().GetRenderPipelineCount(), 1u);
    EXPECT_TRUE(Mtl().GetRecords().empty());
    // Without a fragment program nothing is made or cached.
    BindPrograms(vertex.get(), nullptr);
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EXPECT_EQ(device->GetPipelineCache().GetRenderPipelineCount(), 1u);
    EXPECT_TRUE(Mtl().GetRecords().empty());
}

TEST_F(GfxDeviceMetalPipelineTest, EveryFormatSetGetsItsOwnPipelinePastTwoHundredFiftySix)
{
    // 300 distinct three-target format sets: with an 8-bit index the 257th would reuse the first's pipeline.
    const MTLPixelFormat formats[12] = {
        MTLPixelFormatR8Unorm,    MTLPixelFormatR16Float,     MTLPixelFormatRG8Unorm,    MTLPixelFormatB5G6R5Unorm,
        MTLPixelFormatR32Float,   MTLPixelFormatRG16Float,    MTLPixelFormatRGBA8Unorm,  MTLPixelFormatRGBA8Unorm_sRGB,
        MTLPixelFormatBGRA8Unorm, MTLPixelFormatRGB10A2Unorm, MTLPixelFormatRGBA16Float, MTLPixelFormatRGBA32Float};
    RenderSurfaceMetal noDepth = ColorRecord(MTLPixelFormatInvalid);
    // Together with the invalid format this makes it a depth record that stands for no depth
    // attachment, so the sets differ in their colour formats alone.
    noDepth.colorSurface = 0;
    // All the sets stay alive to the end: the setups point into them, and the checks after the
    // loop read their formats again.
    std::vector<std::array<RenderSurfaceMetal, 3>> sets(300);
    for (int i = 0; i < 300; ++i)
    {
        // The three targets are the base-12 digits of i, lowest first, so no set repeats below 12
        // * 12 * 12 = 1728. For i = 299 they are 299 % 12 = 11, 24 % 12 = 0 and 2 % 12 = 2.
        for (int t = 0; t < 3; ++t)
            sets[i][t] = ColorRecord(formats[(i / (t == 0 ? 1 : t == 1 ? 12 : 144)) % 12]);
        SetRenderTargets(*device, Targets(sets[i].data(), 3, &noDepth));
        device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
        // Indices are given out from 0 in the order the sets are first drawn with, so set i gets
        // index i. Cut to 8 bits, 256 would read as 0 here.
        EXPECT_EQ(device->GetCurrentFormatSetIndex(), i);
    }
    EXPECT_EQ(device->GetPipelineCache().GetRenderPipelineCount(), 300u);
    const std::vector<MTLDrawRecord> records = Mtl().GetRecords();
    ASSERT_EQ(records.size(), 300u);
    // The samples are the two ends and both sides of the 8-bit limit. Comparing the formats of the
    // recorded pipeline proves that the draw used its own pipeline, which the count alone would
    // not.
    for (int i : {0, 255, 256, 299})
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(records[i].pipeline->descriptor().colorAttachments[t].pixelFormat, sets[i][t].colorFormat)
                << "set " << i << " target " << t;
    // The same formats again share the pipeline.
    RenderSurfaceMetal again[3] = {sets[7][0], sets[7][1], sets[7][2]};
    // These are copies at other addresses, so index 7 can only be found by comparing formats, not
    // surface pointers.
    SetRenderTargets(*device, Targets(again, 3, &noDepth));
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EXPECT_EQ(device->GetCurrentFormatSetIndex(), 7);
    EXPECT_EQ(device->GetPipelineCache().GetRenderPipelineCount(), 300u);
}

// The word holds the default-stream flag in bit 0, the first buffer index in bits 1 to 5, the
// channel mask in bits 6 to 13 and the format-set index in bits 14 to 29. Each case sets a single
// field, so a field that spills over shows up both in the word and in a neighbour that should read
// 0. For example, format set 256 gives 256 << 14 = 0x400000.
TEST(MetalPipelineKeyTest, PackedWordKeepsEachFieldInItsBits)
{
    struct Case
    {
        bool defaultStream;
        uint32_t firstBuffer, channels, formatSet, expected;
    } cases[] = {
        {true, 0, 0, 0, 0x1u},          {false, 31, 0, 0, 31u << 1},          {false, 0, 0xFF, 0, 0xFFu << 6},
        {false, 0, 0, 256, 256u << 14}, {false, 0, 0, 0xFFFF, 0xFFFFu << 14}, // the widest index leaves bits 30 and 31
                                                                              // clear
    };
    for (const Case& c : cases)
    {
        const uint32_t packed = MetalPipelineKey::Pack(c.defaultStream, c.firstBuffer, c.channels, c.formatSet);
        EXPECT_EQ(packed, c.expected);
        MetalPipelineKey key{};
        key.packed = packed;
        EXPECT_EQ(key.FormatSetIndex(), c.formatSet);
        EXPECT_EQ(key.FirstBufferIndex(), c.firstBuffer);
        EXPECT_EQ(key.ChannelMask(), c.channels);
    }
}

TEST_F(GfxDeviceMetalPipelineTest, AChannelMissingFromTheLayoutReadsTheDefaultAttributeWithConstantStep)
{
    // The array is indexed by mesh channel and holds the shader attribute: channel 0 feeds
    // attribute 0 and channel 2 feeds attribute 1.
    vertex->m_ChannelAttributes[0] = 0; // position
    vertex->m_ChannelAttributes[2] = 1; // colour, absent from the layout below
    // Constant buffers and buffer parameters take the first slots of the vertex stage, so the
    // vertex streams start at 2 + 1 = 3.
    vertex->m_ConstantBufferCount = 2;
    vertex->m_BufferParamCount = 1;
    // Four bytes per channel, eight channels: stream, offset, format and dimension. Channel 2
    // keeps dimension 0, which marks it as absent.
    uint8_t layout[32] = {};
    layout[0] = 0, layout[1] = 0, layout[2] = 0, layout[3] = 3; // stream 0, offset 0, float, 3
    const uint8_t strides[1] = {12};
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1); // opens the pass
    MetalPipelineKey key;
    // The mask asks for channels 0 and 2 (binary 101). Only channel 0 is in the layout, so the key
    // must carry the default-stream bit checked next.
    ASSERT_TRUE(device->PrepareDrawState(layout, strides, 1, (1u << 0) | (1u << 2), &key));
    EXPECT_EQ(key.packed & 1u, 1u);
    EXPECT_EQ(key.FirstBufferIndex(), 3u);
    MTLRenderPipelineState* state = device->GetPipelineCache().GetRenderPipelineState(Mtl(), key);
    ASSERT_NE(state, nullptr);
    const MTLVertexDescriptor& v = state->descriptor().vertexDescriptor;
    EXPECT_EQ(v.attributes[0].format, 30u); // Float3
    EXPECT_EQ(v.attributes[0].bufferIndex, 3u);
    EXPECT_EQ(v.layouts[3].stride, 12u);
    EXPECT_EQ(v.attributes[1].format, 31u); // Float4 from the default buffer
    // The default buffer sits four slots after the first vertex stream, clear of the streams: 3 +
    // 4 = 7. Its stride of 16 is one Float4.
    EXPECT_EQ(v.attributes[1].bufferIndex, 3u + 4u);
    EXPECT_EQ(v.layouts[7].stride, 16u);
    EXPECT_EQ(v.layouts[7].stepFunction, uint32_t(MTLVertexStepFunctionConstant));
    // With the constant step function every vertex reads the same 16 bytes, and Metal demands a
    // step rate of 0 for it.
    EXPECT_EQ(v.layouts[7].stepRate, 0u);
}

TEST_F(GfxDeviceMetalPipelineTest, BlendingFollowsTheEntryAndTheFormat)
{
    GfxLogCapture log;
    RenderSurfaceMetal noDepth = ColorRecord(MTLPixelFormatInvalid);
    noDepth.colorSurface = 0;
    RenderSurfaceMetal targets[2] = {ColorRecord(MTLPixelFormatRGBA8Unorm), ColorRecord(MTLPixelFormatRGBA32Float)};
    SetRenderTargets(*device, Targets(targets, 2, &noDepth));
    GfxBlendState alpha;
    // 15 sets all four channel bits of the write mask.
    alpha.renderTargetBlend[0][0] = 15;
    alpha.renderTargetBlend[0][1] = 5;  // source alpha
    alpha.renderTargetBlend[0][2] = 10; // one minus source alpha
    alpha.renderTargetBlend[0][3] = 1;
    alpha.renderTargetBlend[0][4] = 0;
    device->SetBlendState(device->CreateBlendState(alpha));
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    ASSERT_EQ(Mtl().GetRecords().size(), 1u);
    const MTLRenderPipelineDescriptor& d = Mtl().GetRecords()[0].pipeline->descriptor();
    EXPECT_TRUE(d.colorAttachments[0].blendingEnabled);
    // Engine factors 5 and 10 arrive as Metal's 4 and 5, the entries factors[5] and factors[10] of
    // the translation test.
    EXPECT_EQ(d.colorAttachments[0].sourceRGBBlendFactor, 4u);      // SourceAlpha
    EXPECT_EQ(d.colorAttachments[0].destinationRGBBlendFactor, 5u); // OneMinusSourceAlpha
    EXPECT_FALSE(d.colorAttachments[1].blendingEnabled);            // a float target cannot blend
    // 125 is the value of MTLPixelFormatRGBA32Float, the second target. Only entry 0 asks for
    // blending, yet its request reaches target 1 as well: with the opaque entry 0 below, the same
    // target logs nothing.
    EXPECT_EQ(log.Console(), "Metal: Blending not supported for format 125\n");

    // The default entry leaves blending off without a message, float target included.
    log.Clear();
    GfxBlendState opaque;
    opaque.renderTargetBlend[0][0] = 15;
    opaque.renderTargetBlend[0][1] = 1;
    opaque.renderTargetBlend[0][3] = 1;
    device->SetBlendState(device->CreateBlendState(opaque));
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    ASSERT_EQ(Mtl().GetRecords().size(), 2u);
    EXPECT_FALSE(Mtl().GetRecords()[1].pipeline->descriptor().colorAttachments[0].blendingEnabled);
    EXPECT_EQ(log.Console(), "");

    // A colour mask reaches a target that cannot blend: writing nothing stays nothing.
    log.Clear();
    GfxBlendState noColour = opaque;
    // Only the mask changes against the opaque entry, so a difference in the third pipeline comes
    // from the mask.
    noColour.renderTargetBlend[0][0] = 0;
    device->SetBlendState(device->CreateBlendState(noColour));
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    ASSERT_EQ(Mtl().GetRecords().size(), 3u);
    const MTLRenderPipelineDescriptor& masked = Mtl().GetRecords()[2].pipeline->descriptor();
    EXPECT_EQ(masked.colorAttachments[0].writeMask, 0u);
    EXPECT_FALSE(masked.colorAttachments[1].blendingEnabled);
    EXPECT_EQ(masked.colorAttachments[1].writeMask, 0u);
}

TEST_F(GfxDeviceMetalPipelineTest, WithoutADepthAttachmentOnlyTheStencilReferenceIsSent)
{
    RenderSurfaceMetal noDepth = ColorRecord(MTLPixelFormatInvalid);
    noDepth.colorSurface = 0;
    SetRenderTargets(*device, Targets(&display->GetColorSurface(), 1, &noDepth));
    // 3 is the stencil reference. It is set on the encoder on its own, apart from the
    // depth-stencil object, so it can be sent although that object is not.
    device->SetStencilState(device->CreateStencilState(GfxStencilState()), 3);
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EXPECT_EQ(Mtl().GetCallCount("setDepthStencilState"), 0u);
    EXPECT_EQ(Mtl().GetCallCount("setStencilReferenceValue"), 1u);
}

TEST(MetalTranslationTest, EngineValuesMapToTheMetalEnumerations)
{
    // Metal's published enumeration values: blend factors Zero 0, One 1, SourceColor 2,
    // OneMinusSourceColor 3, SourceAlpha 4, OneMinusSourceAlpha 5, DestinationColor 6,
    // OneMinusDestinationColor 7, DestinationAlpha 8, OneMinusDestinationAlpha 9,
    // SourceAlphaSaturated 10; compare functions Never 0, Less 1, Equal 2, LessEqual 3,
    // Greater 4, NotEqual 5, GreaterEqual 6, Always 7.
    const uint32_t factors[] = {0, 1, 6, 2, 7, 4, 3, 8, 9, 10, 5};
    // The array index is the engine's value and the entry Metal's. Engine factor 2, for instance,
    // is DestinationColor (6), while 3 is SourceColor (2).
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(MetalBlendFactor(i), factors[i]) << i;
    const uint32_t depth[] = {7, 0, 4, 2, 6, 1, 5, 3, 7}; // less becomes greater: reversed depth
    const uint32_t stencil[] = {7, 0, 1, 2, 3, 4, 5, 6, 7};
    for (int i = 0; i < 9; ++i)
    {
        // Depth swaps less with greater and less-equal with greater-equal, while equal, not-equal,
        // never and always stay as they are. Stencil values are not reversed: engine 2 gives Less
        // (1) for stencil but Greater (4) for depth.
        EXPECT_EQ(MetalDepthCompare(i), depth[i]) << i;
        EXPECT_EQ(MetalStencilCompare(i), stencil[i]) << i;
    }
    // 8 is one past Metal's eight operations (0 to 7) and falls back to Keep, which is 0.
    EXPECT_EQ(MetalStencilOperation(8), 0u);
    EXPECT_EQ(MetalBlendOperation(20), 0u);         // advanced operations add
    const uint32_t topology[] = {3, 4, 3, 1, 2, 0}; // quads are drawn as triangles
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(MetalPrimitiveType(i), topology[i]) << i;
    // Vertex formats: Float 28 .. Float4 31, Half2 25, UChar4Normalized 9, Short2 16, UInt 36, Int4 35.
    EXPECT_EQ(MetalVertexFormat(0, 1), 28u);
    EXPECT_EQ(MetalVertexFormat(0, 4), 31u);
    // A single half has no format in this mapping and gives 0, Metal's Invalid.
    EXPECT_EQ(MetalVertexFormat(1, 1), 0u);
    EXPECT_EQ(MetalVertexFormat(1, 2), 25u);
    EXPECT_EQ(MetalVertexFormat(2, 4), 9u);
    EXPECT_EQ(MetalVertexFormat(6, 2), 16u);
    EXPECT_EQ(MetalVertexFormat(11, 1), 36u);
    EXPECT_EQ(MetalVertexFormat(12, 4), 35u);
}

TEST_F(GfxDeviceMetalPipelineTest, EqualLayoutsShareOneDeclarationHoldingTheLayoutBytes)
{
    VertexChannelsLayout position, positionAndColor;
    position.channels[0] = {0, 0, 0, 3};
    positionAndColor = position;
    // The colour follows the three position floats at byte 12 of the same stream; format 2 with
    // four components is UChar4Normalized.
    positionAndColor.channels[2] = {0, 12, 2, 4};
    VertexDeclaration* a = device->GetVertexDeclaration(position);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(device->GetVertexDeclaration(position), a);
    VertexDeclaration* b = device->GetVertexDeclaration(positionAndColor);
    EXPECT_NE(b, a);
    device->MergePendingVertexDeclarations();
    // Callers keep raw declaration pointers, so one handed out before the merge must still be the
    // one found after it.
    EXPECT_EQ(device->GetVertexDeclaration(positionAndColor), b);
    // 32 bytes are the whole layout, eight channels of four bytes, unused channels included.
    EXPECT_EQ(std::memcmp(&static_cast<VertexDeclarationMetal*>(b)->GetLayout(), &positionAndColor, 32), 0);
}
