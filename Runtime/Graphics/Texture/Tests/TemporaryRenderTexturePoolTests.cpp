// The temporary render-texture pool: sizes from the current camera, what makes two requests share
// a texture, names, reuse in release order, ageing out by clean-up ticks, double releases, the
// destruction of everything and the per-eye pair.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture/TestSupport/RenderTextureTestSupport.h"
#include "Runtime/Graphics/Texture/TestSupport/TextureTestSupport.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
// Drives the temporary pool through its public calls and checks which texture comes back, how many
// are in use or free, and which objects still exist. A texture moves to the free list on Release,
// returns to use on a matching request, and is destroyed by ReleaseUnused or DestroyAll. SetUp
// makes a pool for the test and TearDown destroys it. Camera size and colour space are supplied
// through the texture hooks.
class PoolDevice : public GfxDeviceNull
{
public:
    int GetDefaultRenderTextureFormat() override { return 0; }
    int GetDefaultHDRRenderTextureFormat() override { return 2; }
};

class TemporaryPoolTest : public TextureObjectTest<PoolDevice>
{
protected:
    void RegisterExtraClasses() override { RegisterRenderTextureClass(); }
    void SetUp() override
    {
        TextureObjectTest<PoolDevice>::SetUp();
        EnableRenderTextures(2048);
        TemporaryRenderTexturePool::Create();
    }
    void TearDown() override
    {
        // Several tests end with textures still in use, so these are destroyed first, then the
        // pool, and the base fixture goes after both.
        pool().DestroyAll();
        TemporaryRenderTexturePool::Destroy();
        TextureObjectTest<PoolDevice>::TearDown();
        ResetGraphicsCaps();
    }
    static TemporaryRenderTexturePool& pool() { return GetTemporaryRenderTexturePool(); }
    static void CameraOf(int width, int height)
    {
        s_CameraWidth = width;
        s_CameraHeight = height;
        // The lambda captures nothing and reads the static members, which is why the size is kept
        // there. Returning true reports that there is a camera.
        GetTextureHooks().currentCameraPixelSize = [](int& w, int& h)
        {
            w = s_CameraWidth;
            h = s_CameraHeight;
            return true;
        };
    }
    static RenderTexture* Get(int width, int height, uint32_t requestFlags = 0, int format = 0)
    {
        // The 1 is the anti-aliasing value, the smallest the pool accepts.
        return pool().GetTemporary(width, height, 2, format, requestFlags, 0, 1, 0);
    }
    // Looks the object up by ID because a pointer to a destroyed texture could not be tested.
    // Callers save the ID while the texture is still alive.
    static bool Exists(int instanceID) { return Object::IDToPointer(instanceID) != nullptr; }
    static int s_CameraWidth;
    static int s_CameraHeight;
};
int TemporaryPoolTest::s_CameraWidth = 0;
int TemporaryPoolTest::s_CameraHeight = 0;
} // namespace

TEST_F(TemporaryPoolTest, NonPositiveSizesComeFromTheCurrentCamera)
{
    EXPECT_EQ(TryGetTemporaryRenderTexturePool(), &pool());
    // No camera: no temporary.
    EXPECT_EQ(Get(-2, -2), nullptr);
    CameraOf(1334, 750);
    struct Case
    {
        int width, height, expectedWidth, expectedHeight;
    };
    // One size that is not positive brings in the camera for both sides: 0 by 100 gives 1334 by
    // 750 and the 100 is dropped. A negative side divides by its absolute value and rounds down,
    // so -3 gives 1334 / 3 = 444, while the 64 beside it becomes 750.
    const Case cases[] = {{-2, -2, 667, 375}, {0, 100, 1334, 750}, {512, 0, 1334, 750}, {-3, 64, 444, 750}};
    for (const Case& c : cases)
    {
        RenderTexture* rt = Get(c.width, c.height);
        ASSERT_NE(rt, nullptr);
        EXPECT_EQ(rt->GetDataWidth(), c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(rt->GetDataHeight(), c.expectedHeight) << c.width << "x" << c.height;
        EXPECT_TRUE(rt->IsCreated());
        pool().Release(rt);
    }
    // Only the negative side is divided; both sides take the camera's size.
    // Cubes never take the camera's size; they must be square powers of two; anti-aliasing at least 1.
    EXPECT_EQ(Get(0, 0, TemporaryRenderTexturePool::kRequestCube), nullptr);
    // 64 by 32 fails for not being square; 48 by 48 is square but not a power of two.
    EXPECT_EQ(Get(64, 32, TemporaryRenderTexturePool::kRequestCube), nullptr);
    EXPECT_EQ(Get(48, 48, TemporaryRenderTexturePool::kRequestCube), nullptr);
    // Called directly because Get always passes 1 for anti-aliasing; here it is 0.
    EXPECT_EQ(pool().GetTemporary(16, 16, 2, 0, 0, 0, 0, 0), nullptr);
    RenderTexture* cube = Get(64, 64, TemporaryRenderTexturePool::kRequestCube);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->GetTextureDimension(), 4);
    pool().Release(cube);
}

