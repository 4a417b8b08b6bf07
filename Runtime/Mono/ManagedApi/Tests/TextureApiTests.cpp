// The texture classes' managed logic with the engine's calls recorded: the mip-level block of
// Texture2D.SetPixels, and the render-texture descriptor's defaults, depth mapping, validation and
// the flags the temporary pool is asked with. Expected values are the documented ones (4x4 at mip 3
// is a 1x1 block; depth 15 reads 16, 17 reads 24; GetTemporary (w, h) asks with flags 0xA6).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Mono/ManagedApi/CoreModule/Texture.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace
{
using OrvixEngine::Color;
using OrvixEngine::RenderTexture;
using OrvixEngine::RenderTextureDescriptor;
using OrvixEngine::Texture;
using OrvixEngine::Texture2D;

// One recorded call of the native SetPixels: the block's corner, its size and the mip level.
// RecordSetPixels appends the blocks, the test reads them back, and SetUp empties the list so that
// a test counts its own calls alone.
struct PixelBlock
{
    int32_t x, y, width, height, mip;
};
std::vector<PixelBlock> s_Blocks;
std::vector<RenderTextureDescriptor> s_Asked;
const int32_t kTextureSide = 4;

// Answers for both the width and the height, so any texture here is 4x4. The instance is ignored,
// which lets a test use an object with no native texture behind it.
int32_t RecordSide(Texture*)
{
    return kTextureSide;
}

// The colour array is not looked at, which is why the tests can pass null for it.
void RecordSetPixels(Texture2D*, int32_t x, int32_t y, int32_t width, int32_t height, ManagedArray<Color>*, int32_t mip)
{
    s_Blocks.push_back({x, y, width, height, mip});
}

// Stores a copy, because the pointer may lead to a descriptor that is gone once the call returns.
// The null result means a test learns about the request from s_Asked, not from the returned
// texture.
RenderTexture* RecordGetTemporary(RenderTextureDescriptor* desc)
{
    s_Asked.push_back(*desc);
    return nullptr;
}

class TextureApiTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The casts drop the signatures, so the compiler
    // cannot notice a recorder whose parameters differ from what the managed side passes; keep
    // them in step by hand.
    static void SetUpTestSuite()
    {
        RegisterInternalCall("OrvixEngine.Texture::Internal_GetWidth", reinterpret_cast<const void*>(&RecordSide));
        RegisterInternalCall("OrvixEngine.Texture::Internal_GetHeight", reinterpret_cast<const void*>(&RecordSide));
        RegisterInternalCall("OrvixEngine.Texture2D::SetPixels", reinterpret_cast<const void*>(&RecordSetPixels));
        RegisterInternalCall("OrvixEngine.RenderTexture::INTERNAL_CALL_GetTemporary_Internal",
                             reinterpret_cast<const void*>(&RecordGetTemporary));
    }
    void SetUp() override
    {
        s_Blocks.clear();
        s_Asked.clear();
    }
};

TEST_F(TextureApiTest, SetPixelsWritesTheWholeMipLevelAndNeverLessThanOneTexel)
{
    auto* texture = static_cast<Texture2D*>(KestromAllocateObject(Texture2D::ManagedClass()));
    // The side is 4 >> mip, held at 1 or more: 4, 2, 1, and for mip 3 the shift gives 0, which
    // becomes 1.
    const struct
    {
        int32_t mip, side;
    } cases[] = {{0, 4}, {1, 2}, {2, 1}, {3, 1}};
    for (const auto& c : cases)
    {
        s_Blocks.clear();
        texture->SetPixels(nullptr, c.mip);
        // An assertion that ends the test, since the next line reads element 0 and an empty list
        // has none.
        ASSERT_EQ(s_Blocks.size(), 1u);
        const PixelBlock& block = s_Blocks[0];
        EXPECT_EQ(block.x, 0);
        EXPECT_EQ(block.y, 0);
        EXPECT_EQ(block.width, c.side) << c.mip;
        EXPECT_EQ(block.height, c.side) << c.mip;
        EXPECT_EQ(block.mip, c.mip);
    }
    s_Blocks.clear();
    // The overload without a level writes mip 0.
    texture->SetPixels(nullptr);
    ASSERT_EQ(s_Blocks.size(), 1u);
    EXPECT_EQ(s_Blocks[0].mip, 0);
}

TEST_F(TextureApiTest, DepthIsStoredAsAnIndexIntoZeroSixteenTwentyFour)
{
    // Zero and below store index 0, 1 to 16 store 1, and anything above 16 stores 2. So 17 reads
    // back as 24, and 32 is held at 24 too.
    const struct
    {
        int32_t set, stored, read;
    } cases[] = {{-1, 0, 0}, {0, 0, 0}, {1, 1, 16}, {15, 1, 16}, {16, 1, 16}, {17, 2, 24}, {24, 2, 24}, {32, 2, 24}};
    for (const auto& c : cases)
    {
        RenderTextureDescriptor desc = RenderTextureDescriptor::Make(8, 8);
        desc.set_depthBufferBits(c.set);
        EXPECT_EQ(desc.m_DepthBufferBits, c.stored) << c.set;
        EXPECT_EQ(desc.get_depthBufferBits(), c.read) << c.set;
    }
    RenderTextureDescriptor broken = RenderTextureDescriptor::Make(8, 8);
    // Written straight into the field, since the setter gave no index above 2 in the cases before.
    // Index 3 is one past the table's last entry, so the getter has to raise instead of reading
    // on.
    broken.m_DepthBufferBits = 3;
    EXPECT_EQ(CatchRaised([&] { broken.get_depthBufferBits(); }).className, "IndexOutOfRangeException");
}

