// The GI debug visualisation: stepping through the scene mapping's renderers, the hash that says when
// its texture must be rebuilt (after an albedo send for albedo and emission, not otherwise), the
// textures a system gives, and nothing drawn or built while not playing.
#include <gtest/gtest.h>

#include "Runtime/GI/Debug/GIVisualisation.h"
#include "Runtime/GI/Enlighten/Tests/GIAlbedoTestSupport.h"

namespace
{
using GIVisualisationTest = GIPatternMetaPassTest;

TEST_F(GIVisualisationTest, StepWrapsThroughTheMappingsRenderers)
{
    GIVisualisation view;
    EnlightenSceneMapping empty;
    view.Step(1, &empty);
    view.Step(1, nullptr);
    EXPECT_EQ(view.currentIndex, 0);
    EXPECT_EQ(view.renderer, 0) << "no entries: nothing changes";

    struct Row
    {
        int32_t offset;
        int32_t index;
    };
    const Row rows[] = {{1, 1}, {1, 0}, {-1, 1}, {5, 0}, {-3, 1}, {0, 1}};
    for (const Row& row : rows)
    {
        view.Step(row.offset, &m_Mapping);
        EXPECT_EQ(view.currentIndex, row.index) << row.offset;
        EXPECT_EQ(view.renderer, row.index == 0 ? m_First->GetInstanceID() : m_Second->GetInstanceID());
        EXPECT_EQ(view.systemGuid.A, 0x101u);
    }
}

TEST_F(GIVisualisationTest, TheHashFollowsTheVersionOfWhatIsShown)
{
    m_Manager->SyncSceneGI(1, false, m_Folder, false);
    const Geo::GeoGuid system{0x101, 0};
    EXPECT_NE(m_Manager->GetVisualisationHash(system, 1), m_Manager->GetVisualisationHash(system, 3));
    EXPECT_NE(m_Manager->GetVisualisationHash(system, 1), m_Manager->GetVisualisationHash(Geo::GeoGuid{0x102, 0}, 1))
        << "seeded with the GUID";
    KitLog();
    m_Manager->Update(); // re-rendered, sent, the atlases uploaded
    KitLog();
    const int32_t outputVersion = m_Manager->GetOutputVersion();
    const Hash128 albedo = m_Manager->GetVisualisationHash(system, 1);
    const Hash128 emission = m_Manager->GetVisualisationHash(system, 2);
    const Hash128 irradiance = m_Manager->GetVisualisationHash(system, 3);
    // An emission colour sent again moves the albedo version on, and nothing else.
    ASSERT_TRUE(m_Manager->UpdateMaterialEmission(m_Second, ColorRGBA(1, 0, 0, 1)));
    m_Manager->Update();
    ASSERT_EQ(m_Manager->GetOutputVersion(), outputVersion);
    EXPECT_NE(m_Manager->GetVisualisationHash(system, 1), albedo);
    EXPECT_NE(m_Manager->GetVisualisationHash(system, 2), emission);
    EXPECT_EQ(m_Manager->GetVisualisationHash(system, 3), irradiance);
}

TEST_F(GIVisualisationTest, SystemTexturesOfTheViewTypes)
{
    m_Manager->SyncSceneGI(1, false, m_Folder, false);
    ASSERT_TRUE(m_Manager->ProcessPendingRerenders(8));
    const Geo::GeoGuid system{0x101, 0};
    Texture2D* albedo = m_Manager->BuildVisualisationTexture(system, 1);
    ASSERT_NE(albedo, nullptr);
    EXPECT_EQ(albedo->GetDataWidth(), 4);
    EXPECT_EQ(albedo->GetDataHeight(), 4);
    // The pattern's first texel: bytes 0, 1, 2, 3.
    ColorRGBA first;
    ASSERT_TRUE(albedo->GetPixels(0, 0, 1, 1, 0, &first, 0));
    EXPECT_NEAR(first.g, 1.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(first.a, 3.0f / 255.0f, 1e-6f);
    DestroyObjectImmediate(albedo, true);
    Texture2D* emission = m_Manager->BuildVisualisationTexture(system, 2);
    ASSERT_NE(emission, nullptr);
    DestroyObjectImmediate(emission, true);
    for (int32_t type : {0, 5, 7, 12})
        EXPECT_EQ(m_Manager->BuildVisualisationTexture(system, type), nullptr) << type;
    EXPECT_EQ(m_Manager->BuildVisualisationTexture(Geo::GeoGuid{0x999, 0}, 1), nullptr) << "unknown system";
}

TEST_F(GIVisualisationTest, NothingWhileNotPlayingOrWithoutAManager)
{
    m_Manager->SyncSceneGI(1, false, m_Folder, false);
    ASSERT_TRUE(m_Manager->ProcessPendingRerenders(8));
    GIVisualisation view;
    view.viewType = 1;
    view.cycleSwitch = 1;
    view.Draw(m_Manager, &m_Mapping, false, 100.0);
    view.Draw(nullptr, &m_Mapping, true, 100.0);
    EXPECT_EQ(view.texture, nullptr);
    EXPECT_EQ(view.currentIndex, 0);
    EXPECT_EQ(view.nextStepTime, 0.0);

    // Playing: the cycle steps to the next renderer and the texture is built for it (a texture, not a
    // renderer, stands in here, so nothing is drawn).
    view.Draw(m_Manager, &m_Mapping, true, 100.0);
    EXPECT_EQ(view.currentIndex, 1);
    EXPECT_EQ(view.nextStepTime, 102.0);
    view.RefreshTexture(*m_Manager);
    ASSERT_NE(view.texture, nullptr);
    Texture2D* built = view.texture;
    view.RefreshTexture(*m_Manager);
    EXPECT_EQ(view.texture, built) << "unchanged hash: kept";
    view.ReleaseTexture();
}

TEST(GIVisualisationObject, CreatedOnceAndFreed)
{
    EXPECT_FALSE(GIVisualisation::Exists());
    GIVisualisation::Create();
    GIVisualisation* first = GIVisualisation::Get();
    GIVisualisation::Create();
    EXPECT_EQ(GIVisualisation::Get(), first);
    EXPECT_EQ(first->viewType, 3);
    EXPECT_EQ(first->interval, 2.0f);
    GIVisualisation::Destroy();
    EXPECT_FALSE(GIVisualisation::Exists());
}
} // namespace
