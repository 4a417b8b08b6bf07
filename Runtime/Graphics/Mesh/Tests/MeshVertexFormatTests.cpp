// Vertex formats: sharing by layout, stream counts, declaration rules for
// missing channels, cache counts on the null device and concurrent lookups.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Graphics/Mesh/MeshDrawBuffers.h"
#include "Runtime/Graphics/Mesh/StaticVertexFormats.h"
#include "Runtime/Graphics/Mesh/Tests/MeshTestSupport.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"

namespace
{
// Runs mesh vertex formats from layout to device declaration on the test device. A channel layout
// goes to the format manager, which returns one shared format per distinct layout. The format then
// answers a mask of requested channels with a declaration, built by BuildMeshDeclarationLayout and
// cached per key. Several tests set the global default channel mask before they build anything,
// because it decides which missing channels get a default stream. The manager is shared state too,
// so expected ids and counts hold only when a test starts with an empty one.
const uint32_t kPos = 1u << kShaderChannelVertex, kNormal = 1u << kShaderChannelNormal,
               kColor = 1u << kShaderChannelColor, kUV0 = 1u << kShaderChannelTexCoord0,
               kUV1 = 1u << kShaderChannelTexCoord1, kUV2 = 1u << kShaderChannelTexCoord2,
               kTangent = 1u << kShaderChannelTangent;

// Compares all four fields, so an expected value of {} matches only a fully zeroed channel, not
// merely one whose dimension is zero.
bool SameChannel(const VertexChannel& a, const VertexChannel& b)
{
    return a.stream == b.stream && a.offset == b.offset && a.format == b.format && a.dimension == b.dimension;
}

class MeshVertexFormatTest : public MeshDeviceTest
{
};

TEST_F(MeshVertexFormatTest, IdenticalLayoutsShareOneFormatAndChangedFormatCodeGetsNextId)
{
    MeshVertexFormatManager& manager = GetMeshVertexFormatManager();
    MeshVertexFormat* a = manager.GetVertexFormat(MakeSingleStreamLayout(kPos | kNormal | kUV0));
    MeshVertexFormat* b = manager.GetVertexFormat(MakeSingleStreamLayout(kPos | kNormal | kUV0));
    EXPECT_EQ(a, b);
    EXPECT_EQ(1u, a->GetId());
    EXPECT_EQ(kPos | kNormal | kUV0, a->GetAvailableChannels());

    ChannelLayout changed = MakeSingleStreamLayout(kPos | kNormal | kUV0);
    // Offset and dimension stay as they were, so the format code alone has to tell the two layouts
    // apart.
    changed.channels[kShaderChannelTexCoord0].format = kVertexFormatFloat16;
    MeshVertexFormat* c = manager.GetVertexFormat(changed);
    EXPECT_NE(a, c);
    EXPECT_EQ(2u, c->GetId());
    EXPECT_EQ(2u, manager.GetFormatCount());
}

TEST_F(MeshVertexFormatTest, StreamCountIsOnePastHighestUsedStream)
{
    ChannelLayout empty{};
    MeshVertexFormat* none = GetMeshVertexFormatManager().GetVertexFormat(empty);
    // An empty layout still counts one stream: its zeroed channels all name stream 0, and one past
    // that is 1.
    EXPECT_EQ(1u, none->GetStreamCount());
    EXPECT_EQ(0u, none->GetAvailableChannels());

    ChannelLayout skinned = MakeSingleStreamLayout(kPos | kUV0);
    // Offsets are relative to the channel's own stream, so uv restarts at 0 when it moves to
    // stream 1. The highest stream is then 1 and the count 2.
    skinned.channels[kShaderChannelTexCoord0].stream = 1;
    skinned.channels[kShaderChannelTexCoord0].offset = 0;
    EXPECT_EQ(2u, GetMeshVertexFormatManager().GetVertexFormat(skinned)->GetStreamCount());
    EXPECT_NE(none, GetMeshVertexFormatManager().GetVertexFormat(skinned));
}

TEST_F(MeshVertexFormatTest, MissingTexCoordReadsLastPresentLowerSet)
{
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetVertexFormat(MakeSingleStreamLayout(kPos | kUV0 | kUV1));
    // uv2 is requested but only uv0 and uv1 are stored, so uv2 must point at the same data as uv1,
    // the nearest set below it.
    ChannelLayout decl = BuildMeshDeclarationLayout(*format, kPos | kUV2, nullptr, false);
    EXPECT_TRUE(
        SameChannel(format->GetChannels().channels[kShaderChannelTexCoord1], decl.channels[kShaderChannelTexCoord2]));
    EXPECT_EQ(2, decl.channels[kShaderChannelTexCoord2].dimension);
    EXPECT_EQ(0, decl.channels[kShaderChannelTexCoord0].dimension); // not requested

    // Only lower sets are copied: uv stays absent when only uv2 is stored...
    MeshVertexFormat* upper = GetMeshVertexFormatManager().GetVertexFormat(MakeSingleStreamLayout(kPos | kUV1));
    decl = BuildMeshDeclarationLayout(*upper, kPos | kUV0, nullptr, false);
    EXPECT_EQ(0, decl.channels[kShaderChannelTexCoord0].dimension);
    // ...or goes to the colour/texcoord default stream when the device asks for one.
    GetMeshDrawCaps().defaultChannelMask = kUV0;
    decl = BuildMeshDeclarationLayout(*upper, kPos | kUV0, nullptr, false);
    // Stream 1 is the first after the mesh's single stream. Offset 4 skips the four colour bytes
    // that lead each element of the default stream.
    const VertexChannel expected{1, 4, kVertexFormatColor8, 4};
    EXPECT_TRUE(SameChannel(expected, decl.channels[kShaderChannelTexCoord0]));
}

TEST_F(MeshVertexFormatTest, DefaultStreamsForMissingChannels)
{
    GetMeshDrawCaps().defaultChannelMask = kNormal | kColor | kTangent;
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetVertexFormat(MakeSingleStreamLayout(kPos));
    struct Case
    {
        uint32_t mask;
        // Selects float defaults in place of four-byte ones, which changes formats and offsets but
        // not the stream order.
        bool floatDefaults;
        VertexChannel normal, color, tangent;
    };
    // The mesh fills stream 0, so default streams are numbered from 1 in the order the channels
    // first need them. Offsets within a default stream are fixed: tangent sits at 4 after a byte
    // normal, or at 12 after three floats, and stays at 4 in the third case although no normal is
    // requested. In the last case normal precedes colour in channel order, so it takes stream 1
    // and colour takes stream 2.
    const Case cases[] = {
        // Normal and tangent share one byte stream; the first slot used takes stream 1.
        {kPos | kNormal | kTangent, false, {1, 0, kVertexFormatColor8, 4}, {}, {1, 4, kVertexFormatColor8, 4}},
        {kPos | kNormal | kTangent, true, {1, 0, kVertexFormatFloat32, 3}, {}, {1, 12, kVertexFormatFloat32, 4}},
        // Colour (slot 0) comes before tangent in channel order.
        {kPos | kColor | kTangent, false, {}, {1, 0, kVertexFormatColor8, 4}, {2, 4, kVertexFormatColor8, 4}},
        {kPos | kNormal | kColor, false, {1, 0, kVertexFormatColor8, 4}, {2, 0, kVertexFormatColor8, 4}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << " float " << c.floatDefaults);
        ChannelLayout decl = BuildMeshDeclarationLayout(*format, c.mask, nullptr, c.floatDefaults);
        EXPECT_TRUE(SameChannel(c.normal, decl.channels[kShaderChannelNormal]));
        EXPECT_TRUE(SameChannel(c.color, decl.channels[kShaderChannelColor]));
        EXPECT_TRUE(SameChannel(c.tangent, decl.channels[kShaderChannelTangent]));
        // Position is stored in the mesh, so no mix of defaults may move it.
        EXPECT_TRUE(SameChannel(format->GetChannels().channels[0], decl.channels[0]));
    }
}

TEST_F(MeshVertexFormatTest, ExtraFormatStreamsFollowAndOverrideChannels)
{
    ChannelLayout second{};
    second.channels[kShaderChannelNormal] = {0, 0, kVertexFormatFloat32, 3};
    // Both formats store a normal. The base one follows position and so has a non-zero offset,
    // which lets offset 0 below prove that the extra format's normal won.
    MeshVertexFormat* base = GetMeshVertexFormatManager().GetVertexFormat(MakeSingleStreamLayout(kPos | kNormal));
    MeshVertexFormat* extra = GetMeshVertexFormatManager().GetVertexFormat(second);
    GetMeshDrawCaps().defaultChannelMask = kColor;
    // Streams are numbered base first, then extra, then defaults: the base has one stream, so the
    // extra's stream 0 becomes 1 and the default colour lands in 2.
    ChannelLayout decl = BuildMeshDeclarationLayout(*base, kPos | kNormal | kColor, extra, false);
    EXPECT_EQ(1, decl.channels[kShaderChannelNormal].stream);
    EXPECT_EQ(0, decl.channels[kShaderChannelNormal].offset);
    EXPECT_EQ(2, decl.channels[kShaderChannelColor].stream); // after both formats' streams
}

// A second mesh's channels count as stored: a colour only it has is declared from its stream,
// not dropped from the mask as a channel no mesh has.
TEST_F(MeshVertexFormatTest, AChannelOnlyTheExtraFormatHasIsDeclared)
{
    ChannelLayout colors{};
    colors.channels[kShaderChannelColor] = {0, 0, kVertexFormatUNorm8, 4};
    MeshVertexFormat* base = GetMeshVertexFormatManager().GetVertexFormat(MakeSingleStreamLayout(kPos));
    MeshVertexFormat* extra = GetMeshVertexFormatManager().GetVertexFormat(colors);
    // With no defaults allowed, a declared colour can come only from the extra format.
    GetMeshDrawCaps().defaultChannelMask = 0;
    const ChannelLayout expected = BuildMeshDeclarationLayout(*base, kPos | kColor, extra, false);
    ASSERT_EQ(1, expected.channels[kShaderChannelColor].stream);
    // Comparing pointers works because the device is expected to return the same declaration for
    // an equal layout.
    EXPECT_EQ(Device().GetVertexDeclaration(expected), base->GetVertexDeclaration(kPos | kColor, extra));
    // Without the second mesh nothing stores a colour.
    EXPECT_EQ(Device().GetVertexDeclaration(BuildMeshDeclarationLayout(*base, kPos, nullptr, false)),
              base->GetVertexDeclaration(kPos | kColor));
}

TEST_F(MeshVertexFormatTest, EachKeyCreatesOneDeviceDeclaration)
{
    // Tracing goes on before the first lookup, so the counts below include every declaration
    // request this test makes.
    Device().SetTraceEnabled(true);
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetVertexFormat(MakeSingleStreamLayout(kPos | kUV0));
    MeshVertexFormat* other = GetMeshVertexFormatManager().GetVertexFormat(MakeSingleStreamLayout(kPos | kNormal));
    VertexDeclaration* d1 = format->GetVertexDeclaration(kPos | kUV0);
    EXPECT_NE(nullptr, d1);
    EXPECT_EQ(1u, Device().CountTraced("GetVertexDeclaration"));
    EXPECT_EQ(d1, format->GetVertexDeclaration(kPos | kUV0));
    // Channels neither stored, defaulted nor texture sets are dropped from the key.
    EXPECT_EQ(d1, format->GetVertexDeclaration(kPos | kUV0 | kNormal));
    EXPECT_EQ(1u, Device().CountTraced("GetVertexDeclaration"));
    // Three new keys follow: another flag, an extra format and a narrower mask, taking the count
    // from 1 to 4. Position and uv are both stored, so the flag has no default to alter here, yet
    // it still forms a key of its own.
    format->GetVertexDeclaration(kPos | kUV0, nullptr, MeshVertexFormat::kFloatDefaultsFlag);
    format->GetVertexDeclaration(kPos | kUV0, other);
    format->GetVertexDeclaration(kPos);
    EXPECT_EQ(4u, Device().CountTraced("GetVertexDeclaration"));
    EXPECT_EQ(4u, format->GetCachedDeclarationCount());
    // Repeating two of those keys must be served from the format's cache, with no further device
    // call.
    format->GetVertexDeclaration(kPos | kUV0, other);
    format->GetVertexDeclaration(kPos);
    EXPECT_EQ(4u, Device().CountTraced("GetVertexDeclaration"));
}

TEST_F(MeshVertexFormatTest, RacingThreadsMakeOneDeclarationPerKey)
{
    Device().SetTraceEnabled(true);
    // Six masks that stay distinct as keys. The uv1 and uv2 bits are kept though the format stores
    // only uv0, because a missing set can read a lower one.
    const uint32_t masks[] = {kPos, kPos | kUV0, kPos | kUV1, kPos | kUV0 | kUV1, kPos | kUV2, kPos | kNormal};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&, t]
            {
                // Holds each thread until all have been created, so that the first lookups, which
                // fill the empty caches, overlap.
                while (!go.load())
                    std::this_thread::yield();
                for (int round = 0; round < 50; ++round)
                {
                    ChannelLayout layout = MakeSingleStreamLayout(kPos | kNormal | kUV0);
                    // Every third round uses one position format and the other rounds a second, so
                    // two formats are looked up in turn by all threads.
                    layout.channels[kShaderChannelVertex].format = uint8_t(round % 3 == 0 ? kVertexFormatFloat32 : 1);
                    MeshVertexFormat* format = GetMeshVertexFormatManager().GetVertexFormat(layout);
                    // The flag alternates by round and is shifted by thread. Rounds 0 to 3 already
                    // pair both flags with both formats, so every thread visits all 24 keys, and
                    // threads 0 and 2 ask for the same flags in the same round.
                    for (uint32_t mask : masks)
                        format->GetVertexDeclaration(mask, nullptr, uint32_t((round + t) & 1));
                }
            });
    go = true;
    // The counts are read only after every join, when no thread can still add a format or
    // declaration. The 4 x 50 x 6 = 1200 lookups must come down to 24 device calls.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(2u, GetMeshVertexFormatManager().GetFormatCount());
    // kPos|kNormal and kPos|kNormal|kUV... are distinct keys: 6 masks x 2 flags x 2 formats.
    EXPECT_EQ(24u, Device().CountTraced("GetVertexDeclaration"));
}

