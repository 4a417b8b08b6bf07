// Proxy volumes: the automatic and custom grid sizes, when a volume refreshes, the cell centres (widened to
// meet the box faces) lit from the probes, the packed texel layout and the render-data records.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "Runtime/Graphics/Lighting/Probes/LightProbeContext.h"
#include "Runtime/Graphics/Lighting/Probes/LightProbeProxyVolumeManager.h"
#include "Runtime/Graphics/Lighting/Probes/TestSupport/LightProbeCellBuilder.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

namespace
{
bool AlwaysSupported(bool& packing)
{
    packing = true;
    return true;
}

class LightProbeProxyVolumeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Refreshed volumes keep their coefficients in textures of their own.
        m_Scope = new ObjectRegistryTestScope();
        RegisterEditorExtensionClass();
        RegisterNamedObjectClass();
        RegisterTextureClass();
        RegisterTexture3DClass();
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        m_PreviousHooks = GetLightProbeProxyVolumeHooks();
        GetLightProbeProxyVolumeHooks().isSupported = &AlwaysSupported;
        InitializeLightProbeProxyVolumeManager();
        BuildLightProbeGrid(m_Data, 3, 1.0f);
        for (size_t i = 0; i < m_Data.m_Positions.size(); ++i)
        {
            SphericalHarmonicsL2 sh;
            for (int k = 0; k < SphericalHarmonicsL2::kFloatCount; ++k)
                sh.sh[k] = float(i) * 10.0f + float(k);
            m_Coefficients.push_back(sh);
            LightProbeOcclusion record;
            record.m_Occlusion[0] = 0.5f;
            record.m_OcclusionMaskChannel[0] = 2;
            m_Occlusion.push_back(record);
        }
        m_Context.cells = GetLightProbeCells(m_Data);
        m_Context.coefficients = m_Coefficients.data();
        m_Context.occlusion = m_Occlusion.data();
    }
    void TearDown() override
    {
        CleanupLightProbeProxyVolumeManager();
        GetLightProbeProxyVolumeHooks() = m_PreviousHooks;
        delete m_Scope;
    }

    // A custom box from (0, 0, 0) to (2, 2, 2) cut into 3 x 3 x 3: with the centres widened to the faces
    // they sit on the probes of the grid.
    static void CustomOverGrid(LightProbeProxyVolume& volume)
    {
        volume.boundingBoxMode = kProxyVolumeBoundsCustom;
        volume.boxSize = Vector3f(2, 2, 2);
        volume.boxOrigin = Vector3f(1, 1, 1);
        volume.resolutionMode = 1;
        for (int32_t& axis : volume.customResolution)
            axis = 3;
    }

    ObjectRegistryTestScope* m_Scope = nullptr;
    LightProbeProxyVolumeHooks m_PreviousHooks;
    LightProbeData m_Data;
    dynamic_array<SphericalHarmonicsL2> m_Coefficients{kMemTempAlloc};
    dynamic_array<LightProbeOcclusion> m_Occlusion{kMemTempAlloc};
    LightProbeContext m_Context;
};
} // namespace

TEST_F(LightProbeProxyVolumeTest, AutomaticAndCustomResolutions)
{
    const struct
    {
        float size, density;
        int32_t axis;
    } automatic[] = {
        {10.0f, 0.3f, 4},   // n 3, u 4: 3 - 2 is not below 4 - 3
        {10.0f, 0.25f, 4},  // n 3 as well
        {5.0f, 1.0f, 4},    // n 5, u 8: 5 - 4 below 8 - 5
        {100.0f, 1.0f, 32}, // 128, capped
        {10.0f, 5.0f, 8},   // density clamped to 1: n 10, u 16
        {1000.0f, 0.0f, 8}, // density clamped to 0.01: n 10
        {0.4f, 1.0f, 1},    // n 0
        {1.6f, 1.0f, 2},    {-3.0f, 1.0f, 1}, {1e30f, 1.0f, 32},
    };
    for (const auto& c : automatic)
    {
        SCOPED_TRACE(testing::Message() << c.size << " at " << c.density);
        EXPECT_EQ(c.axis, CalculateProxyVolumeAxisResolution(c.size, c.density));
    }
    // Custom values compare unsigned: a negative one is above 32.
    const int32_t custom[][2] = {{0, 1}, {1, 1}, {2, 2}, {17, 17}, {32, 32}, {33, 32}, {-1, 32}, {INT_MIN, 32}};
    for (const auto& c : custom)
        EXPECT_EQ(c[1], ClampProxyVolumeAxisResolution(c[0])) << c[0];
}