TEST_F(TemporaryPoolTest, NamesCountFromOne)
{
    // Nothing is released between the three requests, so each needs a new texture and the number
    // in the name goes up.
    RenderTexture* first = Get(512, 256);
    RenderTexture* second = Get(512, 256);
    RenderTexture* third = Get(512, 256);
    EXPECT_STREQ(first->GetName(), "TempBuffer 1 512x256");
    EXPECT_STREQ(second->GetName(), "TempBuffer 2 512x256");
    EXPECT_STREQ(third->GetName(), "TempBuffer 3 512x256");
    EXPECT_EQ(first->GetHideFlags(), 61u);
    EXPECT_EQ(pool().GetInUseCount(), 3u);
}

// Shadow sampling and the mipmap bit are not compared; sRGB, random write, creation-flag bits 6
// and 8 are.
TEST_F(TemporaryPoolTest, WhatRequestsShare)
{
    RenderTextureDesc base;
    base.width = base.height = 32;
    base.colorFormat = 0;
    struct Case
    {
        const char* what;
        // Lambdas without captures convert to this plain function pointer. Each one changes a
        // single field of a copy of base.
        void (*change)(RenderTextureDesc&);
        bool shares;
    };
    const Case cases[] = {
        {"shadow sampling", [](RenderTextureDesc& d) { d.shadowSamplingMode = 0; }, true},
        {"mipmap bit", [](RenderTextureDesc& d) { d.flags |= RenderTextureDesc::kFlagMipMap; }, true},
        {"random write", [](RenderTextureDesc& d) { d.flags |= RenderTextureDesc::kFlagRandomWrite; }, false},
        {"bit 6", [](RenderTextureDesc& d) { d.flags |= RenderTextureDesc::kFlagDepthSurfaceOption; }, false},
        {"bit 8", [](RenderTextureDesc& d) { d.flags |= RenderTextureDesc::kFlagNoResolve; }, false},
        {"format", [](RenderTextureDesc& d) { d.colorFormat = 2; }, false},
        {"depth", [](RenderTextureDesc& d) { d.depthFormat = 1; }, false},
        {"samples", [](RenderTextureDesc& d) { d.antiAliasing = 2; }, false},
    };
    for (const Case& c : cases)
    {
        RenderTexture* first = pool().GetTemporaryFromDescriptor(base);
        ASSERT_NE(first, nullptr);
        // With the first texture free, the second request gets it back unless the changed field is
        // part of the comparison.
        pool().Release(first);
        RenderTextureDesc other = base;
        c.change(other);
        RenderTexture* second = pool().GetTemporaryFromDescriptor(other);
        // In the cases that do not share, first is still alive in the free list, so a new texture
        // cannot happen to have its address.
        EXPECT_EQ(second == first, c.shares) << c.what;
        pool().Release(second);
        // Empties the free list, so a leftover from this case cannot match a request in the next.
        pool().ReleaseUnused(0);
    }
}

