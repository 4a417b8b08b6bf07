// Texture and sampler binding of the three stages: redundant render-stage
// bindings skipped, compute always sent, the transparent-black default for
// unknown IDs, and a new encoder getting a sampler on every slot.
#include <string>
#include <vector>

#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/GfxDevice/metal/MetalTextureBinding.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDeviceTestSupport.h"
#include "Runtime/Graphics/Texture/GraphicsFormat.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"

namespace
{
// Checks which texture and sampler calls reach an encoder when textures are bound by stage,
// texture slot, sampler slot and ID. Most tests bind through a local MetalTextureBindingState into
// a recording target and read the calls back in order; the others go through the device's call
// counters or through encoders and their draw records. Each state starts with no slot memory,
// while the textures live in the device's registry under their IDs, so a test registers an ID
// before it binds it, except where the unknown ID is the point.
struct BindingCall
{
    int stage;
    bool sampler;
    size_t slot;
    // A raw pointer, kept for comparing identity; it does not keep the texture alive. Sampler
    // calls leave it null.
    const MTLTexture* texture;
    // Samplers are told apart by their descriptor's label, which spells out filter and wraps. It
    // is empty for texture calls and for a null sampler.
    std::string samplerLabel;
};

// Takes the place of an encoder and keeps both kinds of call in one list, so their order relative
// to each other can be checked too.
class RecordingTextureTarget : public MetalTextureBindingTarget
{
public:
    void SetTexture(int stage, const MTLRef<MTLTexture>& texture, size_t slot) override
    {
        calls.push_back({stage, false, slot, texture.get(), ""});
    }
    void SetSampler(int stage, const MTLRef<MTLSamplerState>& sampler, size_t slot) override
    {
        calls.push_back({stage, true, slot, nullptr, sampler ? sampler->descriptor().label : ""});
    }
    // Counts sampler calls for true and texture calls for false, over all stages since the list
    // was last cleared.
    size_t Count(bool sampler) const
    {
        size_t n = 0;
        for (const BindingCall& c : calls)
            n += c.sampler == sampler ? 1 : 0;
        return n;
    }
    std::vector<BindingCall> calls;
};
} // namespace

class MetalTextureBindingTest : public MetalDeviceTest
{
protected:
    // Registers a 4x4 RGBA32 texture with one mip, all zero: 16 texels of 4 bytes, 64 bytes in
    // all. The caller deletes the ID when done.
    TextureID Upload(TextureID id)
    {
        const uint8_t pixels[4 * 4 * 4] = {};
        device->UploadTexture2D(id, 2, pixels, sizeof(pixels), 4, 4, GetGraphicsFormat(kTexFormatRGBA32, false), 1, 0,
                                0);
        return id;
    }
};

