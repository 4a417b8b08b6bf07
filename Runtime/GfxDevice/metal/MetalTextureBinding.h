#pragma once
// Which texture and sampler each slot of the compute, vertex and fragment stages
// holds, so unchanged bindings are not sent again and a new render encoder gets
// every one. IDs without a texture sample a 4x4 transparent-black texture.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/metal/MetalSamplerCache.h"
#include "Runtime/GfxDevice/metal/TextureMetal.h"

class MTLDevice;
class MTLRenderCommandEncoder;
class MTLComputeCommandEncoder;

enum MetalTextureStage
{
    kMetalStageCompute = 0,
    kMetalStageVertex = 1,
    kMetalStageFragment = 2,
    kMetalStageCount = 3,
};

// Where binding calls go: the open render encoder (vertex and fragment stages)
// or the compute encoder.
class MetalTextureBindingTarget
{
public:
    virtual ~MetalTextureBindingTarget() = default;
    virtual void SetTexture(int stage, const MTLRef<MTLTexture>& texture, size_t slot) = 0;
    virtual void SetSampler(int stage, const MTLRef<MTLSamplerState>& sampler, size_t slot) = 0;
};

// A render encoder's vertex and fragment texture and sampler calls.
class MetalRenderEncoderTextureTarget : public MetalTextureBindingTarget
{
public:
    explicit MetalRenderEncoderTextureTarget(MTLRenderCommandEncoder& encoder) : m_Encoder(encoder) {}
    void SetTexture(int stage, const MTLRef<MTLTexture>& texture, size_t slot) override;
    void SetSampler(int stage, const MTLRef<MTLSamplerState>& sampler, size_t slot) override;

private:
    MTLRenderCommandEncoder& m_Encoder;
};

// A compute encoder's texture and sampler calls.
class MetalComputeEncoderTextureTarget : public MetalTextureBindingTarget
{
public:
    explicit MetalComputeEncoderTextureTarget(MTLComputeCommandEncoder& encoder) : m_Encoder(encoder) {}
    void SetTexture(int stage, const MTLRef<MTLTexture>& texture, size_t slot) override;
    void SetSampler(int stage, const MTLRef<MTLSamplerState>& sampler, size_t slot) override;

private:
    MTLComputeCommandEncoder& m_Encoder;
};

class MetalTextureBindingState
{
public:
    static constexpr int kTextureSlots = 32;
    static constexpr int kSamplerSlots = 16;

    MetalTextureBindingState(MTLDevice& device, MetalSamplerCache& samplers) : m_Device(device), m_Samplers(samplers) {}

    // Binds the ID's texture (sampler slot -1: none). Render stages skip what the slot
    // already holds; compute sends every time. False, with nothing bound, for ID 0
    // without a texture. Other stages are not bound and report true.
    bool Bind(int stage, int textureSlot, int samplerSlot, TextureID id, MetalTextureBindingTarget& target);
    // Remembers the binding for the next new render encoder without sending it.
    void Remember(int stage, int textureSlot, int samplerSlot, TextureID id);
    // A deleted ID leaves every slot, so a texture registered under it later is sent again.
    void Forget(TextureID id);
    // A new render encoder: every vertex and fragment texture, and a sampler on all
    // sampler slots of both stages (the all-zero key where none was bound).
    void BindAll(MetalTextureBindingTarget& target);
    // The texture IDs without one of their own use: made on first use, key reset on each call.
    TextureMetal& GetDefaultEntry();
    TextureID GetBoundTexture(int stage, int slot) const { return m_Textures[stage][slot]; }

private:
    // The ID's record, the default one for unknown IDs other than 0, or null.
    const TextureMetal* Lookup(TextureID id);
    static MTLRef<MTLTexture> SampledTexture(const TextureMetal& entry);

    MTLDevice& m_Device;
    MetalSamplerCache& m_Samplers;
    TextureID m_Textures[kMetalStageCount][kTextureSlots] = {};
    MetalSamplerKey m_Keys[kMetalStageCount][kSamplerSlots];
    TextureMetal m_DefaultEntry;
};