TEST_F(TemporaryPoolTest, SRGBIsKeptOnlyInLinearSpace)
{
    RenderTextureDesc desc;
    desc.width = desc.height = 32;
    desc.flags |= RenderTextureDesc::kFlagSRGB;
    // Gamma space: stored and matched as not sRGB.
    RenderTexture* gamma = pool().GetTemporaryFromDescriptor(desc);
    EXPECT_EQ(gamma->GetDesc().flags & RenderTextureDesc::kFlagSRGB, 0u);
    pool().Release(gamma);
    RenderTextureDesc plain = desc;
    plain.flags &= ~RenderTextureDesc::kFlagSRGB;
    // The request without the bit gets the texture that was asked for with it, so the bit was
    // dropped before matching.
    EXPECT_EQ(pool().GetTemporaryFromDescriptor(plain), gamma);

    // From here on the space is reported as linear, and the same descriptor keeps its sRGB bit.
    GetTextureHooks().activeColorSpace = [] { return 1; };
    RenderTexture* linear = pool().GetTemporaryFromDescriptor(desc);
    EXPECT_NE(linear, gamma);
    EXPECT_NE(linear->GetDesc().flags & RenderTextureDesc::kFlagSRGB, 0u);
    // The default HDR format never converts.
    RenderTextureDesc hdr = desc;
    hdr.colorFormat = 9;
    RenderTexture* hdrTexture = pool().GetTemporaryFromDescriptor(hdr);
    EXPECT_EQ(hdrTexture->GetDesc().flags & RenderTextureDesc::kFlagSRGB, 0u);
    // The descriptor keeps 9 as requested; it is not replaced by the 2 that the device gives as
    // its default HDR format.
    EXPECT_EQ(hdrTexture->GetDesc().colorFormat, 9);
}

TEST_F(TemporaryPoolTest, ReuseIsOldestFirstAndResetsSampling)
{
    RenderTexture* a = Get(64, 64);
    RenderTexture* b = Get(64, 64);
    // b is released before a although it was made later, which separates release order from
    // creation order.
    pool().Release(b);
    pool().Release(a);
    ASSERT_EQ(pool().GetFreeCount(), 2u);
    EXPECT_EQ(pool().GetFreeList().front().instanceID, b->GetInstanceID());
    // Changed while b lies in the free list, to show that handing it out again restores the
    // default filter.
    b->SetFilterMode(0);
    EXPECT_EQ(Get(64, 64), b);
    EXPECT_EQ(b->GetSettings().m_FilterMode, GLTextureSettings().m_FilterMode);
    EXPECT_EQ(b->GetSettings().m_WrapU, 1);
    EXPECT_EQ(b->GetSettings().m_Aniso, 0);
    EXPECT_EQ(pool().GetFreeCount(), 1u);
    // A free texture destroyed elsewhere never matches and goes at the next clean-up.
    DestroyObjectImmediate(a, false);
    RenderTexture* fresh = Get(64, 64);
    EXPECT_NE(fresh, nullptr);
    // The entry of the destroyed texture is still listed: the request passed over it without
    // removing it.
    EXPECT_EQ(pool().GetFreeCount(), 1u);
    pool().ReleaseUnused(0);
    EXPECT_EQ(pool().GetFreeCount(), 0u);
}

TEST_F(TemporaryPoolTest, ReleasedTexturesAgeOut)
{
    RenderTexture* rt = Get(64, 64);
    const int id = rt->GetInstanceID();
    pool().Release(rt);
    // With an age limit of 15 the texture outlives fifteen clean-ups and goes at the sixteenth.
    for (int tick = 1; tick <= 15; ++tick)
    {
        pool().ReleaseUnused(15);
        ASSERT_TRUE(Exists(id)) << tick;
    }
    pool().ReleaseUnused(15);
    EXPECT_FALSE(Exists(id));
    EXPECT_EQ(pool().GetFreeCount(), 0u);

    // A scene load (age 0) destroys every free one at once; ones in use stay.
    RenderTexture* freeOne = Get(32, 32);
    RenderTexture* usedOne = Get(32, 32);
    const int freeID = freeOne->GetInstanceID();
    pool().Release(freeOne);
    pool().ReleaseUnused(0);
    EXPECT_FALSE(Exists(freeID));
    EXPECT_TRUE(Exists(usedOne->GetInstanceID()));

    // A release tick ahead of the clock (a wrapped counter) counts as old.
    RenderTexture* wrapped = Get(16, 16);
    const int wrappedID = wrapped->GetInstanceID();
    pool().SetCleanupTick(10);
    pool().Release(wrapped);
    // Released at tick 10 with the clock now near -5, the texture has an age of about -15.
    // Compared plainly with the limit it would look new and be kept.
    pool().SetCleanupTick(-5);
    pool().ReleaseUnused(15);
    EXPECT_FALSE(Exists(wrappedID));
}