TEST_F(MetalTextureBindingTest, RenderStagesSkipWhatTheSlotHoldsAndComputeIsAlwaysSent)
{
    MetalSamplerCache samplers;
    MetalTextureBindingState state(Mtl(), samplers);
    RecordingTextureTarget target;
    const TextureID id = Upload(0x7101);
    const MTLTexture* texture = static_cast<MTLTexture*>(device->GetNativeTexturePointer(id));

    // A fresh record's all-zero key is what an unused sampler slot holds already: only the texture goes.
    EXPECT_TRUE(state.Bind(kMetalStageFragment, 2, 1, id, target));
    // Asserted rather than expected, because the next lines index into the list.
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].texture, texture);
    EXPECT_EQ(target.calls[0].slot, 2u);
    // True again although nothing is sent: the result tells that the binding holds, not that a
    // call was made.
    EXPECT_TRUE(state.Bind(kMetalStageFragment, 2, 1, id, target));
    EXPECT_EQ(target.calls.size(), 1u);

    // New sampler settings alone send only the sampler; no sampler slot sends none.
    GfxTextureParams params{};
    params.filter = 1;
    params.wrapU = params.wrapV = params.wrapW = 3;
    params.mipBias = 2.0f; // not part of the key
    // The texture object stays the same and only its sampler key changes, so the next bind has
    // just the sampler to send.
    device->SetTextureParams(id, params);
    state.Bind(kMetalStageFragment, 2, 1, id, target);
    ASSERT_EQ(target.calls.size(), 2u);
    EXPECT_TRUE(target.calls[1].sampler);
    EXPECT_EQ(target.calls[1].samplerLabel, "Sampler_flt1_wrap333");
    // A sampler slot of -1 means the texture has no sampler, so the count stays at the one sent
    // for the fragment stage.
    state.Bind(kMetalStageVertex, 0, -1, id, target);
    EXPECT_EQ(target.Count(true), 1u);
    EXPECT_EQ(state.GetBoundTexture(kMetalStageVertex, 0), id);

    target.calls.clear();
    // Two identical binds give two texture and two sampler calls; in a render stage the second
    // bind would have sent neither.
    state.Bind(kMetalStageCompute, 1, 0, id, target);
    state.Bind(kMetalStageCompute, 1, 0, id, target);
    EXPECT_EQ(target.Count(false), 2u);
    EXPECT_EQ(target.Count(true), 2u);

    // A deleted ID leaves its slots: registered again, it is sent again.
    target.calls.clear();
    device->DeleteTexture(id);
    // This state is separate from the device's own, so it must be told of the deletion. Fragment
    // slot 2 would otherwise still hold this ID, and the new texture under it would be taken as
    // already bound.
    state.Forget(id);
    Upload(id);
    state.Bind(kMetalStageFragment, 2, -1, id, target);
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].texture, device->GetNativeTexturePointer(id));
    device->DeleteTexture(id);
}

TEST_F(MetalTextureBindingTest, UnknownIDsBindTheTransparentBlackDefaultAndIDZeroNothing)
{
    MetalSamplerCache samplers;
    MetalTextureBindingState state(Mtl(), samplers);
    RecordingTextureTarget target;
    // ID zero is the one case here that returns false; an unknown stage returns true and still
    // sends nothing.
    EXPECT_FALSE(state.Bind(kMetalStageFragment, 0, 0, TextureID(), target));
    EXPECT_TRUE(target.calls.empty());
    EXPECT_TRUE(state.Bind(7, 0, 0, 0x7102, target)); // no such stage: nothing to bind
    EXPECT_TRUE(target.calls.empty());

    // This ID was never registered. The texture goes first, then the sampler, which is sent
    // because its wrap of 1 differs from the zero key of a fresh slot.
    EXPECT_TRUE(state.Bind(kMetalStageVertex, 4, 2, 0x7102, target));
    ASSERT_EQ(target.calls.size(), 2u);
    const MTLTexture* fallback = target.calls[0].texture;
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback, state.GetDefaultEntry().texture.get());
    EXPECT_EQ(fallback->width(), 4u);
    EXPECT_EQ(fallback->height(), 4u);
    EXPECT_EQ(fallback->pixelFormat(), MTLPixelFormatRGBA8Unorm);
    // Filled with a non-zero value first, so a read that wrote nothing would fail. The 4x4 texels
    // take 16 bytes a row, 64 in all.
    std::vector<uint8_t> bytes(64, 0xAB);
    fallback->getBytes(bytes.data(), 16, MTLRegionMake2D(0, 0, 4, 4), 0);
    EXPECT_EQ(bytes, std::vector<uint8_t>(64, 0));
    EXPECT_EQ(target.calls[1].samplerLabel, "Sampler_flt0_wrap111"); // point filtering, clamped
}