TEST_F(LightProbeProxyVolumeTest, PackingOrdersTheLinearTermsAndTheConstantOne)
{
    float sh[27];
    for (int i = 0; i < 27; ++i)
        sh[i] = float(i);
    const float occlusion[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    Vector4f texels[4];
    PackProxyVolumeCell(sh, occlusion, true, texels);
    // Channel g: c0 .. c8 are 9 .. 17; (L1 x, L1 y, L1 z, L0 - c6) = (c3, c1, c2, c0 - c6).
    EXPECT_EQ(Vector4f(12, 10, 11, 9 - 15), texels[1]);
    EXPECT_EQ(Vector4f(3, 1, 2, 0 - 6), texels[0]);
    EXPECT_EQ(Vector4f(0.1f, 0.2f, 0.3f, 0.4f), texels[3]);
    PackProxyVolumeCell(sh, occlusion, false, texels);
    EXPECT_EQ(Vector4f(18 - 24, 21, 19, 20), texels[2]);
    EXPECT_EQ(Vector4f(0.4f, 0.1f, 0.2f, 0.3f), texels[3]);
}

// Cell (x, y, z) writes texel (x + k * 3, y, z) of a 12 x 3 x 3 grid for k = r, g, b, occlusion.
TEST_F(LightProbeProxyVolumeTest, CellCentresAreLitFromTheProbesIntoFourTexelsEach)
{
    LightProbeProxyVolumeManager& manager = *GetLightProbeProxyVolumeManager();
    LightProbeProxyVolume volume;
    CustomOverGrid(volume);
    manager.AddVolume(volume);
    manager.Update(m_Context, true);
    ASSERT_EQ(size_t(12 * 3 * 3), volume.coefficients.size());
    for (int z = 0; z < 3; ++z)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
            {
                SCOPED_TRACE(testing::Message() << x << " " << y << " " << z);
                const size_t probe = size_t(x + 3 * (y + 3 * z));
                const float occlusion[4] = {1.0f, 1.0f, 0.5f, 1.0f};
                Vector4f expected[4];
                PackProxyVolumeCell(m_Coefficients[probe].sh, occlusion, true, expected);
                for (int k = 0; k < 4; ++k)
                    EXPECT_EQ(expected[k], volume.coefficients[size_t((z * 3 + y) * 12 + x + k * 3)]);
            }
    ASSERT_EQ(1u, manager.GetRenderData().size());
    const LightProbeProxyVolumeRenderData& data = manager.GetRenderData()[0];
    EXPECT_TRUE(data.filled);
    EXPECT_TRUE(data.worldSpace);
    EXPECT_EQ(Vector3f(1.5f, 1.5f, 1.5f), data.samplingBox.m_Extent);
    EXPECT_EQ(Vector3f(-1, -1, -1), data.worldToVolume.MultiplyPoint3(Vector3f::zero));
}

// A refresh with render data supported keeps the coefficients in two Texture3Ds "LPPV_SHCoefficients"
// (hide flags 61, 4x by y by z, format 6, no mipmaps, filter and wrap mode 1), made when missing and
// made again when the grid changes; each refresh fills the one that is not current, which becomes current.
TEST_F(LightProbeProxyVolumeTest, RefreshesFillTwoCoefficientTexturesInTurn)
{
    LightProbeProxyVolumeManager& manager = *GetLightProbeProxyVolumeManager();
    LightProbeProxyVolume volume;
    CustomOverGrid(volume);
    volume.refreshMode = kProxyVolumeRefreshEveryFrame;
    manager.AddVolume(volume);
    manager.Update(m_Context, true);
    Texture3D* first[2] = {volume.textures[0], volume.textures[1]};
    for (Texture3D* texture : first)
    {
        ASSERT_NE(texture, nullptr);
        EXPECT_STREQ(texture->GetName(), "LPPV_SHCoefficients");
        EXPECT_EQ(texture->GetHideFlags(), 61u);
        EXPECT_EQ(texture->GetDataWidth(), 12);
        EXPECT_EQ(texture->GetDataHeight(), 3);
        EXPECT_EQ(texture->GetDepth(), 3);
        EXPECT_EQ(texture->GetTextureFormat(), 6);
        EXPECT_EQ(texture->GetMipmapCount(), 1);
        EXPECT_EQ(texture->GetSettings().m_FilterMode, 1);
        EXPECT_EQ(texture->GetSettings().m_WrapU, 1);
        EXPECT_EQ(texture->GetSettings().m_WrapV, 1);
        EXPECT_EQ(texture->GetSettings().m_WrapW, 1);
    }
    // The first refresh filled texture 1 (0 was current), the next one fills 0 again.
    EXPECT_EQ(volume.currentTexture, 1);
    const Texture3D& filled = *first[1];
    ASSERT_EQ(filled.GetDataSize(), volume.coefficients.size() * sizeof(Vector4f));
    EXPECT_EQ(memcmp(filled.GetData(), volume.coefficients.data(), size_t(filled.GetDataSize())), 0);
    manager.Update(m_Context, true);
    EXPECT_EQ(volume.currentTexture, 0);
    EXPECT_EQ(static_cast<Texture3D*>(volume.textures[0]), first[0]) << "the same size is kept";

    // Another grid: both are made anew at its size.
    for (int32_t& axis : volume.customResolution)
        axis = 2;
    manager.Update(m_Context, true);
    for (int i = 0; i < 2; ++i)
    {
        Texture3D* texture = volume.textures[i];
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetDataWidth(), 8);
        EXPECT_EQ(texture->GetDepth(), 2);
    }
    manager.RemoveVolume(volume);
}

