// The global list of static vertex-format holders.
#include "Runtime/Graphics/Mesh/StaticVertexFormats.h"

#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"

namespace
{
// Holders are static objects: the list head is constant-initialised so that
// holders constructed before this unit's own statics still join it.
StaticVertexFormat* g_FirstHolder = nullptr;
} // namespace

StaticVertexFormat::StaticVertexFormat(uint32_t channelMask) : m_ChannelMask(channelMask)
{
    m_Next = g_FirstHolder;
    g_FirstHolder = this;
}

void InitializeStaticVertexFormats()
{
    for (StaticVertexFormat* holder = g_FirstHolder; holder; holder = holder->m_Next)
    {
        ChannelLayout layout{};
        BuildSingleStreamChannels(holder->m_ChannelMask & 0xFF, GetDefaultChannelFormats(), layout.channels);
        holder->m_Format = GetMeshVertexFormatManager().GetVertexFormat(layout);
    }
}

void ResetStaticVertexFormats()
{
    for (StaticVertexFormat* holder = g_FirstHolder; holder; holder = holder->m_Next)
        holder->m_Format = nullptr;
}