TEST_F(MetalTextureBindingTest, ANewEncoderGetsEveryBoundTextureAndASamplerOnEverySlot)
{
    MetalSamplerCache samplers;
    MetalTextureBindingState state(Mtl(), samplers);
    RecordingTextureTarget target;
    const TextureID id = Upload(0x7103);
    device->SetMetalTextureSampler(id, MetalSamplerKey::Make(2, 1, 1, 1, 0, true));
    // Remember only notes the binding in the state; nothing reaches the target until BindAll.
    state.Remember(kMetalStageVertex, 3, 5, id);
    state.Remember(kMetalStageFragment, 31, 15, id);
    EXPECT_TRUE(target.calls.empty());
    state.BindAll(target);
    ASSERT_EQ(target.Count(false), 2u);
    // 16 sampler slots for each of the two render stages, against only two textures: empty texture
    // slots are left alone, empty sampler slots are not.
    ASSERT_EQ(target.Count(true), 32u);
    for (const BindingCall& c : target.calls)
    {
        if (!c.sampler)
            EXPECT_EQ(c.slot, c.stage == kMetalStageVertex ? 3u : 31u);
        else
        {
            // Slots without a texture get the sampler of the zero key, labelled wrap000, and the
            // two remembered ones get the key set on the texture.
            const bool bound =
                (c.stage == kMetalStageVertex && c.slot == 5) || (c.stage == kMetalStageFragment && c.slot == 15);
            EXPECT_EQ(c.samplerLabel, bound ? "Sampler_flt2_wrap111" : "Sampler_flt0_wrap000") << c.slot;
        }
    }
    device->DeleteTexture(id);
}

TEST_F(MetalTextureBindingTest, TheDeviceSendsVertexTexturesOnceAndComputeTexturesEachTime)
{
    std::unique_ptr<GpuProgramMetal> vertex = MakeProgram("vertex"), fragment = MakeProgram("fragment");
    BindPrograms(vertex.get(), fragment.get());
    const TextureID id = Upload(0x7104);
    GfxTextureBinding binding;
    binding.texture = id;
    binding.unit = 2;
    // Before the encoder's first draw the binding waits for it; after, it is sent at once, and only once.
    device->SetTextures(kShaderVertex, 1, &binding);
    EXPECT_EQ(Mtl().GetCallCount("setVertexTexture"), 0u);
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EXPECT_EQ(Mtl().GetCallCount("setVertexTexture"), 1u);
    EXPECT_EQ(device->GetTextureBinding().GetBoundTexture(kMetalStageVertex, 2), id);
    // Same unit and same ID: the draw finds nothing new to send and the count stays at one.
    device->SetTextures(kShaderVertex, 1, &binding);
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EXPECT_EQ(Mtl().GetCallCount("setVertexTexture"), 1u);
    // Unit 4 holds nothing yet, and the encoder has already drawn, so the call goes out without
    // waiting for a draw.
    binding.unit = 4;
    device->SetTextures(kShaderVertex, 1, &binding);
    EXPECT_EQ(Mtl().GetCallCount("setVertexTexture"), 2u);

    EXPECT_TRUE(device->BindComputeTexture(0, -1, id));
    EXPECT_TRUE(device->BindComputeTexture(0, -1, id));
    EXPECT_EQ(Mtl().GetCallCount("setTexture"), 2u);
    EXPECT_FALSE(device->BindComputeTexture(1, -1, TextureID()));
    device->DeleteTexture(id);
}

TEST_F(MetalTextureBindingTest, NativeTexturesAreBoundUnderTheirIDsUntilUnregistered)
{
    MTLTextureDescriptor d;
    d.width = d.height = 2;
    MTLRef<MTLTexture> native = Mtl().newTextureWithDescriptor(d);
    const TextureID id = 0x7105;
    // The registry takes the pointer as an integer and no share of ownership, so the texture has
    // to outlive its registration.
    device->RegisterNativeTexture(id, reinterpret_cast<intptr_t>(native.get()), 2);
    EXPECT_EQ(device->GetNativeTexturePointer(id), native.get());
    MetalSamplerCache samplers;
    MetalTextureBindingState state(Mtl(), samplers);
    RecordingTextureTarget target;
    state.Bind(kMetalStageFragment, 0, -1, id, target);
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].texture, native.get());
    device->UnregisterNativeTexture(id);
    EXPECT_EQ(device->GetNativeTexturePointer(id), nullptr);
    EXPECT_EQ(native.use_count(), 1); // the registry never owned it
    // ID zero is refused, so the lookup still gives null.
    device->RegisterNativeTexture(0, reinterpret_cast<intptr_t>(native.get()), 2);
    EXPECT_EQ(device->GetNativeTexturePointer(0), nullptr);
}

