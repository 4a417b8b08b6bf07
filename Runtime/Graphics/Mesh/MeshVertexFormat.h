#pragma once
// One shared, numbered channel layout with its cache of device vertex
// declarations, and the manager that hands out one format per distinct layout.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Runtime/Core/Threads/ReadWriteSpinLock.h"
#include "Runtime/GfxDevice/formats/VertexFormat.h"

class GfxDevice;
class VertexDeclaration;

class MeshVertexFormat
{
public:
    MeshVertexFormat(uint32_t id, const ChannelLayout& channels, bool useBackendDevice = false);

    uint32_t GetId() const { return m_Id; }
    uint32_t GetAvailableChannels() const { return m_AvailableChannels; }
    const ChannelLayout& GetChannels() const { return m_Channels; }
    // One more than the highest stream a present channel uses; 1 without channels.
    uint32_t GetStreamCount() const;

    // The declaration drawing this layout (plus the streams of a second mesh of
    // the extra format) with the requested channels; created once per key.
    VertexDeclaration* GetVertexDeclaration(uint32_t requestedChannels, const MeshVertexFormat* extra = nullptr,
                                            uint32_t flags = 0);
    size_t GetCachedDeclarationCount() const;

    // Flag of GetVertexDeclaration: default normals and tangents come as floats.
    static constexpr uint32_t kFloatDefaultsFlag = 1;

private:
    ChannelLayout BuildDeclarationLayout(uint32_t mask, const MeshVertexFormat* extra, bool floatDefaults) const;

    uint32_t m_Id;
    uint32_t m_AvailableChannels;
    ChannelLayout m_Channels;
    bool m_UseBackendDevice;
    typedef std::vector<std::pair<uint64_t, VertexDeclaration*>> SortedCache;
    // Readers search the published cache without taking the lock, so render
    // jobs never contend on it; an addition copies it under the write lock and
    // publishes the copy. Earlier copies stay alive with the format, as a reader
    // may still be searching one (a format sees a handful of masks).
    std::atomic<const SortedCache*> m_Published{nullptr};
    std::vector<std::unique_ptr<SortedCache>> m_CacheVersions;
    mutable ReadWriteSpinLock m_CacheLock;
};

// The declaration layout for a channel mask: declared here for tests of the rules.
ChannelLayout BuildMeshDeclarationLayout(const MeshVertexFormat& format, uint32_t mask, const MeshVertexFormat* extra,
                                         bool floatDefaults);

class MeshVertexFormatManager
{
public:
    MeshVertexFormatManager() = default;
    ~MeshVertexFormatManager();
    MeshVertexFormatManager(const MeshVertexFormatManager&) = delete;
    MeshVertexFormatManager& operator=(const MeshVertexFormatManager&) = delete;

    MeshVertexFormat* GetVertexFormat(const ChannelLayout& channels);
    size_t GetFormatCount() const;

private:
    std::map<ChannelLayout, MeshVertexFormat*> m_Formats;
    uint32_t m_LastId = 0;
    mutable ReadWriteSpinLock m_Lock;
};

// Created at runtime initialisation and destroyed, with every format, at cleanup.
MeshVertexFormatManager& GetMeshVertexFormatManager();
void InitializeMeshVertexFormatManager();
void CleanupMeshVertexFormatManager();