// An automatic volume refreshes when its box, its grid or the probes change; an every-frame one always;
// one on request only when marked.
TEST_F(LightProbeProxyVolumeTest, AutomaticVolumesRefreshOnlyOnChange)
{
    LightProbeProxyVolumeManager& manager = *GetLightProbeProxyVolumeManager();
    LightProbeProxyVolume automatic, everyFrame, onRequest;
    CustomOverGrid(automatic);
    CustomOverGrid(everyFrame);
    CustomOverGrid(onRequest);
    everyFrame.refreshMode = kProxyVolumeRefreshEveryFrame;
    onRequest.refreshMode = 2;
    for (LightProbeProxyVolume* v : {&automatic, &everyFrame, &onRequest})
        manager.AddVolume(*v);
    manager.Update(m_Context, true);
    EXPECT_EQ(2, onRequest.index);
    const Vector4f kMark(-7, -7, -7, -7);
    auto mark = [&]
    {
        for (LightProbeProxyVolume* v : {&automatic, &everyFrame, &onRequest})
            v->coefficients[0] = kMark;
    };
    auto refreshed = [&](const LightProbeProxyVolume& v) { return !(v.coefficients[0] == kMark); };

    mark();
    manager.Update(m_Context, true);
    EXPECT_FALSE(refreshed(automatic));
    EXPECT_TRUE(refreshed(everyFrame));
    EXPECT_FALSE(refreshed(onRequest));

    mark();
    GetGlobalCallbackRegistry().lightProbesChanged.Invoke();
    manager.Update(m_Context, true);
    EXPECT_TRUE(refreshed(automatic));
    EXPECT_FALSE(refreshed(onRequest));

    mark();
    automatic.boxOrigin = Vector3f(1, 1, 1.25f); // the world box moves
    onRequest.dirty = 1;
    manager.Update(m_Context, true);
    EXPECT_TRUE(refreshed(automatic));
    EXPECT_TRUE(refreshed(onRequest));

    mark();
    automatic.customResolution[2] = 2; // the grid changes
    manager.Update(m_Context, true);
    EXPECT_TRUE(refreshed(automatic));
    EXPECT_EQ(2, automatic.resolution[2]);
}

// Without support nothing is filled, and a volume never filled publishes the default record.
TEST_F(LightProbeProxyVolumeTest, UnsupportedVolumesPublishTheDefaultRecord)
{
    LightProbeProxyVolumeManager& manager = *GetLightProbeProxyVolumeManager();
    manager.Update(m_Context, true); // no volumes: nothing at all
    EXPECT_TRUE(manager.GetRenderData().empty());

    LightProbeProxyVolume volume;
    manager.AddVolume(volume);
    manager.Update(m_Context, false); // no light probes
    EXPECT_FALSE(manager.IsRenderDataSupported());
    EXPECT_TRUE(volume.coefficients.empty());
    ASSERT_EQ(1u, manager.GetRenderData().size());
    const LightProbeProxyVolumeRenderData& data = manager.GetRenderData()[0];
    EXPECT_FALSE(data.filled);
    EXPECT_TRUE(data.worldSpace);
    EXPECT_TRUE(std::isinf(data.samplingBox.m_Extent.x));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Matrix4x4f::identity.m_Data[i], data.worldToVolume.m_Data[i]);
    // The automatic local box without renderers: a unit box, 1 x 1 x 1 at density 1.
    EXPECT_EQ(1, volume.resolution[0]);
    manager.RemoveVolume(volume);
    EXPECT_EQ(0, manager.GetVolumeCount());
}
