// The byte format of the threaded device's commands: golden bytes, alignment
// padding, and the payload size that builds with checks frame every command with.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/threaded/GfxCommandPayloads.h"

namespace
{
// The bytes a growable stream holds after `write` ran on it.
template <typename Write> std::vector<uint8_t> Bytes(Write write)
{
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeGrowable, 0, kMemGfxThread);
    GfxCommandWriter writer(stream);
    write(writer);
    const uint8_t* begin = static_cast<const uint8_t*>(stream.GetReadBuffer());
    return std::vector<uint8_t>(begin, begin + stream.GetAllocatedSize());
}

// Padding carries nothing: its bytes are whatever the stream held before.
std::vector<uint8_t> ClearPadding(std::vector<uint8_t> bytes, size_t offset)
{
    for (size_t i = offset; i < offset + 4 && i < bytes.size(); ++i)
        bytes[i] = 0;
    return bytes;
}

void AppendWord(std::vector<uint8_t>& out, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(word >> (8 * i)));
}
void AppendFloat(std::vector<uint8_t>& out, float value)
{
    uint32_t word;
    std::memcpy(&word, &value, 4);
    AppendWord(out, word);
}
void AppendTrailer(std::vector<uint8_t>& out, uint32_t payloadBytes)
{
#if GFX_COMMAND_SIZE_CHECKS
    AppendWord(out, payloadBytes);
#else
    (void)out, (void)payloadBytes;
#endif
}
} // namespace

// Expected bytes follow the stream format: little-endian words, the identifier,
// then {flags; colour r, g, b, a; depth; stencil}.
TEST(GfxDeviceThreadedStream, ClearGoldenBytes)
{
    const std::vector<uint8_t> bytes = Bytes([](GfxCommandWriter& w) {
        WriteGfxCommand(w, GfxCmdClear{{7u, ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0x55u}});
    });
    std::vector<uint8_t> expected;
    AppendWord(expected, 10003);
    AppendWord(expected, 7);
    for (float f : {0.25f, 0.5f, 0.75f, 1.0f, 1.0f})
        AppendFloat(expected, f);
    AppendWord(expected, 0x55);
    AppendTrailer(expected, 28);
    EXPECT_EQ(expected, bytes);
}

// An 8-aligned record after the 4-byte identifier skips 4 bytes of padding.
TEST(GfxDeviceThreadedStream, EightByteValuesArePaddedTo8)
{
    const std::vector<uint8_t> bytes = Bytes([](GfxCommandWriter& w) {
        WriteGfxCommand(w, GfxCmdLinkConstantBuffers{{1, 2, 3, 0, 0x1122334455667788ull}});
    });
    std::vector<uint8_t> expected;
    AppendWord(expected, 10040);
    AppendWord(expected, 0); // padding
    for (uint32_t w : {1u, 2u, 3u, 0u, 0x55667788u, 0x11223344u})
        AppendWord(expected, w);
    AppendTrailer(expected, 24);
    EXPECT_EQ(expected, ClearPadding(bytes, 4));
}

// The 112-byte target record, 8-aligned: nine surface pointers, five words,
// 8 + 8 + 2 action bytes and 2 bytes of tail padding.
TEST(GfxDeviceThreadedStream, SetRenderTargetsGoldenBytes)
{
    RenderTargetSetup setup;
    std::memset(static_cast<void*>(&setup), 0, sizeof(setup));
    setup.color[0] = reinterpret_cast<RenderSurfaceBase*>(uintptr_t(0x1000));
    setup.depth = reinterpret_cast<RenderSurfaceBase*>(uintptr_t(0x2000));
    setup.colorCount = 1;
    setup.mipLevel = 2;
    setup.cubemapFace = -1;
    setup.depthSlice = 3;
    setup.flags = 4;
    setup.colorLoadAction[0] = 1;
    setup.colorStoreAction[0] = 2;
    setup.depthLoadAction = 5;
    setup.depthStoreAction = 6;
    static_assert(sizeof(RenderTargetSetup) == 112, "stream format");
    const std::vector<uint8_t> bytes = Bytes([&](GfxCommandWriter& w) {
        w.Begin(kGfxCmdSetRenderTargets);
        w.Write(setup, 8);
        w.End();
    });
    std::vector<uint8_t> expected;
    AppendWord(expected, 10067);
    AppendWord(expected, 0);
    AppendWord(expected, 0x1000), AppendWord(expected, 0);
    for (int i = 1; i < 8; ++i)
        AppendWord(expected, 0), AppendWord(expected, 0);
    AppendWord(expected, 0x2000), AppendWord(expected, 0);
    for (uint32_t w : {1u, 2u, 0xFFFFFFFFu, 3u, 4u})
        AppendWord(expected, w);
    const uint8_t actions[20] = {1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 5, 6, 0, 0};
    expected.insert(expected.end(), actions, actions + 20);
    AppendTrailer(expected, 112);
    EXPECT_EQ(expected, ClearPadding(bytes, 4));
}

// Small commands wait for a publication, but never more than the command and
// byte limits allow: a ring full of unpublished commands would leave a writer
// waiting for space the reader can never free. Streams that are not large
// rings publish every command.
TEST(GfxDeviceThreadedStream, DeferredCommandsArePublishedWithinTheLimits)
{
    ThreadedStreamBuffer ring(ThreadedStreamBuffer::kModeThreaded, 8u << 20, kMemGfxThread);
    GfxCommandWriter writer(ring);
    WriteGfxCommand(writer, GfxCmdSetViewport{RectInt(0, 0, 8, 8)}, false);
    EXPECT_EQ(0u, ring.GetBytesWritten());
    WriteGfxCommand(writer, GfxCmdBeginFrame{});
    const uint32_t published = ring.GetBytesWritten();
    EXPECT_GT(published, 0u);

    int commands = 0;
    while (ring.GetBytesWritten() == published && commands < 1000)
    {
        WriteGfxCommand(writer, GfxCmdSetViewport{RectInt(0, 0, 8, 8)}, false);
        ++commands;
    }
    EXPECT_EQ(int(kGfxDeferredCommandLimit), commands);

    // Larger commands reach the byte limit first.
    const uint32_t before = ring.GetBytesWritten();
    std::vector<uint8_t> ranges(4096);
    commands = 0;
    while (ring.GetBytesWritten() == before && commands < 1000)
    {
        writer.Begin(kGfxCmdDrawBuffers);
        writer.WriteInline(ranges.data(), uint32_t(ranges.size()));
        writer.EndDeferred();
        ++commands;
    }
    EXPECT_EQ(int(kGfxDeferredByteLimit / ranges.size()), commands);

    for (uint32_t capacity : {0u, 64u * 1024})
    {
        ThreadedStreamBuffer other(capacity ? ThreadedStreamBuffer::kModeThreaded : ThreadedStreamBuffer::kModeGrowable,
                                   capacity, kMemGfxThread);
        GfxCommandWriter otherWriter(other);
        WriteGfxCommand(otherWriter, GfxCmdSetViewport{RectInt(0, 0, 8, 8)}, false);
        EXPECT_GT(other.GetBytesWritten(), 0u) << capacity;
    }
}
