// The realtime GI manager over the recording kit: worker threads, scene GI loading and unloading,
// atlas sharing and release, output upload, and the albedo queue.
#include <pthread.h>

#include "Runtime/GI/Enlighten/AtlasTextures.h"
#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"
#include "Runtime/Graphics/Lighting/Lights/LightFalloffTable.h"
#include "Runtime/GI/Enlighten/Tests/GIManagerTestSupport.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"
#include "StandIns/GIKit/GeoBlocks.h"

TEST(GIWorkerThreads, CountFollowsTheTiersCpuUsage)
{
    // Usage is limited to 0 to 100 percent, the product is rounded down, and the result is at
    // least one. Three processors at 50 percent give 1.5 and so 1, four at 60 give 2.4 and so 2,
    // while 150 percent of six stays 6 and minus 20 still gives 1.
    struct Case
    {
        int32_t processors, usage, expected;
    } cases[] = {{6, 0, 1}, {1, 100, 1}, {6, 100, 6}, {6, 150, 6}, {6, -20, 1}, {8, 50, 4}, {3, 50, 1}, {4, 60, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(EnlightenRuntimeManager::GetWorkerThreadCount(c.processors, c.usage), c.expected)
            << c.processors << " processors at " << c.usage << "%";
}

TEST(GIWorkerThreads, RunTasksRunsEveryTaskOnItsWorkerAndWaits)
{
    for (int32_t threads : {1, 3})
    {
        HLRTThreadGroup* group = HLRTThreadGroup::Create(threads);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetNumThreads(), threads);
        group->StartThreads();
        // The same group runs three rounds, so its threads have to go back to waiting after a
        // round and not end with it.
        for (int round = 0; round < 3; ++round)
        {
            Enlighten::TaskWorker worker;
            std::vector<Enlighten::ThreadTask> tasks(static_cast<size_t>(threads));
            for (int32_t i = 0; i < threads; ++i)
                tasks[size_t(i)] = Enlighten::ThreadTask{&worker, nullptr, i};
            group->RunTasks(tasks.data());
            // The counter is read straight after RunTasks with no other wait, so it matches only
            // if the call returns after the last task is done. The worker object and the tasks are
            // locals of the round and rely on that too.
            EXPECT_EQ(worker.steps.load(), threads);
            // No task may run on the calling thread, not even when the group has a single thread.
            for (int32_t i = 0; i < threads; ++i)
                EXPECT_FALSE(pthread_equal(worker.threads[i], pthread_self())) << i;
        }
        // The threads are stopped before the group that owns them is released.
        group->StopThreads();
        group->Release();
    }
}

TEST_F(GIManagerTest, SceneLoadsThroughTheKitAndUnloadsWithTheScene)
{
    // Systems 1 and 2 share atlas 0 at different offsets and system 3 has atlas 1 to itself. That
    // gives the two atlases counted below, and the same texture for 1 and 2 but another for 3.
    AddSystem(1, 0x101, 0, 0, 0);
    AddSystem(2, 0x102, 0, 8, 0);
    AddSystem(3, 0x103, 1, 0, 0);
    AddProbeSet(0x50, 0x150, 3);
    Refresh();
    GILogCapture log;
    m_Manager->SyncSceneGI(1, false, m_Folder, false);
    // The message is evaluated only when the check fails, so indexing the first error is not
    // reached with an empty list.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
    ASSERT_NE(m_Manager->GetUpdateManager(), nullptr);
    // Called for its wait: registration is carried out by the kit's worker, so the counts below
    // would otherwise depend on timing.
    KitLog();
    EXPECT_FALSE(m_Manager->GetUpdateManager()->IsWorkerBusy());
    EXPECT_EQ(m_Manager->GetSystemCount(), 3u);
    EXPECT_EQ(m_Manager->GetUpdateManager()->GetRegisteredSystemCount(), 3u);
    EXPECT_EQ(m_Manager->GetUpdateManager()->GetRegisteredProbeSetCount(), 1u);
    // One coefficient entry for each probe: the only set has three.
    EXPECT_EQ(m_Manager->GetRealtimeCoefficients().size(), 3u);
    EXPECT_EQ(m_Manager->GetAtlasCount(), 2u);
    EXPECT_TRUE(m_Manager->IsSystemRegistered(Hash128(2, 0)));
    Texture2D* irradiance = m_Manager->GetSystemOutputTexture(Hash128(1, 0), 0);
    ASSERT_NE(irradiance, nullptr);
    EXPECT_EQ(irradiance, m_Manager->GetSystemOutputTexture(Hash128(2, 0), 0));
    EXPECT_NE(irradiance, m_Manager->GetSystemOutputTexture(Hash128(3, 0), 0));
    EXPECT_EQ(irradiance->GetDataWidth(), 16);

    // The scene goes: the lightmap settings call the sync with the mapping cut back.
    ClearScene();
    Refresh();
    // An empty folder is enough here, as nothing remains in the mapping to be loaded. The sync
    // only takes away what the manager still has.
    m_Manager->SyncSceneGI(1, false, core::string(), true);
    KitLog();
    EXPECT_EQ(m_Manager->GetSystemCount(), 0u);
    EXPECT_EQ(m_Manager->GetProbeSetCount(), 0u);
    EXPECT_EQ(m_Manager->GetUpdateManager()->GetRegisteredSystemCount(), 0u);
    EXPECT_EQ(m_Manager->GetUpdateManager()->GetRegisteredProbeSetCount(), 0u);
    EXPECT_TRUE(m_Manager->GetDataStore().GetSystemData().empty());
    EXPECT_TRUE(m_Manager->GetDataStore().GetProbeSetData().empty());
    EXPECT_FALSE(m_Manager->IsSystemRegistered(Hash128(2, 0)));
    // The atlases go at the end of the next frame.
    EXPECT_EQ(m_Manager->GetAtlasCount(), 2u);
    // A frame has to pass before the atlas count drops, so the systems are gone one step earlier
    // than the textures they wrote to.
    m_Manager->Update();
    EXPECT_EQ(m_Manager->GetAtlasCount(), 0u);
    EXPECT_TRUE(log.Errors().empty());
}

namespace
{
// A frame step skips the kit while its worker is busy, so every frame here starts from a flushed kit:
// what the run does then depends on nothing but its inputs.
std::vector<std::string> RunScene(EnlightenRuntimeManager& manager, const core::string& folder)
{
    manager.SyncSceneGI(1, false, folder, false);
    // Without this wait the Update that follows could find the worker busy and skip the kit, and
    // the two logs would differ by chance.
    manager.GetUpdateManager()->FlushAndWait();
    manager.Update();
    manager.GetUpdateManager()->FlushAndWait();
    // The output is placed for guid 0x101 directly, with no solve, so the next Update has a known
    // result to upload.
    manager.GetUpdateManager()->CommitTestOutput(Geo::GeoGuid{0x101, 0}, 0x11223344u);
    manager.GetUpdateManager()->FlushAndWait();
    manager.Update();
    manager.GetUpdateManager()->FlushAndWait();
    return manager.GetUpdateManager()->GetLog();
}
} // namespace

TEST_F(GIManagerTest, TheSameRunTwiceLogsTheSame)
{
    // RunScene commits output for guid 0x101, so a system with that guid must be part of the
    // scene.
    AddSystem(1, 0x101, 0, 0, 0);
    AddSystem(2, 0x102, 0, 8, 8);
    AddProbeSet(0x50, 0x150, 2);
    Refresh();
    std::vector<std::string> first = RunScene(*m_Manager, m_Folder);
    // The first manager is deleted before the second is made. Both runs then start with no
    // systems, from the same files and the same inputs.
    delete m_Manager;
    m_Manager = new EnlightenRuntimeManager(2);
    m_Manager->SetInputsOverride(&m_Inputs);
    std::vector<std::string> second = RunScene(*m_Manager, m_Folder);
    EXPECT_EQ(first, second);
    // Two empty logs would be equal as well, so this makes sure that the runs did something.
    EXPECT_GT(first.size(), 10u);
}

TEST_F(GIManagerTest, SystemsOfOneAtlasShareItsRecord)
{
    AddSystem(1, 0x101, 0, 0, 0);
    AddSystem(2, 0x102, 0, 4, 4);
    // Scene 1 covers the system at index 0 and scene 2 the one at index 1, while both systems lie
    // in atlas 0.
    SetSceneRange(1, 0, 1);
    SetSceneRange(2, 1, 1);
    Refresh();
    m_Manager->SyncSceneGI(1, false, m_Folder, false);
    KitLog();
    ASSERT_EQ(m_Manager->GetAtlasCount(), 1u);
    Texture2D* texture = m_Manager->GetSystemOutputTexture(Hash128(1, 0), 0);
    ASSERT_NE(texture, nullptr);

    // Scene 2 goes: its system leaves, the atlas stays for the other.
    m_Mapping.m_Systems.resize(1);
    // Systems and ranges are cut together, so that no range is left pointing at a system that the
    // mapping no longer has.
    m_Mapping.m_SceneSystemRanges.resize(1);
    Refresh();
    m_Manager->SyncSceneGI(2, false, core::string(), true);
    KitLog();
    // Unused atlases are released in the frame step. Without this Update the atlas would still be
    // there whether or not it is shared, and the check would show nothing.
    m_Manager->Update();
    EXPECT_EQ(m_Manager->GetAtlasCount(), 1u);
    // Comparing the pointers shows that the texture was kept, and not released and made again.
    EXPECT_EQ(m_Manager->GetSystemOutputTexture(Hash128(1, 0), 0), texture);

    m_Mapping.m_Systems.resize(0);
    Refresh();
    m_Manager->SyncSceneGI(1, false, core::string(), true);
    KitLog();
    // Now the last system using the atlas is gone, so the same step that kept it before releases
    // it.
    m_Manager->Update();
    EXPECT_EQ(m_Manager->GetAtlasCount(), 0u);
}

TEST_F(GIManagerTest, CommittedOutputIsUploadedAndMakesOutputsReady)
{
    // With the default size of 4, the system at offset 4, 2 covers columns 4 to 7 and rows 2 to 5
    // of the 16 texel wide atlas.
    AddSystem(1, 0x101, 0, 4, 2);
    Refresh();
    m_Manager->SyncSceneGI(1, false, m_Folder, false);
    m_Manager->Update();
    KitLog();
    m_Manager->Update();
    // Nothing has been solved yet: the irradiance holds no content.
    EXPECT_FALSE(m_Manager->AreOutputsReady());
    // Taken after the idle frames, so the single step checked below comes from the committed
    // output alone.
    int32_t version = m_Manager->GetOutputVersion();

    m_Manager->GetUpdateManager()->CommitTestOutput(Geo::GeoGuid{0x101, 0}, 0xAABBCCDDu);
    // The commit has to be finished by the worker before the frame that is meant to upload it.
    KitLog();
    m_Manager->Update();
    EXPECT_EQ(m_Manager->GetOutputVersion(), version + 1);
    EXPECT_TRUE(m_Manager->AreOutputsReady());
    // The texels landed in the system's rectangle of the atlas, and nowhere else.
    Texture2D* texture = m_Manager->GetSystemOutputTexture(Hash128(1, 0), 0);
    int w = 0, h = 0;
    size_t bytes = 0;
    // The texels are read as 32 bit values, which matches the committed pattern only with an
    // output format of four bytes a texel.
    const uint32_t* pixels = reinterpret_cast<const uint32_t*>(texture->GetWritableImageView(0, 0, w, h, bytes));
    ASSERT_NE(pixels, nullptr);
    // An index is row times 16 plus column. 2 * 16 + 4 is the first texel of the rectangle and 5 *
    // 16 + 7 the last. The two zero checks are the neighbour to the left at column 3 and the row
    // just below at row 6.
    EXPECT_EQ(pixels[2 * 16 + 4], 0xAABBCCDDu);
    EXPECT_EQ(pixels[5 * 16 + 7], 0xAABBCCDDu);
    EXPECT_EQ(pixels[2 * 16 + 3], 0u);
    EXPECT_EQ(pixels[6 * 16 + 4], 0u);
}

TEST_F(GIManagerTest, BudgetThatRunsOutLoadsTheRestOnTheNextStep)
{
    // The x offsets come out as 0, 4 and 8, so the three systems of size 4 lie side by side.
    for (uint64_t i = 1; i <= 3; ++i)
        AddSystem(i, 0x100 + i, 0, int32_t(i - 1) * 4, 0);
    Refresh();
    m_Manager->SuspendUpdates();
    // With a budget of 0 the step reports that it is not finished and registers no system. Updates
    // stay suspended, since the scene is still incomplete.
    EXPECT_FALSE(m_Manager->LoadSceneGIStepFromFolder(0, m_Folder, 0));
    EXPECT_EQ(m_Manager->GetSystemCount(), 0u);
    EXPECT_TRUE(m_Manager->IsSuspended());
    // The second call has budget enough for what is left. Finishing the load is also what lifts
    // the suspension, with no separate call to resume.
    EXPECT_TRUE(m_Manager->LoadSceneGIStepFromFolder(100000, m_Folder, 0));
    EXPECT_EQ(m_Manager->GetSystemCount(), 3u);
    EXPECT_FALSE(m_Manager->IsSuspended());
}

TEST_F(GIManagerTest, MissingDataIsReportedAtLoadAndAtSync)
{
    AddSystem(1, 0x101, 0, 0, 0);
    // The last argument leaves out the data files, so the mapping names a system that cannot be
    // loaded.
    AddSystem(2, 0x102, 0, 4, 0, false);
    Refresh();
    GILogCapture log;
    m_Manager->SyncSceneGI(1, false, m_Folder, false);
    // The failure stays with its own system: system 1 is loaded and registered all the same.
    EXPECT_EQ(m_Manager->GetSystemCount(), 1u);
    std::string hex = Hash128(2, 0).ToHexString().c_str();
    std::vector<std::string> errors = log.Errors();
    // This has to be an assertion that ends the test, because size() - 2 on a shorter list would
    // wrap round to a huge index.
    ASSERT_GE(errors.size(), 2u);
    // Only the last two errors are compared, since the reads of the single parts may log before
    // them. The load reports first, then the sync, when it finds no data to add.
    EXPECT_EQ(errors[errors.size() - 2], "Failed loading Enlighten system data for hash: 0x" + hex);
    EXPECT_EQ(errors.back(), "Error adding Enlighten system data: " + hex + ". RadiosityData is missing.");
}

TEST_F(GIManagerTest, AdditiveLoadOfAnUnknownSceneAddsNothingAndAnUnchangedSetSendsNothing)
{
    AddSystem(1, 0x101, 0, 0, 0);
    SetSceneRange(1, 0, 1);
    Refresh();
    // The mapping has no range for scene 7. An additive sync takes the scene's own range only, so
    // system 1 is left out although the mapping lists it.
    m_Manager->SyncSceneGI(7, true, m_Folder, false);
    EXPECT_EQ(m_Manager->GetSystemCount(), 0u);

    m_Manager->SyncSceneGI(1, true, m_Folder, false);
    EXPECT_EQ(m_Manager->GetSystemCount(), 1u);
    // The kit's log only grows, so an equal size afterwards means that the second sync sent
    // nothing. That sync is not additive but arrives at the same set of systems.
    size_t before = KitLog().size();
    m_Manager->SyncSceneGI(1, false, m_Folder, false);
    EXPECT_EQ(KitLog().size(), before);
}

namespace
{
// The meta pass of these tests: albedo and emission of a flat grey, system 1 losing its cluster
// albedo data while it is re-rendered (so its send fails, not its re-render).
RadiosityData* s_LosesMaterialData = nullptr;
bool GreyAlbedo(int32_t width, int32_t height, const GIMetaPassRenderer*, size_t, uint8_t* output, int32_t steps,
                int32_t, uint32_t, bool, const GITexelImage*, const GIMetaPassSettings&)
{
    // The output is smaller than the system by a factor of two for each step, at four bytes a
    // texel. A 4 by 4 system with one step would take 2 * 2 * 4 = 16 bytes.
    memset(output, 0x80, size_t(width >> steps) * size_t(height >> steps) * 4);
    // The second condition makes repeated calls harmless: the callback runs for other systems too,
    // and the data must be deleted once only.
    if (s_LosesMaterialData != nullptr && s_LosesMaterialData->clusterAlbedoMaterialData != nullptr)
    {
        Enlighten::DeleteClusterAlbedoWorkspaceMaterialData(s_LosesMaterialData->clusterAlbedoMaterialData);
        // The record still owns this pointer and would free it again on unloading, so it is
        // cleared along with the deletion.
        s_LosesMaterialData->clusterAlbedoMaterialData = nullptr;
    }
    return true;
}
bool BlackEmission(int32_t width, int32_t height, const GIMetaPassRenderer*, size_t, uint16_t* output, int32_t steps,
                   int32_t, uint32_t, bool, const GITexelImage*, const GIMetaPassSettings&)
{
    // Emission has four 16 bit channels, so eight bytes a texel where albedo has four.
    memset(output, 0, size_t(width >> steps) * size_t(height >> steps) * 8);
    return true;
}
} // namespace

TEST_F(GIManagerTest, FailedAlbedoIsTriedOnceAFrameAndLoggedOncePerSystem)
{
    AddSystem(1, 0x101, 0, 0, 0);
    AddSystem(2, 0x102, 0, 4, 0);
    m_Inputs.renderAlbedo = &GreyAlbedo;
    m_Inputs.renderEmission = &BlackEmission;
    Refresh();
    // The callbacks must be in the inputs before the sync, so that the re-renders of the following
    // frames find them.
    m_Manager->SyncSceneGI(1, false, m_Folder, false);
    // The record exists only after the sync has loaded it. The loop clears this static pointer
    // after the first frame, so it does not outlast the data it points to.
    s_LosesMaterialData = m_Manager->GetDataStore().FindSystem(Hash128(1, 0));
    ASSERT_NE(s_LosesMaterialData, nullptr);
    KitLog();
    GILogCapture log;
    for (int frame = 0; frame < 3; ++frame)
    {
        m_Manager->Update();
        // Only the first re-renders; the later frames only try the send again.
        s_LosesMaterialData = nullptr;
        KitLog();
    }
    std::vector<std::string> errors = log.Errors();
    // Three frames try the send, yet only two lines appear: the one that names the missing buffer
    // and the general one. Repeats for the same system stay silent.
    ASSERT_EQ(errors.size(), 2u);
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the line open.
    EXPECT_EQ(errors[0].rfind("ApplyAlbedo: missing buffer... albedo:", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1], "Failed to issue albedo update.");
    // The failed system stays queued for another send under its guid, 0x101, while the re-render
    // queue is empty because the re-render itself succeeded.
    ASSERT_EQ(m_Manager->GetPendingAlbedo().size(), 1u);
    EXPECT_EQ(m_Manager->GetPendingAlbedo().begin()->A, 0x101u);
    EXPECT_TRUE(m_Manager->GetPendingRerender().empty());
    int sent = 0;
    // The whole line is matched, guid 0x102 included. A count of one shows that the good system
    // was neither held up by the failing one nor sent again in later frames.
    for (const std::string& line : KitLog())
        sent += line == "SetAlbedoData 00000000000001020000000000000000 flags=1" ? 1 : 0;
    EXPECT_EQ(sent, 1) << "system 2 went through once";
}

TEST_F(GIManagerTest, OutputTextureAllocationFailureSkipsTheSystem)
{
    AddSystem(1, 0x101, 0, 0, 0);
    Refresh();
    // The data and the update manager first, then the system with the kit failing its second
    // allocation (the first output texture's updater comes after the system object).
    m_Manager->CreateUpdateManager();
    // Loading here keeps the allocations of the data out of the count that starts below.
    ASSERT_TRUE(m_Manager->GetDataStore().LoadSystem(m_Folder, Hash128(1, 0)));
    GILogCapture log;
    // One allocation passes and the next fails. The system object takes the first, so the failure
    // falls on the output textures.
    m_Allocator.FailAfter(1);
    m_Manager->SyncSceneGI(1, false, m_Folder, false);
    // Failing is turned off before the checks, so that the cleanup afterwards works with a normal
    // allocator.
    m_Allocator.FailAfter(-1);
    // The system object had already been allocated when the textures failed. It has to be given up
    // again, and the fixture's count of live allocations at the end covers that.
    EXPECT_EQ(m_Manager->GetSystemCount(), 0u);
    std::vector<std::string> errors = log.Errors();
    ASSERT_GE(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Error adding Enlighten system " + std::string(Hash128(1, 0).ToHexString().c_str()) +
                             ": Failed to allocate output textures.");
}

TEST_F(GIManagerTest, RealtimeLightmapsOffMeansNoFrameStep)
{
    AddSystem(1, 0x101, 0, 0, 0);
    Refresh();
    m_Manager->SyncSceneGI(1, false, m_Folder, false);
    KitLog();
    // The counter is read and compared, not assumed to be 0, as only the difference matters.
    uint64_t frames = m_Manager->GetFrameCount();
    m_Inputs.enableRealtimeLightmaps = false;
    Refresh();
    m_Manager->Update();
    // With realtime lightmaps off, Update returns without counting a frame. The manager keeps its
    // systems, and stepping goes on with the next Update once the input is back.
    EXPECT_EQ(m_Manager->GetFrameCount(), frames);
    m_Inputs.enableRealtimeLightmaps = true;
    Refresh();
    m_Manager->Update();
    EXPECT_EQ(m_Manager->GetFrameCount(), frames + 1);
}

TEST_F(GIManagerTest, ChangedCpuUsageRebuildsTheUpdateManagerWithItsSystems)
{
    AddSystem(1, 0x101, 0, 0, 0);
    Refresh();
    m_Manager->SyncSceneGI(1, false, m_Folder, false);
    EXPECT_EQ(m_Manager->GetWorkerThreadCountInUse(), 2);
    HLRTManager* before = m_Manager->GetUpdateManager();
    // An Update with unchanged inputs must keep the update manager, as a rebuild means registering
    // everything again.
    m_Manager->Update();
    EXPECT_EQ(m_Manager->GetUpdateManager(), before);
    m_Inputs.realtimeGICPUUsage = 0;
    Refresh();
    // The new usage takes effect in the frame step, not when the inputs are handed over. Zero
    // percent still leaves one thread, so the count goes from 2 to 1.
    m_Manager->Update();
    EXPECT_EQ(m_Manager->GetWorkerThreadCountInUse(), 1);
    KitLog();
    // No second sync was made, so the rebuild itself must have registered the system again with
    // the new update manager.
    EXPECT_EQ(m_Manager->GetUpdateManager()->GetRegisteredSystemCount(), 1u);
    EXPECT_EQ(m_Manager->GetUpdateManager()->GetThreadCount(), 1);
}

TEST_F(GIManagerTest, LightmapsModeOrIrradianceFormatChangeRebuildsTheUpdateManager)
{
    AddSystem(1, 0x101, 0, 0, 0);
    Refresh();
    m_Manager->SyncSceneGI(1, false, m_Folder, false);
    EXPECT_FALSE(m_Manager->UpdateManagerNeedsRecreate());
    m_Inputs.lightmapsMode = 1;
    Refresh();
    // The need is visible as soon as the inputs differ from what the update manager was built
    // with. The next Update acts on it and the answer turns false again.
    EXPECT_TRUE(m_Manager->UpdateManagerNeedsRecreate());
    m_Manager->Update();
    EXPECT_FALSE(m_Manager->UpdateManagerNeedsRecreate());
    EXPECT_EQ(m_Manager->GetUpdateManager()->GetProperties().m_SolveType, 1);
    EXPECT_EQ(m_Manager->GetUpdateManager()->GetProperties().m_IrradianceOutputFormat, 5);

    // A device without RGB9e5 textures: the irradiance goes to RGBM and the kit's format code follows.
    GetTextureDeviceCaps().formatSupported[kTexFormatRGB9E5 - 15] = false;
    // The manager chooses its irradiance format again from the changed caps. The update manager
    // still has format code 5, so it is out of date until the next Update builds one with 6.
    m_Manager->UpdateIrradianceFormat();
    EXPECT_TRUE(m_Manager->UpdateManagerNeedsRecreate());
    m_Manager->Update();
    EXPECT_EQ(m_Manager->GetUpdateManager()->GetProperties().m_IrradianceOutputFormat, 6);
    KitLog();
    // Two rebuilds have happened by now and the system is registered once, neither lost nor
    // doubled.
    EXPECT_EQ(m_Manager->GetUpdateManager()->GetRegisteredSystemCount(), 1u);
}

TEST_F(GIManagerTest, ProbeSetOutputLandsAtItsOffsetAndUnlistedSetsAreSkippedQuietly)
{
    // The sets take offsets 0 and 2 in the coefficients, so the second one owns entries 2 to 4 of
    // five.
    AddProbeSet(0x50, 0x150, 2);
    AddProbeSet(0x51, 0x151, 3);
    // A probe set of the mapping that the light probes do not list.
    GIProbeSetFixture unlisted;
    // Written by hand, because AddProbeSet would also list the set in the light probe data.
    unlisted.probeSetHash = Hash128(0x52, 0);
    unlisted.guid = Geo::GeoGuid{0x152, 0};
    ASSERT_TRUE(WriteGIProbeSetFiles(m_Folder, unlisted));
    m_Mapping.m_Probesets.push_back(unlisted.probeSetHash);
    Refresh();
    GILogCapture log;
    m_Manager->SyncSceneGI(1, false, m_Folder, false);
    EXPECT_TRUE(log.Errors().empty());
    // The unlisted set has no offset to write its output to, so it is left out. That is no error,
    // and it does not add to the coefficients either.
    EXPECT_EQ(m_Manager->GetProbeSetCount(), 2u);
    ASSERT_EQ(m_Manager->GetRealtimeCoefficients().size(), 5u);

    // Only the second set gets output, which lets the checks tell a correct offset from one that
    // starts at 0.
    m_Manager->GetUpdateManager()->CommitTestProbeOutput(Geo::GeoGuid{0x151, 0}, 0.5f);
    KitLog();
    const dynamic_array<SphericalHarmonicsL2>& sh = m_Manager->GetRealtimeCoefficients();
    // An entry is read as 27 floats, nine coefficients for each of three colour channels. Index 26
    // of entry 4 is thus the very last float written, and entry 0 must still be zero.
    const float* first = reinterpret_cast<const float*>(&sh[0]);
    const float* third = reinterpret_cast<const float*>(&sh[2]);
    EXPECT_EQ(first[0], 0.0f);
    EXPECT_EQ(third[0], 0.5f);
    EXPECT_EQ(reinterpret_cast<const float*>(&sh[4])[26], 0.5f);
}

TEST_F(GIManagerTest, AnAtlasWithoutItsIrradianceLogsOneWarningPerSync)
{
    // Without files the system never gets an output texture, while the mapping still gives it a
    // place in an atlas.
    AddSystem(1, 0x101, 0, 0, 0, false);
    Refresh();
    for (int sync = 0; sync < 2; ++sync)
    {
        // A new capture for each sync makes the count start over: the warning appears once in each
        // sync and is not held back in the second.
        GILogCapture log;
        m_Manager->SyncSceneGI(1, false, m_Folder, false);
        std::vector<std::string> warnings = log.Warnings();
        ASSERT_EQ(warnings.size(), 1u);
        std::string input = Hash128(0x101, 0).ToHexString().c_str();
        std::string radiosity = Hash128(1, 0).ToHexString().c_str();
        // The warning names the system by both hashes: first the input hash, which the fixture
        // takes from the guid, then the hash of the data files.
        EXPECT_EQ(warnings[0], "GI output for inputsystem: " + input + " (" + radiosity + ") is missing.");
    }
}

TEST_F(GIManagerTest, InvalidatedEnvironmentIsTakenBackOnce)
{
    AddSystem(1, 0x101, 0, 0, 0);
    Refresh();
    m_Manager->SyncSceneGI(1, false, m_Folder, false);
    KitLog();
    // One frame passes before the invalidation, so that the environment state has settled and a
    // removal can be put down to the invalidation.
    m_Manager->Update();
    m_Manager->InvalidateEnvironment();
    for (int frame = 0; frame < 3; ++frame)
    {
        // Waiting before each frame keeps the worker idle, as a busy worker would make Update skip
        // the kit and the frame would count for nothing.
        KitLog();
        m_Manager->Update();
    }
    std::vector<std::string> log = KitLog();
    size_t removals = 0;
    for (const std::string& line : log)
        removals += line.rfind("RemoveEnvironment", 0) == 0 ? 1 : 0;
    // Without realtime environment lighting the hash is 0: the invalidated hash makes one removal and
    // no environment is sent.
    EXPECT_EQ(removals, 1u);
    EXPECT_FALSE(m_Manager->GetUpdateManager()->HasEnvironment());
}

TEST_F(GIManagerTest, FalloffTableSamplesTheBuiltinAttenuationOnce)
{
    OrvixInputLightFalloffTable* table = m_Manager->GetInputLightFalloffTable();
    ASSERT_NE(table, nullptr);
    // The second call must return the same object: the table is built on first use and then kept.
    EXPECT_EQ(m_Manager->GetInputLightFalloffTable(), table);
    const float* values = table->GetValues();
    // Entry i is 1 / (1 + 25 t^2) for the distances t of the table (all below the fade at 0.64 in
    // x = t^2): t = 0.68138516 gives x = 0.46428571, t = 0.25 gives 0.0625, t = 0.07142857 gives 0.00510204.
    EXPECT_EQ(values[0], 0.0f);
    // The first two entries and the last are zero and do not follow the formula, so code that
    // reads the table has to treat the ends apart.
    EXPECT_EQ(values[1], 0.0f);
    // In numbers, 25 * 0.46428571 is 11.607 and the value about 0.0793. Entry 8 is 1 / 2.5625,
    // about 0.3902, and entry 14 is 1 / 1.12755, about 0.8869: a higher index means a shorter
    // distance and a stronger light.
    EXPECT_NEAR(values[2], 1.0f / (1.0f + 25.0f * 0.46428571f), 1e-6f);
    EXPECT_NEAR(values[8], 1.0f / (1.0f + 25.0f * 0.0625f), 1e-6f);
    EXPECT_NEAR(values[14], 1.0f / (1.0f + 25.0f * 0.00510204f), 1e-6f);
    EXPECT_EQ(values[15], 0.0f);
}

class GIManagerWithLightProbesTest : public GIManagerTest
{
protected:
    // LightProbes has to be a registered class before the test can produce an object of it.
    void RegisterExtraClasses() override { RegisterLightProbesClass(); }
};

TEST_F(GIManagerWithLightProbesTest, TheProbesGetTheCoefficientsUntilTheManagerGoes)
{
    AddProbeSet(0x50, 0x150, 2);
    LightProbes* probes = Produce<LightProbes>();
    ASSERT_NE(probes, nullptr);
    dynamic_array<SphericalHarmonicsL2> baked(kMemTempAlloc);
    // Both arrays have two entries to match the two probes of the set added above.
    baked.resize_initialized(2, SphericalHarmonicsL2());
    dynamic_array<LightProbeOcclusion> occlusion(kMemTempAlloc);
    occlusion.resize_initialized(2, LightProbeOcclusion());
    ASSERT_TRUE(probes->SetBakedData(m_Probes, baked, occlusion));
    m_Inputs.lightProbes = probes;
    // The manager now reads the positions and offsets from the probes object itself, in place of
    // the fixture's own copy.
    m_Inputs.lightProbeData = &probes->GetData();
    Refresh();
    m_Manager->SyncSceneGI(1, false, m_Folder, false);
    // The probes hold a pointer to the manager's array and not a copy, so new realtime output
    // reaches them without another call.
    EXPECT_EQ(probes->GetRealtimeCoefficients(), &m_Manager->GetRealtimeCoefficients());
    EXPECT_EQ(m_Manager->GetProbeSetCount(), 1u);

    // The manager goes first: the probes must not keep its array.
    delete m_Manager;
    // Set to null so that TearDown does not delete the manager a second time.
    m_Manager = nullptr;
    // The manager's destructor has to clear the pointer in the probes, as they live on and would
    // otherwise refer to freed memory.
    EXPECT_EQ(probes->GetRealtimeCoefficients(), nullptr);
}
