// Vertex formats: the declaration rules (texture sets reading lower sets,
// default streams) and the shared per-layout caches.
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"

#include <algorithm>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/MeshDrawCaps.h"
#include "Runtime/Graphics/Mesh/StaticVertexFormats.h"

namespace
{
// Bits 3 to 6, the texture coordinate channels: 0x08 + 0x10 + 0x20 + 0x40.
const uint32_t kTexCoordChannels = 0x78;

// Compares a cache entry with a bare key for lower_bound, which finds a key only while the cache
// stays sorted by it.
bool KeyLess(const std::pair<uint64_t, VertexDeclaration*>& entry, uint64_t key)
{
    return entry.first < key;
}

bool IsNormalOrTangent(int channel)
{
    return channel == kShaderChannelNormal || channel == kShaderChannelTangent;
}

// Record of a channel bound to one of the device's default-value streams.
VertexChannel DefaultStreamChannel(int channel, uint8_t stream, bool floatDefaults)
{
    VertexChannel c;
    c.stream = stream;
    c.dimension = 4;
    c.format = kVertexFormatColor8;
    if (channel == kShaderChannelNormal)
    {
        c.offset = 0;
        if (floatDefaults)
            c.format = kVertexFormatFloat32, c.dimension = 3;
    }
    else if (channel == kShaderChannelColor)
        c.offset = 0;
    else if (channel == kShaderChannelTangent)
    {
        // The tangent follows the normal in the same stream: after 4 bytes when the normal is four
        // 8-bit values, after 12 when it is three floats.
        c.offset = floatDefaults ? 12 : 4;
        if (floatDefaults)
            c.format = kVertexFormatFloat32;
    }
    else
        c.offset = 4;
    return c;
}

MeshVertexFormatManager* g_Manager = nullptr;

void InitializeManagerCallback(void*)
{
    InitializeMeshVertexFormatManager();
}
void CleanupManagerCallback(void*)
{
    CleanupMeshVertexFormatManager();
}
// Registers both callbacks when this static object is constructed, which ties the manager's life
// to the runtime's start and end.
RegisterRuntimeInitializeAndCleanup s_ManagerRegistration(InitializeManagerCallback, CleanupManagerCallback, 0);
} // namespace

MeshVertexFormat::MeshVertexFormat(uint32_t id, const ChannelLayout& channels, bool useBackendDevice)
    : m_Id(id), m_AvailableChannels(0), m_Channels(channels), m_UseBackendDevice(useBackendDevice)
{
    // A dimension of 0 marks a channel as absent; bit i of the mask stands for channel i.
    for (int i = 0; i < kShaderChannelCount; ++i)
        if (channels.channels[i].dimension != 0)
            m_AvailableChannels |= 1u << i;
}

uint32_t MeshVertexFormat::GetStreamCount() const
{
    // Gaps count too: channels on streams 0 and 2 give 3, so a stream numbered from this count on
    // cannot meet one in use.
    uint32_t count = 1;
    for (int i = 0; i < kShaderChannelCount; ++i)
        if (m_Channels.channels[i].dimension != 0)
            count = std::max<uint32_t>(count, m_Channels.channels[i].stream + 1u);
    return count;
}

ChannelLayout BuildMeshDeclarationLayout(const MeshVertexFormat& format, uint32_t mask, const MeshVertexFormat* extra,
                                         bool floatDefaults)
{
    uint32_t nextStream = format.GetStreamCount();
    ChannelLayout extraChannels{};
    if (extra)
    {
        extraChannels = extra->GetChannels();
        // The second mesh's streams move up behind the first's: if the first uses streams 0 and 1,
        // the second's stream 0 becomes 2. nextStream then passes both, ready for the default
        // streams.
        for (VertexChannel& c : extraChannels.channels)
            if (c.dimension != 0)
                c.stream = uint8_t(c.stream + nextStream);
        nextStream += extra->GetStreamCount();
    }

    const uint32_t defaultMask = GetMeshDrawCaps().defaultChannelMask;
    // Default streams by kind, -1 until first needed: 0 for channels other than normal and
    // tangent, 1 for 8-bit normals and tangents, 2 for float ones. floatDefaults is fixed for the
    // call, so at most two of the three get a stream.
    int slotStreams[3] = {-1, -1, -1};
    ChannelLayout result{};
    VertexChannel lastTexCoord{};
    for (int i = 0; i < kShaderChannelCount && (1u << i) <= mask; ++i)
    {
        VertexChannel candidate = format.GetChannels().channels[i];
        // Where both meshes store a channel, the second mesh's record wins.
        if (extra && extraChannels.channels[i].dimension != 0)
            candidate = extraChannels.channels[i];
        const bool isTexCoord = (kTexCoordChannels & (1u << i)) != 0;
        // Noted before the mask test, so a stored set that was not requested can still stand in
        // for a higher one. With mask 0x20 and only channel 3 stored, channel 5 gets channel 3's
        // record.
        if (isTexCoord && candidate.dimension != 0)
            lastTexCoord = candidate;
        if ((mask & (1u << i)) == 0)
            continue;
        if (candidate.dimension != 0)
            result.channels[i] = candidate;
        else if (isTexCoord && lastTexCoord.dimension != 0)
            result.channels[i] = lastTexCoord;
        else if (defaultMask & (1u << i))
        {
            const int slot = IsNormalOrTangent(i) ? (floatDefaults ? 2 : 1) : 0;
            if (slotStreams[slot] < 0)
                slotStreams[slot] = int(nextStream++);
            result.channels[i] = DefaultStreamChannel(i, uint8_t(slotStreams[slot]), floatDefaults);
        }
    }
    return result;
}

