/*
 * Sets up a realtime GI manager whose scene each test composes by hand. The Add helpers write data
 * files into a scratch folder and append the matching records to the mapping and the probe data;
 * Refresh then passes the inputs to the manager, after which a test syncs the scene and steps
 * frames. The inputs point at the fixture's own members, so these must outlive the manager, which
 * TearDown deletes first. Kit work runs on a worker, so results are read after KitLog has waited
 * for it.
 */
#pragma once
// A realtime GI manager over the recording kit, with a fresh object registry (the atlas textures are
// objects), a file system with a scratch GI folder written by the GI data writer, and a scene mapping
// and light probe data of the test's making as the manager's inputs.
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/Enlighten/Tests/GITestSupport.h"
#include "Runtime/Graphics/Lighting/GI/EnlightenSceneMapping.h"
#include "Runtime/Graphics/Texture/TestSupport/TextureTestSupport.h"
#include "Runtime/Player/FileSystem/FileSystem.h"

class GIManagerTest : public TextureObjectTest<GfxDeviceNull>
{
protected:
    void SetUp() override
    {
        TextureObjectTest<GfxDeviceNull>::SetUp();
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/gi-manager-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = pattern;
        m_Folder = core::string((m_Root + "/GI/Scene").c_str());
        CreateFileSystem();
        // The allocator is installed before the manager exists, so that the kit memory the manager
        // causes to be allocated is counted from the start.
        Geo::SetMemoryAllocator(&m_Allocator);
        m_Inputs.sceneMapping = &m_Mapping;
        m_Inputs.lightProbeData = &m_Probes;
        m_Inputs.enableRealtimeLightmaps = true;
        // With the two processors passed to the manager below, 100 percent gives two worker
        // threads.
        m_Inputs.realtimeGICPUUsage = 100;
        m_Manager = new EnlightenRuntimeManager(2);
        m_Manager->SetInputsOverride(&m_Inputs);
    }
    void TearDown() override
    {
        // The manager goes before the count is taken, as it holds kit memory. A test that has
        // already deleted it leaves null here, and deleting null does nothing.
        delete m_Manager;
        m_Manager = nullptr;
        EXPECT_EQ(m_Allocator.LiveAllocations(), 0) << "kit memory left behind";
        Geo::SetMemoryAllocator(nullptr);
        DestroyFileSystem();
        std::string command = "rm -rf '" + m_Root + "'";
        if (system(command.c_str()) != 0)
            ADD_FAILURE() << "could not remove " << m_Root;
        TextureObjectTest<GfxDeviceNull>::TearDown();
    }

    // The inputs changed: hand them to the manager again.
    void Refresh() { m_Manager->SetInputsOverride(&m_Inputs); }

    // A system of one scene: its data files, its record in the mapping and (when new) its atlas.
    void AddSystem(uint64_t fileHash, uint64_t guid, int32_t atlasIndex, int32_t x, int32_t y, bool writeFiles = true,
                   int32_t size = 4)
    {
        if (writeFiles)
        {
            GISystemFixture system;
            system.systemHash = Hash128(fileHash, 0);
            system.guid = Geo::GeoGuid{guid, 0};
            system.width = system.height = size;
            ASSERT_TRUE(WriteGISystemFiles(m_Folder, system));
        }
        // The record is added even when no files were written, which is how a test gets a system
        // that the mapping lists but the folder lacks.
        EnlightenSystemInformation info;
        info.atlasIndex = atlasIndex;
        info.atlasOffsetX = x;
        info.atlasOffsetY = y;
        info.inputSystemHash = Hash128(guid, 0);
        info.radiositySystemHash = Hash128(fileHash, 0);
        m_Mapping.m_Systems.push_back(info);
        // Atlases are added until the index exists: the first gets hash 0xA7, the second 0xA8.
        // Each new one names the system just pushed as its first, so systems should be added in
        // the order of their atlases.
        while (m_Mapping.m_SystemAtlases.size() <= size_t(atlasIndex))
        {
            EnlightenSystemAtlasInformation atlas;
            atlas.atlasSize = 16;
            atlas.atlasHash = Hash128(0xA7 + m_Mapping.m_SystemAtlases.size(), 0);
            atlas.firstSystemId = int32_t(m_Mapping.m_Systems.size() - 1);
            m_Mapping.m_SystemAtlases.push_back(atlas);
        }
    }
    void AddProbeSet(uint64_t fileHash, uint64_t guid, uint32_t probes)
    {
        GIProbeSetFixture probeSet;
        probeSet.probeSetHash = Hash128(fileHash, 0);
        probeSet.guid = Geo::GeoGuid{guid, 0};
        probeSet.probeCount = probes;
        ASSERT_TRUE(WriteGIProbeSetFiles(m_Folder, probeSet));
        m_Mapping.m_Probesets.push_back(probeSet.probeSetHash);
        ProbeSetIndex index;
        index.m_Hash = probeSet.probeSetHash;
        // The offset is the number of positions so far, so it must be taken before the loop below
        // appends this set's own. Sets of 2 and 3 probes get offsets 0 and 2.
        index.m_Offset = int32_t(m_Probes.m_Positions.size());
        index.m_Size = int32_t(probes);
        m_Probes.m_ProbeSets.push_back(index);
        for (uint32_t i = 0; i < probes; ++i)
            m_Probes.m_Positions.push_back(Vector3f(float(i), 0.0f, 0.0f));
    }
    // The range counts in the order of the AddSystem calls: first 1 and count 1 mean the second
    // system added.
    void SetSceneRange(int32_t sceneHandle, int32_t first, int32_t count)
    {
        SceneRange range;
        range.sceneHandle = sceneHandle;
        range.firstIndex = first;
        range.count = count;
        m_Mapping.m_SceneSystemRanges.push_back(range);
    }
    void ClearScene()
    {
        m_Mapping.Clear();
        m_Probes = LightProbeData();
    }

    std::vector<std::string> KitLog() const
    {
        // Tests also call this just for the wait and drop the result. Before the first sync there
        // may be no update manager, and the log is then empty.
        HLRTManager* kit = m_Manager->GetUpdateManager();
        if (kit == nullptr)
            return {};
        kit->FlushAndWait();
        return kit->GetLog();
    }

    std::string m_Root;
    core::string m_Folder;
    Geo::AnsiAllocator m_Allocator;
    EnlightenSceneMapping m_Mapping;
    LightProbeData m_Probes;
    GIRuntimeInputs m_Inputs;
    EnlightenRuntimeManager* m_Manager = nullptr;
};