TEST_F(MeshVertexFormatTest, AddDefaultStreamsAppendsInDeclarationOrder)
{
    GetMeshDrawCaps().defaultChannelMask = kNormal | kColor | kTangent;
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetVertexFormat(MakeSingleStreamLayout(kPos));
    const uint32_t requested = kPos | kNormal | kColor | kTangent;
    ChannelLayout decl = BuildMeshDeclarationLayout(*format, requested, nullptr, false);

    MeshDrawBuffers buffers;
    // The one stream counted here stands for the mesh's own, so defaults are appended from index
    // 1.
    buffers.streamCount = 1;
    // Three channels are missing but only two streams are added, since tangent shares normal's.
    // The order must match the numbering in the declaration, or a channel would be read from the
    // wrong buffer.
    AddDefaultStreams(Device(), buffers, 10, requested, kPos);
    ASSERT_EQ(3, buffers.streamCount);
    // Normal's slot-1 stream first (stream 1), then colour's slot-0 stream (stream 2).
    EXPECT_EQ(1, decl.channels[kShaderChannelNormal].stream);
    EXPECT_EQ(Device().GetDefaultVertexBuffer(1, 10), buffers.streams[1].buffer);
    EXPECT_EQ(2, decl.channels[kShaderChannelColor].stream);
    EXPECT_EQ(Device().GetDefaultVertexBuffer(0, 10), buffers.streams[2].buffer);
    // Each byte default stream holds two four-byte channels, normal with tangent or colour with
    // texcoord, hence 8 bytes a vertex.
    EXPECT_EQ(8u, buffers.streams[1].stride);
    EXPECT_EQ(8u, buffers.streams[2].stride);

    // Present or non-default channels add nothing.
    MeshDrawBuffers none;
    // Normal is in the present mask and uv0 is not in the default mask, so neither needs a stream.
    AddDefaultStreams(Device(), none, 10, kPos | kNormal | kUV0, kPos | kNormal);
    EXPECT_EQ(0, none.streamCount);
}

