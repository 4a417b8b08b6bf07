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
    // A growable stream starts with no capacity and publishes every command, so the bytes can be
    // read back on the same thread with no reader running.
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeGrowable, 0, kMemGfxThread);
    GfxCommandWriter writer(stream);
    write(writer);
    const uint8_t* begin = static_cast<const uint8_t*>(stream.GetReadBuffer());
    // The bytes are copied out because the stream ends with this function. The length covers
    // everything written: identifier, padding, payload and, in builds with checks, the size word.
    return std::vector<uint8_t>(begin, begin + stream.GetAllocatedSize());
}

// Padding carries nothing: its bytes are whatever the stream held before.
std::vector<uint8_t> ClearPadding(std::vector<uint8_t> bytes, size_t offset)
{
    // The second bound keeps a stream that came out too short from being written past its end; the
    // comparison in the test then fails on the length instead.
    for (size_t i = offset; i < offset + 4 && i < bytes.size(); ++i)
        bytes[i] = 0;
    return bytes;
}

// Builds the bytes by shifting, low byte first, so the expectation does not depend on the host's
// byte order: 10003 is 0x2713 and becomes 13 27 00 00.
void AppendWord(std::vector<uint8_t>& out, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(word >> (8 * i)));
}
void AppendFloat(std::vector<uint8_t>& out, float value)
{
    // Takes the bit pattern of the float, not its converted value: 0.25f is 0x3E800000 and becomes
    // 00 00 80 3E.
    uint32_t word;
    std::memcpy(&word, &value, 4);
    AppendWord(out, word);
}
// The size word that closes a command in builds with checks. It counts the payload alone, without
// the identifier or the padding before the record. In other builds nothing is appended, so the
// same expectations serve both.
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
    const std::vector<uint8_t> bytes = Bytes(
        [](GfxCommandWriter& w) {
            // Every value differs from zero, so a field that is left out or moved shows in the
            // bytes, except for a swap of alpha and depth, which are both 1.0.
            WriteGfxCommand(w, GfxCmdClear{{7u, ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0x55u}});
        });
    std::vector<uint8_t> expected;
    // The identifier is written as a number, not as kGfxCmdClear, so that a renumbered command
    // fails here.
    AppendWord(expected, 10003);
    AppendWord(expected, 7);
    // Four colour channels, then the depth as the fifth float.
    for (float f : {0.25f, 0.5f, 0.75f, 1.0f, 1.0f})
        AppendFloat(expected, f);
    AppendWord(expected, 0x55);
    // 4 bytes of flags, 16 of colour, 4 of depth and 4 of stencil make 28. All fields are
    // 4-aligned, so there is no padding to clear before the comparison.
    AppendTrailer(expected, 28);
    EXPECT_EQ(expected, bytes);
}

// An 8-aligned record after the 4-byte identifier skips 4 bytes of padding.
TEST(GfxDeviceThreadedStream, EightByteValuesArePaddedTo8)
{
    const std::vector<uint8_t> bytes = Bytes(
        [](GfxCommandWriter& w) {
            // Four words and one 64-bit value. The 64-bit value gives the whole record an
            // alignment of 8, although the record begins with a 4-byte field.
            WriteGfxCommand(w, GfxCmdLinkConstantBuffers{{1, 2, 3, 0, 0x1122334455667788ull}});
        });
    std::vector<uint8_t> expected;
    AppendWord(expected, 10040);
    AppendWord(expected, 0); // padding
    // The 64-bit value appears as two words, low half first: 0x1122334455667788 gives 0x55667788,
    // then 0x11223344.
    for (uint32_t w : {1u, 2u, 3u, 0u, 0x55667788u, 0x11223344u})
        AppendWord(expected, w);
    // Four words and the 8-byte value make 24; the 4 bytes skipped after the identifier are not
    // counted.
    AppendTrailer(expected, 24);
    // The skipped bytes are at offsets 4 to 7, right after the identifier. They are set to zero in
    // the copy to match the zero word expected there.
    EXPECT_EQ(expected, ClearPadding(bytes, 4));
}