// The encoder targets send every stage's samplers: vertex and compute ones reach the draw and dispatch
// records, not only fragment ones.
TEST_F(MetalTextureBindingTest, EncoderTargetsSendTheSamplersOfEveryStage)
{
    MetalSamplerCache samplers;
    MetalTextureBindingState state(Mtl(), samplers);
    const TextureID id = Upload(0x7105);
    device->SetMetalTextureSampler(id, MetalSamplerKey::Make(2, 1, 1, 1, 0, true));
    const MTLTexture* texture = static_cast<MTLTexture*>(device->GetNativeTexturePointer(id));
    MTLRef<MTLCommandQueue> queue = Mtl().newCommandQueue();
    MTLRef<MTLCommandBuffer> commands = queue->commandBuffer();

    MTLTextureDescriptor d;
    d.pixelFormat = MTLPixelFormatRGBA8Unorm;
    d.width = d.height = 4;
    d.usage = MTLTextureUsageRenderTarget;
    MTLRenderPassDescriptor pass;
    pass.colorAttachments[0].texture = Mtl().newTextureWithDescriptor(d);
    MTLRef<MTLRenderCommandEncoder> render = commands->renderCommandEncoderWithDescriptor(pass);
    MTLRenderPipelineDescriptor pipeline;
    pipeline.vertexFunction = std::make_shared<MTLFunction>("vertex", MTLFunctionTypeVertex);
    pipeline.colorAttachments[0].pixelFormat = MTLPixelFormatRGBA8Unorm;
    render->setRenderPipelineState(Mtl().newRenderPipelineStateWithDescriptor(pipeline, nullptr));
    MetalRenderEncoderTextureTarget renderTarget(*render);
    // Texture slot and sampler slot differ, so swapping them on the way to the encoder would show
    // in the record.
    EXPECT_TRUE(state.Bind(kMetalStageVertex, 2, 5, id, renderTarget));
    render->drawPrimitives(3, 0, 3);
    // Metal allows one open encoder per command buffer, so the render encoder ends before the
    // compute one is made.
    render->endEncoding();

    MTLRef<MTLComputeCommandEncoder> compute = commands->computeCommandEncoder();
    compute->setComputePipelineState(
        Mtl().newComputePipelineStateWithFunction(std::make_shared<MTLFunction>("kernel", MTLFunctionTypeKernel), nullptr));
    MetalComputeEncoderTextureTarget computeTarget(*compute);
    EXPECT_TRUE(state.Bind(kMetalStageCompute, 1, 3, id, computeTarget));
    compute->dispatchThreadgroups(MTLSize{1, 1, 1}, MTLSize{1, 1, 1});
    compute->endEncoding();

    // One record per draw or dispatch, in the order they were encoded: the draw is record 0 and
    // the dispatch record 1.
    const std::vector<MTLDrawRecord> records = Mtl().GetRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].vertexTextures[2], texture);
    ASSERT_NE(records[0].vertexSamplers[5], nullptr);
    EXPECT_EQ(records[0].vertexSamplers[5]->descriptor().label, "Sampler_flt2_wrap111");
    EXPECT_EQ(records[1].computeTextures[1], texture);
    ASSERT_NE(records[1].computeSamplers[3], nullptr);
    EXPECT_EQ(records[1].computeSamplers[3]->descriptor().label, "Sampler_flt2_wrap111");
    commands->commit();
    // The commands use the texture, so they finish before its ID is deleted.
    commands->waitUntilCompleted();
    device->DeleteTexture(id);
}