TEST_F(MeshVertexFormatTest, AddDefaultStreamsRefusesAFifthStream)
{
    // The capture has to exist before the call whose message it checks.
    GfxLogCapture log;
    GetMeshDrawCaps().defaultChannelMask = kColor;
    MeshDrawBuffers buffers;
    // Every stream is already taken, so the missing colour has nowhere to go: the count must stay
    // put and the refusal be logged.
    buffers.streamCount = kMaxVertexStreams;
    AddDefaultStreams(Device(), buffers, 4, kPos | kColor, kPos);
    EXPECT_EQ(kMaxVertexStreams, buffers.streamCount);
    EXPECT_TRUE(log.Contains("no free vertex stream"));
}

// Built during static initialisation, before a test has set up a manager, so it can keep only its
// channel mask until formats are initialised.
StaticVertexFormat s_TestHolder(kPos | kColor | kUV0);

TEST_F(MeshVertexFormatTest, StaticHoldersGetFormatsAtGraphicsStart)
{
    EXPECT_EQ(nullptr, s_TestHolder.GetVertexFormat());
    InitializeStaticVertexFormats();
    MeshVertexFormat* format = s_TestHolder.GetVertexFormat();
    ASSERT_NE(nullptr, format);
    // Default formats back to back in stream 0: float3 position, colour bytes, float2 uv.
    const VertexChannel expected[] = {
        {0, 0, kVertexFormatFloat32, 3}, {}, {0, 12, kVertexFormatColor8, 4}, {0, 16, kVertexFormatFloat32, 2}};
    // The index is the channel number: position, normal, colour, first uv. The empty second entry
    // requires normal to be absent.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(SameChannel(expected[i], format->GetChannels().channels[i])) << i;
    // Cleanup must also clear the holders, since a static outlives the manager and would otherwise
    // keep a dangling format pointer.
    CleanupMeshVertexFormatManager();
    EXPECT_EQ(nullptr, s_TestHolder.GetVertexFormat());
    // Puts back the manager just torn down, so that code running after the test body finds one.
    InitializeMeshVertexFormatManager();
}

// The blit's quad: float3 position and float2 uv back to back, nothing else.
TEST_F(MeshVertexFormatTest, BlitHolderIsPositionAndFirstUV)
{
    const StaticVertexFormat& blit = GetBlitVertexFormat();
    // 9 is bit 0 for position plus bit 3 for the first uv set. The mask is readable before any
    // format exists.
    EXPECT_EQ(9u, blit.GetChannelMask());
    EXPECT_EQ(nullptr, blit.GetVertexFormat());
    InitializeStaticVertexFormats();
    ASSERT_NE(nullptr, blit.GetVertexFormat());
    const VertexChannel expected[] = {{0, 0, kVertexFormatFloat32, 3}, {}, {}, {0, 12, kVertexFormatFloat32, 2}, {}};
    // Five entries reach one channel past the first uv set, so a stray second set would be caught
    // as well.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(SameChannel(expected[i], blit.GetVertexFormat()->GetChannels().channels[i])) << i;
    CleanupMeshVertexFormatManager();
    EXPECT_EQ(nullptr, blit.GetVertexFormat());
    InitializeMeshVertexFormatManager();
}
} // namespace