TEST_F(TextureApiTest, GetTemporaryAsksThePoolWithTheDefaultsAndTheScriptFlag)
{
    RenderTexture::GetTemporary(64, 32);
    // After the size come depth 24, colour format 9, read-write mode 1 (linear), 4 samples,
    // memoryless 2 and VR usage 1. The values differ from the defaults, so an argument passed on
    // in the wrong place shows up below.
    RenderTexture::GetTemporary(64, 32, 24, 9, 1, 4, 2, 1);
    ASSERT_EQ(s_Asked.size(), 2u);
    const RenderTextureDescriptor& plain = s_Asked[0];
    EXPECT_EQ(plain.m_Width, 64);
    EXPECT_EQ(plain.m_Height, 32);
    EXPECT_EQ(plain.m_MsaaSamples, 1);
    EXPECT_EQ(plain.m_VolumeDepth, 1);
    EXPECT_EQ(plain.m_ColorFormat, 7);
    EXPECT_EQ(plain.m_DepthBufferBits, 0);
    EXPECT_EQ(plain.m_Dimension, 2);
    EXPECT_EQ(plain.m_ShadowSamplingMode, 2);
    EXPECT_EQ(plain.m_VrUsage, 0);
    EXPECT_EQ(plain.m_Flags, 0xA6) << "sRGB for any read-write mode but linear, plus created by script";
    EXPECT_EQ(plain.m_Memoryless, 0);

    const RenderTextureDescriptor& linear = s_Asked[1];
    // The same flags as the plain request without bit 0x04, the sRGB one, because the mode is
    // linear: 0xA6 - 0x04 = 0xA2.
    EXPECT_EQ(linear.m_Flags, 0xA2);
    EXPECT_EQ(linear.m_ColorFormat, 9);
    // Depth 24 as its index, not as a number of bits.
    EXPECT_EQ(linear.m_DepthBufferBits, 2);
    EXPECT_EQ(linear.m_MsaaSamples, 4);
    EXPECT_EQ(linear.m_Memoryless, 2);
    EXPECT_EQ(linear.m_VrUsage, 1);

    // A descriptor of the script's own gets the script flag added, nothing else changed.
    RenderTextureDescriptor own = RenderTextureDescriptor::Make(16, 16, 0, 16);
    RenderTexture::GetTemporary(own);
    ASSERT_EQ(s_Asked.size(), 3u);
    // Make starts the flags at 0x82, and the request adds the script bit to them.
    EXPECT_EQ(s_Asked[2].m_Flags, 0x82 | RenderTextureDescriptor::kCreatedFromScriptFlag);
    EXPECT_EQ(s_Asked[2].m_DepthBufferBits, 1);
}

TEST_F(TextureApiTest, AnInvalidDescriptorRaisesBeforeThePoolIsAsked)
{
    // Each case breaks one field of a valid 16x16 descriptor, so the error can come from that
    // field alone. The lambdas capture nothing, which lets them convert to plain function
    // pointers.
    const struct
    {
        const char* field;
        void (*spoil)(RenderTextureDescriptor&);
    } cases[] = {
        {"width", [](RenderTextureDescriptor& d) { d.m_Width = 0; }},
        {"height", [](RenderTextureDescriptor& d) { d.m_Height = -4; }},
        {"volumeDepth", [](RenderTextureDescriptor& d) { d.m_VolumeDepth = 0; }},
        {"msaaSamples", [](RenderTextureDescriptor& d) { d.m_MsaaSamples = 3; }},
    };
    for (const auto& c : cases)
    {
        RenderTextureDescriptor desc = RenderTextureDescriptor::Make(16, 16);
        c.spoil(desc);
        const RaisedException raised = CatchRaised([&] { RenderTexture::GetTemporary(desc); });
        EXPECT_EQ(raised.className, "ArgumentException") << c.field;
        // The message has to name the broken field, not merely be an ArgumentException.
        EXPECT_NE(raised.message.find(c.field), std::string::npos) << raised.message;
    }
    // The first failing check names its field: width before the sample count.
    RenderTextureDescriptor both = RenderTextureDescriptor::Make(0, 16);
    both.m_MsaaSamples = 3;
    EXPECT_NE(CatchRaised([&] { RenderTexture::GetTemporary(both); }).message.find("width"), std::string::npos);
    // SetUp emptied the list, so this covers all five refused requests: none of them got as far as
    // the recorder.
    EXPECT_TRUE(s_Asked.empty());
}
} // namespace
