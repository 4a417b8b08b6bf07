// Creation of render pipeline, depth-stencil and compute states from their keys.
#include "Runtime/GfxDevice/metal/MetalPipelineCache.h"

#include <sparsehash/dense_hash_map>
#include <tuple>

#include "Runtime/Core/Hashing/CityHash.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GfxStates.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalTranslation.h"
#include "StandIns/Metal/MTLDevice.h"

// Builds Metal state objects on first request and afterwards returns the stored ones; callers get
// raw pointers while the cache keeps ownership. Render pipelines sit in a dense hash map keyed by
// the raw bytes of the key, depth-stencil and compute states in ordered maps. A format set has to
// be entered through GetFormatSetIndex before its index can be packed into a render key. Keys hold
// program addresses, so the entries of a program must be removed before that address can be used
// again.
size_t MetalPipelineKeyHash::operator()(const MetalPipelineKey& key) const
{
    return size_t(CityHash64(reinterpret_cast<const char*>(&key), sizeof(key)));
}

// The states are ordered by address, so two state objects with equal contents still make two
// entries.
bool MetalDepthStencilKey::operator<(const MetalDepthStencilKey& o) const
{
    return std::tie(depth, stencil, projectionFlipped, hasDepth, hasStencil) <
           std::tie(o.depth, o.stencil, o.projectionFlipped, o.hasDepth, o.hasStencil);
}

struct MetalPipelineCache::RenderPipelines
{
    google::dense_hash_map<MetalPipelineKey, MTLRef<MTLRenderPipelineState>, MetalPipelineKeyHash,
                           MetalPipelineKeyEqual>
        map{32};
};

MetalPipelineCache::MetalPipelineCache() : m_RenderPipelines(std::make_unique<RenderPipelines>())
{
    // A dense_hash_map reserves two key values, one for empty slots and one for erased ones. They
    // must differ from each other and from every real key, and the empty one must be set before
    // the first insertion.
    MetalPipelineKey empty;
    std::memset(&empty, 0, sizeof(empty));
    MetalPipelineKey deleted;
    std::memset(&deleted, 0, sizeof(deleted));
    const uintptr_t allBits = ~uintptr_t(0);
    deleted.vertexProgram = reinterpret_cast<const GpuProgramMetal*>(allBits);
    deleted.fragmentProgram = reinterpret_cast<const GpuProgramMetal*>(allBits);
    deleted.vertexLayout = reinterpret_cast<const uint8_t*>(allBits);
    deleted.blendState = reinterpret_cast<const DeviceBlendState*>(allBits);
    deleted.remapKey = ~uint64_t(0);
    m_RenderPipelines->map.set_empty_key(empty);
    m_RenderPipelines->map.set_deleted_key(deleted);
    m_FormatSets.reserve(16);
}

// Defined here because RenderPipelines is incomplete in the header and unique_ptr needs the full
// type to delete it.
MetalPipelineCache::~MetalPipelineCache() = default;

int MetalPipelineCache::GetFormatSetIndex(const MetalFormatSet& set)
{
    auto found = m_FormatSetIndices.find(set);
    if (found != m_FormatSetIndices.end())
        return found->second;
    // The index has to fit the key's 16 bits, so 65535 is the last one given out. Sets already
    // entered are still found when the list is full.
    if (m_FormatSets.size() >= size_t(kMetalMaxFormatSets))
    {
        PrintConsole("Metal: Too many render target format sets, the draw is skipped\n");
        return -1;
    }
    const int index = int(m_FormatSets.size());
    // The position in the list is the index stored in the map, so sets are only appended. Growth
    // may move the list and end references obtained from GetFormatSet.
    m_FormatSets.push_back(set);
    m_FormatSetIndices.emplace(set, index);
    return index;
}

size_t MetalPipelineCache::GetRenderPipelineCount() const
{
    return m_RenderPipelines->map.size();
}

void MetalPipelineCache::RemoveProgram(const GpuProgramMetal* program)
{
    auto& map = m_RenderPipelines->map;
    // Erasing from a dense_hash_map only marks the slot, so the iterator can still be advanced
    // afterwards.
    for (auto it = map.begin(); it != map.end(); ++it)
        if (it->first.vertexProgram == program || it->first.fragmentProgram == program)
            map.erase(it);
}

namespace
{
// Blend entry bytes: write mask, source colour, destination colour, source alpha,
// destination alpha, colour operation, alpha operation.
bool IsDefaultBlend(const uint8_t* e)
{
    // Such an entry leaves the attachment at its descriptor defaults: blending off and all four
    // channels written.
    return e[0] == 15 && e[1] == 1 && e[2] == 0 && e[3] == 1 && e[4] == 0 && e[5] == 0 && e[6] == 0;
}

// The stand-in's default-attribute channel: stream 4, offset 0, float, 4 components.
const uint8_t kDefaultAttributeChannel[4] = {4, 0, 0, 4};
} // namespace

