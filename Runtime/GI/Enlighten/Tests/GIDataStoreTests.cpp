// The GI data store: loading by parts, the failure rules that unload a whole system or probe set, the
// commit, the set differences and the lazily built buffers.
#include <cstring>

#include "Runtime/GI/Enlighten/GIDataStore.h"
#include "Runtime/GI/Enlighten/GITexelImage.h"
#include "Runtime/GI/Enlighten/Tests/GITestSupport.h"
#include "StandIns/GIKit/GeoBlocks.h"

// The store is a member, so its destructor runs only after TearDown has finished. Releasing by
// hand gives the blocks back before the base class takes down what it set up.
class GIDataStoreTest : public GIDataTest
{
protected:
    void TearDown() override
    {
        m_Store.ReleaseAll();
        GIDataTest::TearDown();
    }
    GIDataStore m_Store;
};

TEST_F(GIDataStoreTest, LoadingOnePartMakesARecordWithTheOthersNull)
{
    // The two numbers are the hash that names the data files and the guid written inside them. The
    // store is asked for systems by the first.
    GISystemFixture system = System(1, 0x11);
    ASSERT_TRUE(WriteGISystemFiles(m_Folder, system));
    ASSERT_TRUE(m_Store.LoadInputWorkspace(m_Folder, system.systemHash));
    RadiosityData* data = m_Store.FindSystem(system.systemHash);
    ASSERT_NE(data, nullptr);
    EXPECT_NE(data->inputWorkspace, nullptr);
    EXPECT_EQ(data->systemCore, nullptr);
    EXPECT_EQ(data->visibilityData, nullptr);
    EXPECT_EQ(data->chartMap, nullptr);
    // Having a record is not the same as holding the system: FindSystem returns the partial
    // record, while HoldsSystem stays false as long as parts are missing.
    EXPECT_FALSE(m_Store.HoldsSystem(system.systemHash));
}

TEST_F(GIDataStoreTest, WholeSystemLoadsAndCommits)
{
    GISystemFixture a = System(1, 0x11);
    GISystemFixture b = System(2, 0x22);
    ASSERT_TRUE(WriteGISystemFiles(m_Folder, a));
    ASSERT_TRUE(WriteGISystemFiles(m_Folder, b));
    // The higher hash is loaded first, so that finding hash 1 at Sorted()[0] below shows an order
    // by hash and not by time of loading.
    EXPECT_TRUE(m_Store.LoadSystem(m_Folder, b.systemHash));
    EXPECT_TRUE(m_Store.LoadSystem(m_Folder, a.systemHash));
    EXPECT_EQ(m_Store.GetNewSystems().size(), 2u);
    EXPECT_TRUE(m_Store.GetLoadedSystems().empty());
    // Loaded systems wait in the new set until this call moves them to the loaded set. The checks
    // on both sides see the same two hashes change sets.
    m_Store.CommitLoaded();
    EXPECT_TRUE(m_Store.GetNewSystems().empty());
    ASSERT_EQ(m_Store.GetLoadedSystems().size(), 2u);
    EXPECT_EQ(m_Store.GetLoadedSystems().Sorted()[0], a.systemHash);
    EXPECT_TRUE(m_Store.HoldsSystem(b.systemHash));
}

TEST_F(GIDataStoreTest, MissingChartMapOrTextureUnloadsTheWholeSystem)
{
    for (const char* missing : {"ecm", "rgb"})
    {
        // Each round writes the full set of files again, which brings back the file the round
        // before removed. Only one part is missing at a time.
        GISystemFixture system = System(3, 0x33);
        ASSERT_TRUE(WriteGISystemFiles(m_Folder, system));
        core::string path = MakeGIDataAbsolutePath(
            m_Folder, GetGIDataRelativePath(system.systemHash, GetGIDataExtension(missing).c_str()));
        ASSERT_EQ(remove(path.c_str()), 0);
        GILogCapture log;
        EXPECT_FALSE(m_Store.LoadSystem(m_Folder, system.systemHash)) << missing;
        // The iws, vis and caw blocks read before are gone with the record.
        EXPECT_EQ(m_Store.FindSystem(system.systemHash), nullptr) << missing;
        EXPECT_FALSE(m_Store.HoldsSystem(system.systemHash));
        // The capture is made inside the loop, so this counts one round: one missing file gives
        // one error, not one for each part.
        EXPECT_EQ(log.Errors().size(), 1u);
    }
}