// The 112-byte target record, 8-aligned: nine surface pointers, five words,
// 8 + 8 + 2 action bytes and 2 bytes of tail padding.
TEST(GfxDeviceThreadedStream, SetRenderTargetsGoldenBytes)
{
    RenderTargetSetup setup;
    // Clears the raw memory, including the two tail bytes that belong to no field. The record goes
    // into the stream as it lies in memory, so those bytes take part in the comparison.
    std::memset(static_cast<void*>(&setup), 0, sizeof(setup));
    // The addresses are mere bit patterns that are easy to find in the output; no surface exists
    // behind them, and the test only copies the pointer values.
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
    // Nine 8-byte pointers take 72 bytes, five words 20 and the last block 20, which makes 112. A
    // field added to the record stops the build here, before the byte comparison can give a
    // confusing result.
    static_assert(sizeof(RenderTargetSetup) == 112, "stream format");
    const std::vector<uint8_t> bytes = Bytes(
        [&](GfxCommandWriter& w)
        {
            w.Begin(kGfxCmdSetRenderTargets);
            // The 8 is the alignment; the 112 bytes follow from the type of the record.
            w.Write(setup, 8);
            w.End();
        });
    std::vector<uint8_t> expected;
    AppendWord(expected, 10067);
    AppendWord(expected, 0);
    // Each pointer takes two words, low half first, so the high half of these small addresses is
    // zero.
    AppendWord(expected, 0x1000), AppendWord(expected, 0);
    // The seven unused colour slots are written too: the record has a fixed size whatever
    // colorCount says.
    for (int i = 1; i < 8; ++i)
        AppendWord(expected, 0), AppendWord(expected, 0);
    AppendWord(expected, 0x2000), AppendWord(expected, 0);
    // Colour count, mip level, cubemap face, depth slice and flags, in that order. The face of -1
    // appears as 0xFFFFFFFF.
    for (uint32_t w : {1u, 2u, 0xFFFFFFFFu, 3u, 4u})
        AppendWord(expected, w);
    // Colour load actions fill bytes 0 to 7 and store actions 8 to 15, so slot 0 shows up at 0 and
    // 8. The depth load and store actions are at 16 and 17, and 18 and 19 are the tail padding.
    const uint8_t actions[20] = {1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 5, 6, 0, 0};
    expected.insert(expected.end(), actions, actions + 20);
    AppendTrailer(expected, 112);
    // Only the gap after the identifier is cleared. The tail padding is compared as written, which
    // works because the record was zeroed first.
    EXPECT_EQ(expected, ClearPadding(bytes, 4));
}

// Small commands wait for a publication, but never more than the command and
// byte limits allow: a ring full of unpublished commands would leave a writer
// waiting for space the reader can never free. Streams that are not large
// rings publish every command.
TEST(GfxDeviceThreadedStream, DeferredCommandsArePublishedWithinTheLimits)
{
    // No reader runs on this ring, so its space is never freed and it must hold all that the test
    // writes. Even if the second loop ran to its cap, 1000 commands of 4096 bytes would take about
    // 4 MB of the 8 MiB.
    ThreadedStreamBuffer ring(ThreadedStreamBuffer::kModeThreaded, 8u << 20, kMemGfxThread);
    GfxCommandWriter writer(ring);
    // The last argument, false, lets the command wait. GetBytesWritten counts published bytes
    // only, so it still reports 0 although the command is already in the ring.
    WriteGfxCommand(writer, GfxCmdSetViewport{RectInt(0, 0, 8, 8)}, false);
    EXPECT_EQ(0u, ring.GetBytesWritten());
    // Without that argument the command is published at once, together with the viewport command
    // waiting before it. This also leaves nothing pending, so the count below starts from zero.
    WriteGfxCommand(writer, GfxCmdBeginFrame{});
    const uint32_t published = ring.GetBytesWritten();
    EXPECT_GT(published, 0u);

    int commands = 0;
    // Ends when the written position moves, that is, when the writer publishes by itself. The cap
    // of 1000 turns a writer that never publishes into a failed comparison instead of an endless
    // loop.
    while (ring.GetBytesWritten() == published && commands < 1000)
    {
        WriteGfxCommand(writer, GfxCmdSetViewport{RectInt(0, 0, 8, 8)}, false);
        ++commands;
    }
    // The command that reaches the limit is published with the batch, so the number of commands
    // written equals the limit exactly.
    EXPECT_EQ(int(kGfxDeferredCommandLimit), commands);

    // Larger commands reach the byte limit first.
    const uint32_t before = ring.GetBytesWritten();
    std::vector<uint8_t> ranges(4096);
    commands = 0;
    while (ring.GetBytesWritten() == before && commands < 1000)
    {
        // Written by hand to give the command a chosen size. Nobody decodes it, so the zero bytes
        // need not form a valid draw; EndDeferred closes it without asking for publication.
        writer.Begin(kGfxCmdDrawBuffers);
        writer.WriteInline(ranges.data(), uint32_t(ranges.size()));
        writer.EndDeferred();
        ++commands;
    }
    // The quotient counts the inline data alone. The few bytes each command adds around it do not
    // change the result as long as they total less than one 4096-byte block over the batch. The
    // byte limit must also be reached in fewer commands than the command limit, or the first rule
    // would end the loop.
    EXPECT_EQ(int(kGfxDeferredByteLimit / ranges.size()), commands);

    // Two streams that do not defer: 0 stands for a growable one, 64 KiB for a ring too small to
    // let commands wait.
    for (uint32_t capacity : {0u, 64u * 1024})
    {
        ThreadedStreamBuffer other(capacity ? ThreadedStreamBuffer::kModeThreaded : ThreadedStreamBuffer::kModeGrowable,
                                   capacity, kMemGfxThread);
        GfxCommandWriter otherWriter(other);
        // The same request to wait as at the start of the test, but here the bytes are visible at
        // once. The capacity in the message tells which of the two streams failed.
        WriteGfxCommand(otherWriter, GfxCmdSetViewport{RectInt(0, 0, 8, 8)}, false);
        EXPECT_GT(other.GetBytesWritten(), 0u) << capacity;
    }
}