TEST_F(TemporaryPoolTest, ReleasingTwiceOrAStrangerIsReported)
{
    RenderTexture* rt = Get(64, 64);
    GfxLogCapture log;
    pool().Release(rt);
    pool().Release(nullptr);
    // The first release and the release of null are both silent.
    EXPECT_TRUE(log.Messages().empty());
    pool().Release(rt);
    EXPECT_TRUE(log.Contains("Attempting to release RenderTexture that were not gotten as a temp buffer"));
    // Still one entry. If the second release had listed the texture again, two later requests
    // could be given the same one.
    EXPECT_EQ(pool().GetFreeCount(), 1u);

    RenderTexture* stranger = Produce<RenderTexture>();
    log.Clear();
    pool().Release(stranger);
    EXPECT_TRUE(log.Contains("Attempting to release RenderTexture that were not gotten as a temp buffer"));
    EXPECT_EQ(pool().GetFreeCount(), 1u);
    // The pool did not take the stranger over, so the test destroys it itself.
    DestroyObjectImmediate(stranger, false);
}

TEST_F(TemporaryPoolTest, DeferredCreationAndDestroyAll)
{
    // With this flag the pool hands the texture out before it is created on the device.
    RenderTexture* deferred = Get(64, 64, TemporaryRenderTexturePool::kRequestDeferredCreation);
    EXPECT_FALSE(deferred->IsCreated());
    RenderTexture* used = Get(64, 64);
    RenderTexture* released = Get(32, 32);
    pool().Release(released);
    const int ids[] = {deferred->GetInstanceID(), used->GetInstanceID(), released->GetInstanceID()};
    // Covers all three states: in use but not created, in use and created, and free. Textures in
    // use are destroyed too, so pointers to them must not be used afterwards.
    pool().DestroyAll();
    for (int id : ids)
        EXPECT_FALSE(Exists(id));
    EXPECT_EQ(pool().GetInUseCount(), 0u);
    EXPECT_EQ(pool().GetFreeCount(), 0u);
    TemporaryRenderTexturePool::Destroy();
    EXPECT_EQ(TryGetTemporaryRenderTexturePool(), nullptr);
    // TearDown calls pool() again, so there has to be a pool when the test ends.
    TemporaryRenderTexturePool::Create();
}

TEST_F(TemporaryPoolTest, StereoPairs)
{
    GfxLogCapture log;
    RenderTextureDesc desc;
    desc.width = desc.height = 32;
    {
        StereoRenderTexture pair;
        EXPECT_TRUE(pair.IsNull());
        pair.Allocate(desc);
        EXPECT_FALSE(pair.IsNull());
        // Without stereo usage both eyes are one texture, and the pool counts it once.
        EXPECT_EQ(pair.GetEye(1), pair.GetEye(0));
        EXPECT_EQ(pool().GetInUseCount(), 1u);
        // A second Allocate is reported and takes nothing more from the pool, so the count stays
        // at 1.
        pair.Allocate(desc);
        EXPECT_TRUE(log.Contains("StereoRenderTexture already allocated."));
        EXPECT_EQ(pool().GetInUseCount(), 1u);
        pair.Release();
        EXPECT_TRUE(pair.IsNull());
        EXPECT_EQ(pool().GetInUseCount(), 0u);
        log.Clear();
        pair.Release();
        EXPECT_TRUE(log.Contains("Can't release a temp StereoRenderTexture that is not allocated."));

        // With stereo usage 1 the eyes get separate textures. The pair is left allocated on
        // purpose, so that the end of the block has something to release.
        desc.stereoUsage = 1;
        pair.Allocate(desc);
        EXPECT_NE(pair.GetEye(1), pair.GetEye(0));
        EXPECT_EQ(pool().GetInUseCount(), 2u);
    }
    // The destructor gave both eyes back.
    EXPECT_EQ(pool().GetInUseCount(), 0u);
    // The shared texture from the first half plus the two eyes. The stereo request did not take
    // the free one although the size is the same, or there would be two here.
    EXPECT_EQ(pool().GetFreeCount(), 3u);
}
