// The realtime GI manager's albedo and emission over the recording kit: a system's re-render through
// the meta pass (the renderers of the scene mapping, twice the output size, into the kit's buffers),
// black emission with realtime lightmaps off, a failed re-render dropping its request, and the fast
// path of an animated emission colour.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorUtility.h"
#include "Runtime/GI/Enlighten/Tests/GIAlbedoTestSupport.h"

namespace
{
using GIAlbedoUpdatesTest = GIPatternMetaPassTest;

TEST_F(GIAlbedoUpdatesTest, ARerenderFillsTheBuffersAndIsSent)
{
    m_Manager->SyncSceneGI(1, false, m_Folder, false);
    EXPECT_EQ(m_Manager->GetPendingRerender().size(), 1u) << "an added system waits for its re-render";
    KitLog(); // the frame step waits for an idle kit worker
    m_Manager->Update();
    ASSERT_EQ(s_Calls.size(), 2u);
    EXPECT_EQ(s_Calls[0].width, 8) << "twice the output";
    EXPECT_EQ(s_Calls[0].height, 8);
    EXPECT_EQ(s_Calls[0].flags, uint32_t(kGIMetaAlbedo));
    EXPECT_EQ(s_Calls[1].flags, uint32_t(kGIMetaEmission));
    ASSERT_EQ(s_Calls[0].renderers.size(), 2u);
    EXPECT_EQ(s_Calls[0].renderers[1].instanceID, m_Second->GetInstanceID());
    EXPECT_FLOAT_EQ(s_Calls[0].renderers[1].realtimeLightmapST.z, 0.5f);

    // The output (4 x 4) went into the texture data and on into the kit's buffers, after their header.
    std::vector<uint8_t> pattern(64);
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = uint8_t(i);
    EXPECT_EQ(Bytes(Data().albedoTextureData, 64), pattern);
    EXPECT_EQ(Bytes(static_cast<uint8_t*>(Data().albedoBuffer) + 16, 64), pattern);
    uint16_t firstEmission = 0;
    memcpy(&firstEmission, static_cast<uint8_t*>(Data().emissiveBuffer) + 16, 2);
    EXPECT_EQ(firstEmission, 0x3C00);
    EXPECT_EQ(Count("SetAlbedoData 00000000000001010000000000000000 flags=1"), 1);
    EXPECT_TRUE(m_Manager->GetPendingRerender().empty());
    EXPECT_TRUE(m_Manager->GetPendingAlbedo().empty());
}

TEST_F(GIAlbedoUpdatesTest, RealtimeLightmapsOffRenderBlackEmission)
{
    m_Manager->SyncSceneGI(1, false, m_Folder, false);
    m_Inputs.enableRealtimeLightmaps = false;
    Refresh();
    EXPECT_TRUE(m_Manager->ProcessPendingRerenders(8));
    ASSERT_EQ(s_Calls.size(), 1u) << "albedo only";
    EXPECT_EQ(Bytes(Data().emissiveTextureData, 128), std::vector<uint8_t>(128, 0));
    EXPECT_EQ(m_Manager->GetPendingAlbedo().size(), 1u);
}

TEST_F(GIAlbedoUpdatesTest, AFailedRerenderDropsTheRequest)
{
    m_Manager->SyncSceneGI(1, false, m_Folder, false);
    s_Fail = true;
    EXPECT_TRUE(m_Manager->ProcessPendingRerenders(8));
    EXPECT_TRUE(m_Manager->GetPendingRerender().empty());
    EXPECT_TRUE(m_Manager->GetPendingAlbedo().empty());
    // Queued again on request: the renderer's system, by the scene mapping.
    EXPECT_TRUE(m_Manager->QueueRendererAlbedoUpdate(m_First->GetInstanceID()));
    EXPECT_FALSE(m_Manager->QueueRendererAlbedoUpdate(-12345));
    EXPECT_EQ(m_Manager->GetPendingRerender().size(), 1u);
    s_Fail = false;
    EXPECT_TRUE(m_Manager->ProcessPendingRerenders(8));
    EXPECT_EQ(m_Manager->GetPendingAlbedo().size(), 1u);
}

TEST_F(GIAlbedoUpdatesTest, AnimatedEmissionColourTakesTheFastPath)
{
    m_Manager->SyncSceneGI(1, false, m_Folder, false);
    ASSERT_TRUE(m_Manager->ProcessPendingRerenders(8));
    KitLog();
    m_Manager->Update();
    ASSERT_TRUE(m_Manager->GetPendingAlbedo().empty());
    GILogCapture log;
    EXPECT_FALSE(m_Manager->UpdateMaterialEmission(nullptr, ColorRGBA(1, 1, 1, 1)));
    EXPECT_FALSE(m_Manager->UpdateMaterialEmission(Produce<Texture2D>(), ColorRGBA(1, 1, 1, 1))) << "not mapped";
    EXPECT_TRUE(log.Errors().empty());

    s_Calls.clear();
    ASSERT_TRUE(m_Manager->UpdateMaterialEmission(m_Second, ColorRGBA(0.5f, 1.0f, 2.0f, 0.25f)));
    EXPECT_TRUE(s_Calls.empty()) << "no re-render";
    // The kit keeps the colour made linear: 0.5 by the sRGB curve, 1 stays 1, 2 by the 2.2 power.
    float kept[4];
    memcpy(kept, Data().dynamicMaterialWorkspace, sizeof(kept));
    EXPECT_FLOAT_EQ(kept[0], GammaToLinearSpaceForDecode(0.5f));
    EXPECT_FLOAT_EQ(kept[1], 1.0f);
    EXPECT_FLOAT_EQ(kept[2], std::pow(2.0f, 2.2f));
    ASSERT_EQ(m_Manager->GetPendingAlbedo().size(), 1u);
    EXPECT_EQ(m_Manager->GetPendingAlbedo().begin()->A, 0x101u);
}
} // namespace
