// Texture and sampler bindings of the three stages. A multisampled render
// texture's record is sampled through its resolve texture.
#include "Runtime/GfxDevice/metal/MetalTextureBinding.h"

#include "StandIns/Metal/MTLDevice.h"
#include "StandIns/Metal/MTLCommandBuffer.h"

// Tracks which texture and sampler each shader slot holds and forwards changes to an encoder. Bind
// resolves an ID to a record through Lookup, sends what differs from the remembered slot and
// stores it; Remember stores without sending, and BindAll replays the vertex and fragment slots on
// a new render encoder. The target classes at the end turn these calls into render or compute
// encoder calls. The remembered slots must match what the open encoder holds, or a needed binding
// is skipped.
TextureMetal& MetalTextureBindingState::GetDefaultEntry()
{
    // Tested on each call, so a failed creation is tried again the next time.
    if (!m_DefaultEntry.texture)
    {
        MTLTextureDescriptor d;
        d.pixelFormat = MTLPixelFormatRGBA8Unorm;
        d.width = d.height = 4;
        m_DefaultEntry.texture = m_Device.newTextureWithDescriptor(d);
        // 4 x 4 texels of 4 bytes: 16 bytes a row and 64 in all, as passed to replaceRegion.
        const uint8_t zeros[64] = {};
        if (m_DefaultEntry.texture)
            m_DefaultEntry.texture->replaceRegion(MTLRegionMake2D(0, 0, 4, 4), 0, 0, zeros, 16, 64);
    }
    // The caller gets a mutable reference, so a changed key would otherwise carry over to the next
    // use. Filter 0 and wrap 1 mean nearest filtering and clamping in the sampler cache.
    m_DefaultEntry.samplerKey = MetalSamplerKey::Make(0, 1, 1, 1, 0, false);
    return m_DefaultEntry;
}

// A record that exists but has no texture is treated like an unknown ID.
const TextureMetal* MetalTextureBindingState::Lookup(TextureID id)
{
    if (const TextureMetal* entry = FindMetalTexture(id); entry && entry->texture)
        return entry;
    return id == TextureID() ? nullptr : &GetDefaultEntry();
}

MTLRef<MTLTexture> MetalTextureBindingState::SampledTexture(const TextureMetal& entry)
{
    return entry.secondary ? entry.secondary : entry.texture;
}

bool MetalTextureBindingState::Bind(int stage, int textureSlot, int samplerSlot, TextureID id,
                                    MetalTextureBindingTarget& target)
{
    if (stage < 0 || stage >= kMetalStageCount || textureSlot < 0 || textureSlot >= kTextureSlots)
        return true;
    const TextureMetal* entry = Lookup(id);
    if (!entry)
        return false;
    // A sampler slot outside 0 to 15 drops the sampler only; the texture is still bound.
    const bool withSampler = samplerSlot >= 0 && samplerSlot < kSamplerSlots;
    // A compute encoder holds nothing from one dispatch's set-up to the next encoder, so it always gets both.
    const bool always = stage == kMetalStageCompute;
    if (always || m_Textures[stage][textureSlot] != id)
    {
        target.SetTexture(stage, SampledTexture(*entry), size_t(textureSlot));
        m_Textures[stage][textureSlot] = id;
    }
    // Decided apart from the texture, so a changed key on an unchanged texture is still sent. A
    // slot not bound before holds a default key, and an equal key is skipped; this relies on
    // BindAll having put a sampler on each slot of the encoder.
    if (withSampler && (always || !(m_Keys[stage][samplerSlot] == entry->samplerKey)))
    {
        target.SetSampler(stage, m_Samplers.Get(m_Device, entry->samplerKey), size_t(samplerSlot));
        m_Keys[stage][samplerSlot] = entry->samplerKey;
    }
    return true;
}

void MetalTextureBindingState::Remember(int stage, int textureSlot, int samplerSlot, TextureID id)
{
    if (stage < 0 || stage >= kMetalStageCount || textureSlot < 0 || textureSlot >= kTextureSlots)
        return;
    const TextureMetal* entry = Lookup(id);
    // Unlike Bind, which leaves the slot alone when Lookup finds nothing, this clears it, so
    // BindAll will not replay the earlier texture.
    m_Textures[stage][textureSlot] = entry ? id : TextureID();
    if (entry && samplerSlot >= 0 && samplerSlot < kSamplerSlots)
        m_Keys[stage][samplerSlot] = entry->samplerKey;
}

// A new encoder has no bindings, so nothing is compared with the remembered state. Records are
// looked up again here, which picks up a texture replaced under the same ID since it was bound.
void MetalTextureBindingState::BindAll(MetalTextureBindingTarget& target)
{
    const int stages[2] = {kMetalStageVertex, kMetalStageFragment};
    for (int slot = 0; slot < kTextureSlots; ++slot)
        for (int stage : stages)
            if (m_Textures[stage][slot] != TextureID())
                if (const TextureMetal* entry = Lookup(m_Textures[stage][slot]))
                    target.SetTexture(stage, SampledTexture(*entry), size_t(slot));
    for (int slot = 0; slot < kSamplerSlots; ++slot)
        for (int stage : stages)
            target.SetSampler(stage, m_Samplers.Get(m_Device, m_Keys[stage][slot]), size_t(slot));
}

// Covers the compute slots too. Sampler keys stay, since they describe a sampler state and not the
// texture.
void MetalTextureBindingState::Forget(TextureID id)
{
    for (TextureID(&stage)[kTextureSlots] : m_Textures)
        for (TextureID& bound : stage)
            if (bound == id)
                bound = TextureID();
}

// A compute stage matches neither branch and is ignored, as a render encoder has no slots for it.
void MetalRenderEncoderTextureTarget::SetTexture(int stage, const MTLRef<MTLTexture>& texture, size_t slot)
{
    if (slot >= kMTLMaxBufferBindings)
        return;
    if (stage == kMetalStageFragment)
        m_Encoder.setFragmentTexture(texture, slot);
    else if (stage == kMetalStageVertex)
        m_Encoder.setVertexTexture(texture, slot);
}

void MetalRenderEncoderTextureTarget::SetSampler(int stage, const MTLRef<MTLSamplerState>& sampler, size_t slot)
{
    if (slot >= kMTLMaxSamplerBindings)
        return;
    if (stage == kMetalStageFragment)
        m_Encoder.setFragmentSamplerState(sampler, slot);
    else if (stage == kMetalStageVertex)
        m_Encoder.setVertexSamplerState(sampler, slot);
}

// The stage is ignored: a compute encoder has a single set of slots.
void MetalComputeEncoderTextureTarget::SetTexture(int, const MTLRef<MTLTexture>& texture, size_t slot)
{
    if (slot < kMTLMaxBufferBindings)
        m_Encoder.setTexture(texture, slot);
}

void MetalComputeEncoderTextureTarget::SetSampler(int, const MTLRef<MTLSamplerState>& sampler, size_t slot)
{
    if (slot < kMTLMaxSamplerBindings)
        m_Encoder.setSamplerState(sampler, slot);
}