TEST_F(GIDataStoreTest, ProbeSetWithoutPositionsIsUnloaded)
{
    GIProbeSetFixture probeSet = ProbeSet(5, 0x55, 3);
    ASSERT_TRUE(WriteGIProbeSetFiles(m_Folder, probeSet));
    EXPECT_TRUE(m_Store.LoadProbeSet(m_Folder, probeSet.probeSetHash));
    ProbeSetData* data = m_Store.FindProbeSet(probeSet.probeSetHash);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->positions->positions.size(), 3u);
    EXPECT_EQ(data->probeSetCore->count, 3u);

    GIProbeSetFixture broken = ProbeSet(6, 0x66, 2);
    ASSERT_TRUE(WriteGIProbeSetFiles(m_Folder, broken));
    // Two probes' worth of positions is cut to 20 bytes and written over the good file. The file
    // therefore exists and opens, but its content is too short to be read as positions.
    core::string bytes = MakeProbePositionsBytes(2).substr(0, 20);
    ASSERT_TRUE(WriteGIDataFile(m_Folder, broken.probeSetHash, "pos", bytes.data(), bytes.size()));
    GILogCapture log;
    EXPECT_FALSE(m_Store.LoadProbeSet(m_Folder, broken.probeSetHash));
    EXPECT_EQ(m_Store.FindProbeSet(broken.probeSetHash), nullptr);
    // Only the first probe set, 0x55's, is left: the failed one has to leave the new set as well
    // as the map, or a later commit would list a set without data.
    EXPECT_EQ(m_Store.GetNewProbeSets().size(), 1u);
}

TEST_F(GIDataStoreTest, UnloadingWhatWasNeverLoadedStillClearsTheSets)
{
    // No record exists for this hash, so both calls must cope with a lookup that finds nothing.
    m_Store.UnloadSystem(Hash128(42, 0));
    m_Store.UnloadProbeSet(Hash128(42, 0));
    EXPECT_TRUE(m_Store.GetSystemData().empty());
    EXPECT_TRUE(m_Store.GetLoadedSystems().empty());
}

TEST_F(GIDataStoreTest, UnloadNotInKeepsTheWantedWhateverTheirOrder)
{
    for (uint64_t i = 1; i <= 3; ++i)
    {
        ASSERT_TRUE(WriteGISystemFiles(m_Folder, System(i, 0x10 + i)));
        ASSERT_TRUE(m_Store.LoadSystem(m_Folder, Hash128(i, 0)));
    }
    m_Store.CommitLoaded();
    // The wanted hashes are added as 3, 1, 2 while the systems were loaded as 1, 2, 3. A
    // difference taken over unsorted sequences could drop a wanted system here.
    Hash128Set same;
    for (uint64_t i : {3, 1, 2})
        same.Add(Hash128(i, 0));
    m_Store.UnloadSystemsNotIn(same);
    EXPECT_EQ(m_Store.GetSystemData().size(), 3u);

    Hash128Set two;
    two.Add(Hash128(3, 0));
    two.Add(Hash128(9, 0)); // wanted, not loaded: nothing to unload for it
    two.Add(Hash128(1, 0));
    // Loaded is {1, 2, 3} and wanted is {3, 9, 1}, so the difference is {2} alone. The map and the
    // loaded set must both shrink to two.
    m_Store.UnloadSystemsNotIn(two);
    EXPECT_EQ(m_Store.GetSystemData().size(), 2u);
    EXPECT_EQ(m_Store.FindSystem(Hash128(2, 0)), nullptr);
    EXPECT_EQ(m_Store.GetLoadedSystems().size(), 2u);

    // The predicate answers whether a hash is still in use. True keeps the system, so 1 goes and 3
    // stays.
    m_Store.UnloadUnusedSystems([](const Hash128& hash) { return hash == Hash128(3, 0); });
    EXPECT_EQ(m_Store.GetSystemData().size(), 1u);
    EXPECT_NE(m_Store.FindSystem(Hash128(3, 0)), nullptr);
}