// Every identifier of the stream, as the format gives it; the list of operations makes them,
// so a renumbered or added command shows up here.
TEST(GfxCommandIdsTest, EveryCommandHasTheIdentifierOfTheFormat)
{
    // The expected number stands beside the enumerator instead of being derived from it, since the
    // enumerator is what is under test. The name only serves the failure message.
    struct Case
    {
        GfxCommandId id;
        uint32_t expected;
        const char* name;
    };
    // One row for each command, and a new command needs its row here. The numbers have gaps:
    // 10045, 10118, 10126 to 10133, 10139 to 10147, 10174 and 10184 have no row. That leaves 172
    // rows for the 193 numbers from 10001 to 10193. The order of the rows does not matter to the
    // checks.
    const Case cases[] = {
        {kGfxCmdInvalidateState, 10001, "InvalidateState"},
        {kGfxCmdSetMaxBufferedFrames, 10002, "SetMaxBufferedFrames"},
        {kGfxCmdClear, 10003, "Clear"},
        {kGfxCmdSetUserInvertWinding, 10004, "SetUserInvertWinding"},
        {kGfxCmdSetForceCullMode, 10005, "SetForceCullMode"},
        {kGfxCmdSetInvertProjectionMatrix, 10006, "SetInvertProjectionMatrix"},
        {kGfxCmdBlendBarrier, 10007, "BlendBarrier"},
        {kGfxCmdCreateBlendState, 10008, "CreateBlendState"},
        {kGfxCmdCreateDepthState, 10009, "CreateDepthState"},
        {kGfxCmdCreateStencilState, 10010, "CreateStencilState"},
        {kGfxCmdCreateRasterState, 10011, "CreateRasterState"},
        {kGfxCmdSetBlendState, 10012, "SetBlendState"},
        {kGfxCmdSetDepthState, 10013, "SetDepthState"},
        {kGfxCmdSetStencilState, 10014, "SetStencilState"},
        {kGfxCmdSetRasterState, 10015, "SetRasterState"},
        {kGfxCmdSetSRGBWrite, 10016, "SetSRGBWrite"},
        {kGfxCmdSetWorldMatrix, 10017, "SetWorldMatrix"},
        {kGfxCmdSetViewMatrix, 10018, "SetViewMatrix"},
        {kGfxCmdSetProjectionMatrix, 10019, "SetProjectionMatrix"},
        {kGfxCmdUpdateViewProjectionMatrix, 10020, "UpdateViewProjectionMatrix"},
        {kGfxCmdSetStereoMatrix, 10021, "SetStereoMatrix"},
        {kGfxCmdUpdateStereoViewProjectionMatrix, 10022, "UpdateStereoViewProjectionMatrix"},
        {kGfxCmdSetStereoActiveEye, 10023, "SetStereoActiveEye"},
        {kGfxCmdSaveStereoConstants, 10024, "SaveStereoConstants"},
        {kGfxCmdRestoreStereoConstants, 10025, "RestoreStereoConstants"},
        {kGfxCmdSetInvertWinding, 10026, "SetInvertWinding"},
        {kGfxCmdSetViewport, 10027, "SetViewport"},
        {kGfxCmdSetStereoViewport, 10028, "SetStereoViewport"},
        {kGfxCmdSetStereoScissorRects, 10029, "SetStereoScissorRects"},
        {kGfxCmdSetScissorRect, 10030, "SetScissorRect"},
        {kGfxCmdDisableScissor, 10031, "DisableScissor"},
        {kGfxCmdSetTextures, 10032, "SetTextures"},
        {kGfxCmdSetShaderBuffers, 10033, "SetShaderBuffers"},
        {kGfxCmdSetTextureParams, 10034, "SetTextureParams"},
        {kGfxCmdSetShaderPropertiesCopied, 10035, "SetShaderPropertiesCopied"},
        {kGfxCmdSetShaderPropertiesShared, 10036, "SetShaderPropertiesShared"},
        {kGfxCmdSetShadersThreadable, 10037, "SetShadersThreadable"},
        {kGfxCmdDestroySubProgram, 10038, "DestroySubProgram"},
        {kGfxCmdSetConstantBufferData, 10039, "SetConstantBufferData"},
        {kGfxCmdLinkConstantBuffers, 10040, "LinkConstantBuffers"},
        {kGfxCmdEndGeometryJobFrame, 10041, "EndGeometryJobFrame"},
        {kGfxCmdEndGeometryJob, 10042, "EndGeometryJob"},
        {kGfxCmdScheduleGeometryJobs, 10043, "ScheduleGeometryJobs"},
        {kGfxCmdScheduleDynamicGeometryJobs, 10044, "ScheduleDynamicGeometryJobs"},
        {kGfxCmdBeginDynamicBatching, 10046, "BeginDynamicBatching"},
        {kGfxCmdDynamicBatchMesh, 10047, "DynamicBatchMesh"},
        {kGfxCmdEndDynamicBatching, 10048, "EndDynamicBatching"},
        {kGfxCmdAddSetPassCall, 10049, "AddSetPassCall"},
        {kGfxCmdReleaseSharedMeshData, 10050, "ReleaseSharedMeshData"},
        {kGfxCmdReleaseSharedTextureData, 10051, "ReleaseSharedTextureData"},
        {kGfxCmdReleaseAsyncCommandArg, 10052, "ReleaseAsyncCommandArg"},
        {kGfxCmdCreateGPUSkinPoseBuffer, 10053, "CreateGPUSkinPoseBuffer"},
        {kGfxCmdDeleteGPUSkinPoseBuffer, 10054, "DeleteGPUSkinPoseBuffer"},
        {kGfxCmdUpdateSkinPoseBuffer, 10055, "UpdateSkinPoseBuffer"},
        {kGfxCmdSkinOnGPU, 10056, "SkinOnGPU"},
        {kGfxCmdUpdateSkinBonesCompute, 10057, "UpdateSkinBonesCompute"},
        {kGfxCmdCreateColorRenderSurfacePlatform, 10058, "CreateColorRenderSurfacePlatform"},
        {kGfxCmdCreateDepthRenderSurfacePlatform, 10059, "CreateDepthRenderSurfacePlatform"},
        {kGfxCmdMarkTemporaryColorSurface, 10060, "MarkTemporaryColorSurface"},
        {kGfxCmdMarkTemporaryDepthSurface, 10061, "MarkTemporaryDepthSurface"},
        {kGfxCmdPrepareTemporaryColorSurface, 10062, "PrepareTemporaryColorSurface"},
        {kGfxCmdPrepareTemporaryDepthSurface, 10063, "PrepareTemporaryDepthSurface"},
        {kGfxCmdAliasRenderSurfacePlatform, 10064, "AliasRenderSurfacePlatform"},
        {kGfxCmdDestroyRenderSurfacePlatform, 10065, "DestroyRenderSurfacePlatform"},
        {kGfxCmdDiscardContents, 10066, "DiscardContents"},
        {kGfxCmdSetRenderTargets, 10067, "SetRenderTargets"},
        {kGfxCmdResolveColorSurface, 10068, "ResolveColorSurface"},
        {kGfxCmdResolveDepthIntoTexture, 10069, "ResolveDepthIntoTexture"},
        {kGfxCmdSetBackBufferColorDepthSurface, 10070, "SetBackBufferColorDepthSurface"},
        {kGfxCmdSetRenderSurfaceStoreMode, 10071, "SetRenderSurfaceStoreMode"},
        {kGfxCmdGenerateMips, 10072, "GenerateMips"},
        {kGfxCmdRegisterNativeTexture, 10073, "RegisterNativeTexture"},
        {kGfxCmdUnregisterNativeTexture, 10074, "UnregisterNativeTexture"},
        {kGfxCmdUploadTexture2D, 10075, "UploadTexture2D"},
        {kGfxCmdUploadTextureSubData2D, 10076, "UploadTextureSubData2D"},
        {kGfxCmdUploadTextureCube, 10077, "UploadTextureCube"},
        {kGfxCmdUploadTexture3D, 10078, "UploadTexture3D"},
        {kGfxCmdUploadTexture2DArray, 10079, "UploadTexture2DArray"},
        {kGfxCmdUploadTextureCubeArray, 10080, "UploadTextureCubeArray"},
        {kGfxCmdDeleteTexture, 10081, "DeleteTexture"},
        {kGfxCmdCreateSparseTexture, 10082, "CreateSparseTexture"},
        {kGfxCmdUploadSparseTextureTile, 10083, "UploadSparseTextureTile"},
        {kGfxCmdCopyTexture, 10084, "CopyTexture"},
        {kGfxCmdCopyTextureElement, 10085, "CopyTextureElement"},
        {kGfxCmdCopyTextureRegion, 10086, "CopyTextureRegion"},
        {kGfxCmdBeginFrame, 10087, "BeginFrame"},
        {kGfxCmdEndFrame, 10088, "EndFrame"},
        {kGfxCmdPresentFrame, 10089, "PresentFrame"},
        {kGfxCmdHandleInvalidState, 10090, "HandleInvalidState"},
        {kGfxCmdFlush, 10091, "Flush"},
        {kGfxCmdFinishRendering, 10092, "FinishRendering"},
        {kGfxCmdInsertCPUFence, 10093, "InsertCPUFence"},
        {kGfxCmdImmediateVertex, 10094, "ImmediateVertex"},
        {kGfxCmdImmediateNormal, 10095, "ImmediateNormal"},
        {kGfxCmdImmediateColor, 10096, "ImmediateColor"},
        {kGfxCmdImmediateTexCoordAll, 10097, "ImmediateTexCoordAll"},
        {kGfxCmdImmediateTexCoord, 10098, "ImmediateTexCoord"},
        {kGfxCmdImmediateBegin, 10099, "ImmediateBegin"},
        {kGfxCmdImmediateEnd, 10100, "ImmediateEnd"},
        {kGfxCmdReadbackImage, 10101, "ReadbackImage"},
        {kGfxCmdGrabIntoRenderTexture, 10102, "GrabIntoRenderTexture"},
        {kGfxCmdCopyBackbufferToRenderSurface, 10103, "CopyBackbufferToRenderSurface"},
        {kGfxCmdSetDefaultFramebuffer, 10104, "SetDefaultFramebuffer"},
        {kGfxCmdResetFrameStats, 10105, "ResetFrameStats"},
        {kGfxCmdBeginStatsTiming, 10106, "BeginStatsTiming"},
        {kGfxCmdEndStatsTiming, 10107, "EndStatsTiming"},
        {kGfxCmdSaveStatsSnapshot, 10108, "SaveStatsSnapshot"},
        {kGfxCmdRestoreStatsSnapshot, 10109, "RestoreStatsSnapshot"},
        {kGfxCmdSynchronizeStats, 10110, "SynchronizeStats"},
        {kGfxCmdSetUserDepthBias, 10111, "SetUserDepthBias"},
        {kGfxCmdSetWireframe, 10112, "SetWireframe"},
        {kGfxCmdQuit, 10113, "Quit"},
        {kGfxCmdCreateBuffer, 10114, "CreateBuffer"},
        {kGfxCmdDeleteBuffer, 10115, "DeleteBuffer"},
        {kGfxCmdUpdateBuffer, 10116, "UpdateBuffer"},
        {kGfxCmdEndBufferWrite, 10117, "EndBufferWrite"},
        {kGfxCmdDrawBuffers, 10119, "DrawBuffers"},
        {kGfxCmdDrawBuffersIndirect, 10120, "DrawBuffersIndirect"},
        {kGfxCmdDynamicVBOReleaseChunk, 10121, "DynamicVBOReleaseChunk"},
        {kGfxCmdDynamicVBODrawChunk, 10122, "DynamicVBODrawChunk"},
        {kGfxCmdEndDynamicVBOFrame, 10123, "EndDynamicVBOFrame"},
        {kGfxCmdCallDisplayList, 10124, "CallDisplayList"},
        {kGfxCmdEndDisplayList, 10125, "EndDisplayList"},
        {kGfxCmdAllocRenderSurface, 10134, "AllocRenderSurface"},
        {kGfxCmdCopyRenderSurfaceDesc, 10135, "CopyRenderSurfaceDesc"},
        {kGfxCmdDeallocRenderSurface, 10136, "DeallocRenderSurface"},
        {kGfxCmdAcquireThreadOwnership, 10137, "AcquireThreadOwnership"},
        {kGfxCmdReleaseThreadOwnership, 10138, "ReleaseThreadOwnership"},
        {kGfxCmdSendPluginDeviceEvent, 10148, "SendPluginDeviceEvent"},
        {kGfxCmdIssuePluginCustomTextureUpdate, 10149, "IssuePluginCustomTextureUpdate"},
        {kGfxCmdIssuePluginCustomBlit, 10150, "IssuePluginCustomBlit"},
        {kGfxCmdIssuePluginEventAndData, 10151, "IssuePluginEventAndData"},
        {kGfxCmdIssuePluginEvent, 10152, "IssuePluginEvent"},
        {kGfxCmdSetComputeBufferData, 10153, "SetComputeBufferData"},
        {kGfxCmdGetComputeBufferData, 10154, "GetComputeBufferData"},
        {kGfxCmdSetComputeBufferCounterValue, 10155, "SetComputeBufferCounterValue"},
        {kGfxCmdCopyComputeBufferCount, 10156, "CopyComputeBufferCount"},
        {kGfxCmdSetRandomWriteTargetTexture, 10157, "SetRandomWriteTargetTexture"},
        {kGfxCmdSetRandomWriteTargetBuffer, 10158, "SetRandomWriteTargetBuffer"},
        {kGfxCmdClearRandomWriteTargets, 10159, "ClearRandomWriteTargets"},
        {kGfxCmdCreateComputeProgram, 10160, "CreateComputeProgram"},
        {kGfxCmdDestroyComputeProgram, 10161, "DestroyComputeProgram"},
        {kGfxCmdResolveComputeProgramResources, 10162, "ResolveComputeProgramResources"},
        {kGfxCmdCreateConstantBuffers, 10163, "CreateConstantBuffers"},
        {kGfxCmdDestroyConstantBuffers, 10164, "DestroyConstantBuffers"},
        {kGfxCmdUpdateComputeConstantBuffers, 10165, "UpdateComputeConstantBuffers"},
        {kGfxCmdSetComputeProgram, 10166, "SetComputeProgram"},
        {kGfxCmdUpdateComputeResources, 10167, "UpdateComputeResources"},
        {kGfxCmdDispatchComputeProgram, 10168, "DispatchComputeProgram"},
        {kGfxCmdDispatchComputeProgramIndirect, 10169, "DispatchComputeProgramIndirect"},
        {kGfxCmdDrawNullGeometry, 10170, "DrawNullGeometry"},
        {kGfxCmdDrawNullGeometryIndirect, 10171, "DrawNullGeometryIndirect"},
        {kGfxCmdDrawIndexedNullGeometry, 10172, "DrawIndexedNullGeometry"},
        {kGfxCmdDrawIndexedNullGeometryIndirect, 10173, "DrawIndexedNullGeometryIndirect"},
        {kGfxCmdDestroyGpuProgram, 10175, "DestroyGpuProgram"},
        {kGfxCmdSetStereoTarget, 10176, "SetStereoTarget"},
        {kGfxCmdDiscardCurrentFramebuffer, 10177, "DiscardCurrentFramebuffer"},
        {kGfxCmdSetSinglePassStereo, 10178, "SetSinglePassStereo"},
        {kGfxCmdNotifyVRDevice, 10179, "NotifyVRDevice"},
        {kGfxCmdBeginRenderPass, 10180, "BeginRenderPass"},
        {kGfxCmdNextSubPass, 10181, "NextSubPass"},
        {kGfxCmdEndRenderPass, 10182, "EndRenderPass"},
        {kGfxCmdRunCommandStream, 10183, "RunCommandStream"},
        {kGfxCmdCreateGpuProgram, 10185, "CreateGpuProgram"},
        {kGfxCmdSetTextureName, 10186, "SetTextureName"},
        {kGfxCmdSetRenderSurfaceName, 10187, "SetRenderSurfaceName"},
        {kGfxCmdSetBufferName, 10188, "SetBufferName"},
        {kGfxCmdSetGpuProgramName, 10189, "SetGpuProgramName"},
        {kGfxCmdSetComputeProgramName, 10190, "SetComputeProgramName"},
        {kGfxCmdSetActiveDisplay, 10191, "SetActiveDisplay"},
        {kGfxCmdProcessAsyncResourceUploads, 10192, "ProcessAsyncResourceUploads"},
        {kGfxCmdWaitForAsyncResourceUpload, 10193, "WaitForAsyncResourceUpload"},
    };
    // EXPECT_EQ does not stop the test, so one run reports every command whose number moved, each
    // by name.
    for (const Case& c : cases)
        EXPECT_EQ(uint32_t(c.id), c.expected) << c.name;

    // The loop above cannot notice a command that has no row, so the list of operations is counted
    // as well. Including it with the macros below turns each entry that has an identifier into one
    // increment. A command added to the list alone makes 173 against 172 rows and fails the
    // comparison at the end.
    int listed = 0;
#define GFX_COUNT_Command(...) ++listed;
#define GFX_COUNT_Custom(...) ++listed;
#define GFX_COUNT_Create(...) ++listed;
// Reserved entries count although the worker declares no Run method for them: their identifiers
// belong to the format and have rows in the table.
#define GFX_COUNT_Reserved(...) ++listed;
// These three kinds expand to nothing and add nothing to the count. They still have to be defined,
// because the list names every kind.
#define GFX_COUNT_ByHand(...)
#define GFX_COUNT_Query(...)
#define GFX_COUNT_Local(...)
// The list joins this prefix to the kind of each entry to pick one of the macros above; the
// worker's header includes the same list with GFX_RUN_ to declare its methods.
#define GFX_BY_KIND_PREFIX GFX_COUNT_
// The stream's own commands come through this macro instead of a kind, and each has an identifier
// too.
#define GFX_STREAM(name, commandId) ++listed;
// Reserved stream entries are counted in the same way as the live ones. All these macros are
// undefined again after the include, so another use of the list can give them a different meaning.
#define GFX_STREAM_RESERVED GFX_STREAM
#include "Runtime/GfxDevice/threaded/GfxOperationsByKind.inc"
#undef GFX_BY_KIND_PREFIX
#undef GFX_STREAM
#undef GFX_STREAM_RESERVED
#undef GFX_COUNT_Command
#undef GFX_COUNT_Custom
#undef GFX_COUNT_Create
#undef GFX_COUNT_Reserved
#undef GFX_COUNT_ByHand
#undef GFX_COUNT_Query
#undef GFX_COUNT_Local
    // No identifier beyond the format's: each one the list names is one of the cases.
    EXPECT_EQ(listed, int(sizeof(cases) / sizeof(cases[0])));
}