// The pointer stays good until RemoveProgram is called for either program. Keys differing in any
// byte, even the stride of a stream nobody reads, get separate pipelines.
MTLRenderPipelineState* MetalPipelineCache::GetRenderPipelineState(MTLDevice& device, const MetalPipelineKey& key)
{
    auto& map = m_RenderPipelines->map;
    auto found = map.find(key);
    if (found != map.end())
        return found->second.get();
    if (!key.vertexProgram || !key.fragmentProgram || key.FormatSetIndex() >= m_FormatSets.size())
        return nullptr;

    const MetalFormatSet& formats = m_FormatSets[key.FormatSetIndex()];
    MTLRenderPipelineDescriptor d;
    d.depthAttachmentPixelFormat = MTLPixelFormat(formats.depthFormat);
    d.stencilAttachmentPixelFormat = MTLPixelFormat(formats.stencilFormat);
    d.sampleCount = formats.sampleCount;
    // Coverage from alpha needs several samples, so the blend state's request is ignored for a
    // single-sampled target.
    d.alphaToCoverageEnabled =
        formats.sampleCount >= 2 && key.blendState && key.blendState->sourceState.alphaToMask != 0;
    for (int i = 0; i < formats.colorCount && i < 8; ++i)
    {
        MTLRenderPipelineColorAttachmentDescriptor& a = d.colorAttachments[i];
        a.pixelFormat = MTLPixelFormat(formats.colorFormats[i]);
        if (a.pixelFormat == MTLPixelFormatInvalid || !key.blendState)
            continue;
        const GfxBlendState& blend = key.blendState->sourceState;
        // Without separate blending every attachment follows entry 0.
        const uint8_t* e = blend.renderTargetBlend[blend.separateMRTBlend ? i : 0];
        if (IsDefaultBlend(e))
            continue;
        // The write mask holds without blending too: a depth-only clear or a
        // masked pass must not write colour into a format that cannot blend.
        a.writeMask = e[0];
        if (!MTLGetPixelFormatInfo(a.pixelFormat).blendable)
        {
            // Only blending is dropped; the mask stays and the pipeline is still made. As the
            // result is cached, the message comes once per key and attachment, not once per draw.
            PrintConsole("Metal: Blending not supported for format %d\n", int(a.pixelFormat));
            continue;
        }
        a.blendingEnabled = true;
        a.rgbBlendOperation = MetalBlendOperation(e[5]);
        a.alphaBlendOperation = MetalBlendOperation(e[6]);
        a.sourceRGBBlendFactor = MetalBlendFactor(e[1]);
        a.sourceAlphaBlendFactor = MetalBlendFactor(e[3]);
        a.destinationRGBBlendFactor = MetalBlendFactor(e[2]);
        a.destinationAlphaBlendFactor = MetalBlendFactor(e[4]);
    }
    // The subpass remap applies to the fragment function alone.
    d.vertexFunction = key.vertexProgram->GetFunction(kMetalNoRemapKey);
    d.fragmentFunction = key.fragmentProgram->GetFunction(key.remapKey);
    d.label = key.fragmentProgram->GetLabel();

    // Stream s is bound at base + s. With a first index of 20, stream 2 is read from buffer 22 and
    // the default attribute from buffer 24.
    const uint32_t base = key.FirstBufferIndex();
    bool streamUsed[5] = {};
    for (int c = 0; c < 8; ++c)
    {
        if ((key.ChannelMask() & (1u << c)) == 0)
            continue;
        // Each channel takes four bytes of the layout, so channel 3 starts at byte 12. Without a
        // layout every channel reads the default attribute.
        const uint8_t* channel = key.vertexLayout ? key.vertexLayout + 4 * c : kDefaultAttributeChannel;
        if (channel[3] == 0) // absent from the layout: the default attribute
            channel = kDefaultAttributeChannel;
        const int attribute = key.vertexProgram->m_ChannelAttributes[c];
        // A channel without a usable attribute index in the vertex program is skipped before its
        // stream counts as used.
        if (attribute < 0 || attribute >= kMTLMaxBufferBindings)
            continue;
        MTLVertexAttributeDescriptor& a = d.vertexDescriptor.attributes[attribute];
        a.format = MetalVertexFormat(channel[2], channel[3]);
        a.offset = channel[1];
        a.bufferIndex = base + channel[0];
        if (channel[0] <= 4)
            streamUsed[channel[0]] = true;
    }
    // A buffer layout is described only for streams that an attribute above reads and for which
    // the key gives a stride.
    for (int s = 0; s < 4; ++s)
        if (key.strides[s] != 0 && streamUsed[s] && base + s < kMTLMaxBufferBindings)
        {
            MTLVertexBufferLayoutDescriptor& l = d.vertexDescriptor.layouts[base + s];
            l.stride = key.strides[s];
            l.stepFunction = MTLVertexStepFunctionPerVertex;
            l.stepRate = 1;
        }
    if (streamUsed[4] && base + 4 < kMTLMaxBufferBindings)
    {
        MTLVertexBufferLayoutDescriptor& l = d.vertexDescriptor.layouts[base + 4];
        // Four floats make 16 bytes. The constant step function feeds the same value to every
        // vertex, and Metal requires a step rate of 0 with it.
        l.stride = 16;
        l.stepFunction = MTLVertexStepFunctionConstant;
        l.stepRate = 0;
    }

    MTLError error;
    MTLRef<MTLRenderPipelineState> state = device.newRenderPipelineStateWithDescriptor(d, &error);
    if (!state)
        PrintConsole("Metal: Error creating pipeline state (%s): %s\n%s", key.vertexProgram->GetLabel().c_str(),
                     error.localizedDescription.c_str(), error.localizedFailureReason.c_str());
    // The pointer is taken before the move empties the reference. A null state is stored too, so a
    // failing key costs one attempt and one message.
    MTLRenderPipelineState* result = state.get();
    map.insert(std::make_pair(key, std::move(state)));
    return result;
}