TEST_F(GIDataStoreTest, BuffersAreBuiltZeroedOnFirstUse)
{
    GISystemFixture system = System(4, 0x44, 5);
    system.height = 5;
    ASSERT_TRUE(WriteGISystemFiles(m_Folder, system));
    ASSERT_TRUE(m_Store.LoadSystem(m_Folder, system.systemHash));
    RadiosityData* data = m_Store.FindSystem(system.systemHash);
    ASSERT_NE(data, nullptr);
    // This reads the field itself, because calling the accessor would build the buffers and hide
    // whether loading had done so.
    EXPECT_EQ(data->albedoTextureData, nullptr);
    const uint8_t* albedo = static_cast<const uint8_t*>(data->GetAlbedoTextureData());
    ASSERT_NE(albedo, nullptr);
    // Five by five texels at four bytes each make 100 bytes, and each one is checked. An odd size
    // also shows that the edge is not rounded to a multiple of four.
    for (int i = 0; i < 5 * 5 * 4; ++i)
        ASSERT_EQ(albedo[i], 0) << i;
    EXPECT_NE(data->GetEmissiveBuffer(), nullptr);
    int32_t width = 0, height = 0;
    EXPECT_TRUE(data->GetOutputSize(width, height));
    EXPECT_EQ(width, 5);
}

TEST_F(GIDataStoreTest, FailedBufferAllocationLeavesEveryAccessorNull)
{
    ASSERT_TRUE(WriteGISystemFiles(m_Folder, System(4, 0x44)));
    ASSERT_TRUE(m_Store.LoadSystem(m_Folder, Hash128(4, 0)));
    RadiosityData* data = m_Store.FindSystem(Hash128(4, 0));
    // The first four of the five blocks succeed, the fifth fails.
    m_Allocator.FailAfter(4);
    EXPECT_EQ(data->GetAlbedoTextureData(), nullptr);
    // The field is read directly again: the accessor would start another build. A block that was
    // allocated before the failing one must not remain visible here.
    EXPECT_EQ(data->albedoBuffer, nullptr);
    // Minus one turns the failing off. The next accessor call builds the buffers from the start,
    // so a failed attempt is not remembered as final.
    m_Allocator.FailAfter(-1);
    EXPECT_NE(data->GetAlbedoBuffer(), nullptr);
    // Without an input workspace nothing is built.
    RadiosityData partial;
    EXPECT_EQ(partial.GetAlbedoBuffer(), nullptr);
    int32_t width = 0, height = 0;
    EXPECT_FALSE(partial.GetOutputSize(width, height));
}

TEST_F(GIDataStoreTest, LoadingAPartiallyFailedSystemAgainLosesNoMemory)
{
    // The system core is damaged: the other parts load, the system is not held, and the manager's next
    // budget step loads it again, reading those parts over the first ones.
    GISystemFixture system = System(8, 0x88);
    ASSERT_TRUE(WriteGISystemFiles(m_Folder, system));
    // The four bytes replace the whole system core file, so the part is present but unreadable.
    // Unlike a missing chart map, this leaves the record in place with its other parts.
    ASSERT_TRUE(WriteGIDataFile(m_Folder, system.systemHash, "rsc", "GIKB", 4));
    GILogCapture log;
    int64_t liveAfterFirst = 0;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        EXPECT_FALSE(m_Store.LoadSystem(m_Folder, system.systemHash));
        EXPECT_FALSE(m_Store.HoldsSystem(system.systemHash));
        // The baseline is taken after the first attempt and not before it, since the partial
        // record rightly keeps its blocks. Later attempts must replace those blocks one for one.
        if (attempt == 0)
            liveAfterFirst = m_Allocator.LiveAllocations();
    }
    RadiosityData* data = m_Store.FindSystem(system.systemHash);
    ASSERT_NE(data, nullptr);
    EXPECT_NE(data->inputWorkspace, nullptr);
    EXPECT_EQ(data->systemCore, nullptr);
    EXPECT_EQ(m_Allocator.LiveAllocations(), liveAfterFirst);
}
