// The trail renderer's stored settings (with the shared line settings inside them) as fuzzed by the
// render texture read's target: read binary, through their own type tree or through the type tree
// of version 1 data, checked, sized for geometry, written and read back; and their seed records.
// The render texture target declares the two entry points itself: its folder sits below this library.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Graphics/Lighting/Lines/LineBuilder.h"
#include "Runtime/Graphics/Renderer/TestSupport/StoredTrailVersion1.h"
#include "Runtime/Graphics/Renderer/TrailGeometry.h"
#include "Runtime/Graphics/Renderer/TrailSettings.h"
#include "Runtime/Serialize/SafeRead/SafeReadTransfer.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Runtime/Serialize/TypeTree/TypeTreeBuildTransfer.h"

namespace
{
template <class T> void BuildTree(T& value, TypeTree& tree, uint32_t flags)
{
    TypeTreeBuildTransfer build(tree, flags);
    build.SetObjectRange(&value, sizeof(T));
    build.TransferRoot(value, T::GetTypeString());
}

template <class T> dynamic_array<uint8_t> WriteRecord(T& value, uint32_t flags)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(flags);
    transfer.GetCachedWriter().Init(&sink);
    transfer.TransferRoot(value, T::GetTypeString());
    transfer.GetCachedWriter().FinishWriting();
    return bytes;
}

void ReadRecord(TrailSettings& settings, dynamic_array<uint8_t>& bytes, const TypeTree* tree, uint32_t flags)
{
    MemoryCacheReader source(bytes);
    if (tree == nullptr)
    {
        BinaryReadTransfer transfer(flags, kMemRenderer);
        transfer.GetCachedReader().Init(&source, 0, bytes.size());
        transfer.TransferRoot(settings, TrailSettings::GetTypeString());
        transfer.GetCachedReader().End();
        return;
    }
    SafeReadTransfer transfer(tree->Root(), flags, kMemRenderer);
    transfer.InitReader(&source, 0, bytes.size());
    transfer.TransferRoot(settings, TrailSettings::GetTypeString());
    transfer.GetCachedReader().End();
}

bool SameShape(const TrailSettings& a, const TrailSettings& b)
{
    const LineParameters& p = a.GetParameters();
    const LineParameters& q = b.GetParameters();
    return p.widthCurve.GetKeyCount() == q.widthCurve.GetKeyCount() &&
           p.colorGradient.GetColorKeyCount() == q.colorGradient.GetColorKeyCount() &&
           p.colorGradient.GetAlphaKeyCount() == q.colorGradient.GetAlphaKeyCount() &&
           p.numCornerVertices == q.numCornerVertices && p.numCapVertices == q.numCapVertices &&
           p.alignment == q.alignment && p.textureMode == q.textureMode &&
           p.generateLightingData == q.generateLightingData && a.m_Autodestruct == b.m_Autodestruct;
}
} // namespace

// Mode bit 0: through a type tree (bit 3: that of version 1 data); flags as the caller gives them.
void FuzzTrailRecord(const uint8_t* data, size_t size, uint8_t mode, uint32_t flags)
{
    // A copy of just the input's size, so that a read past its end is caught.
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    TrailSettings settings(kMemRenderer);
    TypeTree tree;
    if (mode & 1)
    {
        if (mode & 8)
        {
            StoredTrailVersion1 layout;
            BuildTree(layout, tree, flags);
        }
        else
            BuildTree(settings, tree, flags);
    }
    ReadRecord(settings, bytes, (mode & 1) ? &tree : nullptr, flags);

    settings.CheckConsistency();
    const LineParameters& parameters = settings.GetParameters();
    if (!(parameters.widthMultiplier >= 0.0f) || parameters.numCornerVertices < 0 ||
        parameters.numCornerVertices > kMaxLineRoundingVertices || parameters.numCapVertices < 0 ||
        parameters.numCapVertices > kMaxLineRoundingVertices)
        std::abort();
    // The chunk a trail reserves is what the line builder writes.
    for (int points : {1, 2, 1000})
        if (TrailVertexCount(parameters, points) != LineBuilder::CountVertices(parameters, points + 1, false))
            std::abort();

    dynamic_array<uint8_t> written = WriteRecord(settings, 0);
    TrailSettings again(kMemRenderer);
    ReadRecord(again, written, nullptr, 0);
    if (!SameShape(settings, again))
        std::abort();
}

// Default, rounded, lit and version 1 trail records, each in both byte orders, with the mode byte the
// render texture target reads first (bit 2: a trail record).
bool WriteTrailSeeds(const std::string& folder, int& written)
{
    for (bool swapped : {false, true})
    {
        const uint32_t flags = swapped ? uint32_t(kTransferSwapEndianness) : 0u;
        const std::string suffix = swapped ? "-swapped" : "";
        for (int shape = 0; shape < 3; ++shape)
        {
            TrailSettings settings(kMemRenderer);
            LineParameters& p = settings.EditParameters();
            if (shape >= 1)
            {
                SetLineWidthsFromEnds(p, 2.0f, 0.5f);
                p.numCornerVertices = 4;
                p.numCapVertices = 2;
                p.alignment = kLineAlignLocal;
                p.textureMode = kLineTextureTile;
                settings.m_Autodestruct = true;
            }
            p.generateLightingData = shape == 2;
            for (bool safe : {false, true})
            {
                dynamic_array<uint8_t> bytes(kMemTempAlloc);
                bytes.push_back(uint8_t(4 | (safe ? 1 : 0) | (swapped ? 2 : 0)));
                const dynamic_array<uint8_t> body = WriteRecord(settings, flags);
                bytes.insert(bytes.end(), body.begin(), body.end());
                const char* const names[3] = {"trail-default", "trail-rounded", "trail-lit"};
                if (!WriteFuzzSeed(folder, std::string(names[shape]) + (safe ? "-tree" : "") + suffix, bytes))
                    return false;
                ++written;
            }
        }
        StoredTrailVersion1 old;
        old.startWidth = 0.5f;
        old.endWidth = 0.3f;
        old.colors.colors[2] = PackedColorRGBA::FromUInt32(0x80FF0000u);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        bytes.push_back(uint8_t(4 | 8 | 1 | (swapped ? 2 : 0)));
        const dynamic_array<uint8_t> body = WriteRecord(old, flags);
        bytes.insert(bytes.end(), body.begin(), body.end());
        if (!WriteFuzzSeed(folder, "trail-version1" + suffix, bytes))
            return false;
        ++written;
    }
    return true;
}