ChannelLayout MeshVertexFormat::BuildDeclarationLayout(uint32_t mask, const MeshVertexFormat* extra,
                                                       bool floatDefaults) const
{
    return BuildMeshDeclarationLayout(*this, mask, extra, floatDefaults);
}

VertexDeclaration* MeshVertexFormat::GetVertexDeclaration(uint32_t requestedChannels, const MeshVertexFormat* extra,
                                                          uint32_t flags)
{
    // A channel only the second mesh stores is drawn from its stream.
    const uint32_t stored = m_AvailableChannels | (extra ? extra->GetAvailableChannels() : 0u);
    // Drops requested channels that nothing could supply, so requests differing only in those
    // share one declaration. Texture sets stay in, as a lower set may serve them.
    const uint32_t mask = requestedChannels & (stored | GetMeshDrawCaps().defaultChannelMask | kTexCoordChannels);
    // The mask fills the low 24 bits, the flags the next 8 and the second format's id the top 32.
    // The fields must stay within those widths or different requests would share a key. The
    // manager numbers formats from 1, which leaves 0 to mean no second format.
    const uint64_t key = uint64_t(mask) | (uint64_t(flags) << 24) | (extra ? uint64_t(extra->GetId()) << 32 : 0);
    auto find = [key](const SortedCache* cache) -> VertexDeclaration* const*
    {
        if (!cache)
            return nullptr;
        auto it = std::lower_bound(cache->begin(), cache->end(), key, KeyLess);
        return it != cache->end() && it->first == key ? &it->second : nullptr;
    };
    if (VertexDeclaration* const* hit = find(m_Published.load(std::memory_order_acquire)))
        return *hit;
    // Built under the write lock so racing threads make one declaration per key.
    ReadWriteSpinLock::AutoWriteLock lock(m_CacheLock);
    // Searched again under the lock, because another thread may have published this key between
    // the first search and the lock.
    const SortedCache* current = m_Published.load(std::memory_order_acquire);
    if (VertexDeclaration* const* hit = find(current))
        return *hit;
    const ChannelLayout layout = BuildDeclarationLayout(mask, extra, (flags & kFloatDefaultsFlag) != 0);
    GfxDevice* device = m_UseBackendDevice ? GetBackendGfxDevicePointer() : GetGfxDevicePointer();
    // Nothing is cached on this path, so a later call with a device present can still make the
    // declaration.
    if (!device)
    {
        ErrorString("Vertex declaration requested without a graphics device");
        return nullptr;
    }
    VertexDeclaration* declaration = device->GetVertexDeclaration(layout);
    std::unique_ptr<SortedCache> next(current ? new SortedCache(*current) : new SortedCache());
    // Inserting at the lower bound keeps the copy sorted, which the searches by other threads rely
    // on.
    auto at = std::lower_bound(next->begin(), next->end(), key, KeyLess);
    next->insert(at, {key, declaration});
    // The release store pairs with the acquire loads: a reader that sees the new pointer also sees
    // the finished entries behind it.
    m_Published.store(next.get(), std::memory_order_release);
    m_CacheVersions.push_back(std::move(next));
    return declaration;
}

size_t MeshVertexFormat::GetCachedDeclarationCount() const
{
    const SortedCache* cache = m_Published.load(std::memory_order_acquire);
    return cache ? cache->size() : 0;
}

MeshVertexFormatManager::~MeshVertexFormatManager()
{
    // The map owns its formats, so pointers from GetVertexFormat are valid only as long as the
    // manager.
    for (auto& entry : m_Formats)
        delete entry.second;
}

MeshVertexFormat* MeshVertexFormatManager::GetVertexFormat(const ChannelLayout& channels)
{
    {
        // Layouts already known need just the shared lock, so lookups of them do not hold each
        // other up.
        ReadWriteSpinLock::AutoReadLock lock(m_Lock);
        auto it = m_Formats.find(channels);
        if (it != m_Formats.end())
            return it->second;
    }
    ReadWriteSpinLock::AutoWriteLock lock(m_Lock);
    // The layout may have been added between the two locks, hence the second search; lower_bound
    // also gives the place to insert.
    auto it = m_Formats.lower_bound(channels);
    if (it != m_Formats.end() && it->first == channels)
        return it->second;
    MeshVertexFormat* format = new MeshVertexFormat(++m_LastId, channels);
    m_Formats.emplace_hint(it, channels, format);
    return format;
}

size_t MeshVertexFormatManager::GetFormatCount() const
{
    ReadWriteSpinLock::AutoReadLock lock(m_Lock);
    return m_Formats.size();
}

MeshVertexFormatManager& GetMeshVertexFormatManager()
{
    // Early users (before runtime initialisation) still get a working manager.
    if (!g_Manager)
        InitializeMeshVertexFormatManager();
    return *g_Manager;
}

void InitializeMeshVertexFormatManager()
{
    // A repeat call keeps the existing manager, and with it the format pointers already handed
    // out.
    if (!g_Manager)
        g_Manager = new MeshVertexFormatManager();
}

void CleanupMeshVertexFormatManager()
{
    // Holders point into the manager's formats.
    ResetStaticVertexFormats();
    delete g_Manager;
    // Back to null, so that a later GetMeshVertexFormatManager makes a new manager.
    g_Manager = nullptr;
}