MTLDepthStencilState* MetalPipelineCache::GetDepthStencilState(MTLDevice& device, const MetalDepthStencilKey& key,
                                                               bool swapStencilFacesWhenFlipped)
{
    auto found = m_DepthStencil.find(key);
    if (found != m_DepthStencil.end())
        return found->second.get();
    std::shared_ptr<MTLStencilDescriptor> faces[2];
    if (key.stencil && key.hasStencil)
    {
        const GfxStencilState& s = key.stencil->sourceState;
        const uint8_t* sides[2] = {s.front, s.back};
        for (int f = 0; f < 2; ++f)
        {
            // A side whose compare byte is 0 gets no descriptor and keeps Metal's default stencil
            // behaviour.
            if (sides[f][0] == 0)
                continue;
            faces[f] = std::make_shared<MTLStencilDescriptor>();
            faces[f]->stencilCompareFunction = MetalStencilCompare(sides[f][0]);
            faces[f]->depthStencilPassOperation = MetalStencilOperation(sides[f][1]);
            faces[f]->stencilFailureOperation = MetalStencilOperation(sides[f][2]);
            faces[f]->depthFailureOperation = MetalStencilOperation(sides[f][3]);
            faces[f]->readMask = s.readMask;
            faces[f]->writeMask = s.writeMask;
        }
    }
    MTLDepthStencilDescriptor d;
    d.depthCompareFunction = MetalDepthCompare(key.depth ? key.depth->sourceState.depthFunc : 0);
    // Depth writes need a depth attachment as well as a state that asks for them.
    d.depthWriteEnabled = key.hasDepth && key.depth && key.depth->sourceState.depthWrite != 0;
    // A flipped projection reverses the winding, so front faces arrive as back faces and the two
    // descriptors trade places.
    const bool swap = swapStencilFacesWhenFlipped && key.projectionFlipped;
    d.frontFaceStencil = faces[swap ? 1 : 0];
    d.backFaceStencil = faces[swap ? 0 : 1];
    // Numbered by the entries already present, so the first label ends in 0; entries are not
    // removed, so labels stay distinct.
    d.label = "DepthState_#" + std::to_string(m_DepthStencil.size());
    MTLRef<MTLDepthStencilState> state = device.newDepthStencilStateWithDescriptor(d);
    MTLDepthStencilState* result = state.get();
    m_DepthStencil.emplace(key, std::move(state));
    return result;
}

MTLComputePipelineState* MetalPipelineCache::GetComputePipelineState(MTLDevice& device,
                                                                     const MTLRef<MTLFunction>& function)
{
    auto found = m_Compute.find(function.get());
    if (found != m_Compute.end())
        return found->second.second.get();
    MTLError error;
    MTLRef<MTLComputePipelineState> state = device.newComputePipelineStateWithFunction(function, &error);
    if (!state)
        PrintConsole("Metal: Error creating compute pipeline state: %s\n%s\n", error.localizedDescription.c_str(),
                     error.localizedFailureReason.c_str());
    MTLComputePipelineState* result = state.get();
    // The entry holds the function as well as the state, so the address used as key cannot pass to
    // another function while the entry exists.
    m_Compute.emplace(function.get(), std::make_pair(function, std::move(state)));
    return result;
}

// A null state matches the entries whose creation failed, which lets those functions be tried
// again.
void MetalPipelineCache::RemoveComputeState(const MTLComputePipelineState* state)
{
    for (auto it = m_Compute.begin(); it != m_Compute.end();)
        it = it->second.second.get() == state ? m_Compute.erase(it) : std::next(it);
}
