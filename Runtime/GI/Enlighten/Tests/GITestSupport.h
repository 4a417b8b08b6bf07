#pragma once
// GI test fixtures: a fresh file system with a scratch folder (the GI data folder), the kit's allocator
// installed for the test, and the errors logged during it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Player/FileSystem/TestSupport/FileSystemTestSupport.h"
#include "StandIns/GIKit/GeoMemory.h"
#include "Tools/GIDataWriter/GIDataWriter.h"

// The errors and warnings logged while it lives, off the console.
class GILogCapture
{
public:
    std::vector<std::string> Errors() const { return Of(kLogTypeError); }
    std::vector<std::string> Warnings() const { return Of(kLogTypeWarning); }

private:
    std::vector<std::string> Of(LogType type) const
    {
        std::vector<std::string> messages;
        for (const LogRecorder::Entry& entry : m_Recorder.Entries())
            if (entry.type == type)
                messages.push_back(entry.message);
        return messages;
    }
    LogRecorder m_Recorder;
};

class GIDataTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        Geo::SetMemoryAllocator(&m_Allocator);
        m_Folder = core::string(At("GI/Scene").c_str());
    }
    void TearDown() override
    {
        EXPECT_EQ(m_Allocator.LiveAllocations(), 0) << "kit memory left behind";
        Geo::SetMemoryAllocator(nullptr);
        FileSystemTest::TearDown();
    }

    static GISystemFixture System(uint64_t hash, uint64_t guid, int32_t size = 4)
    {
        GISystemFixture system;
        system.systemHash = Hash128(hash, 0);
        system.guid = Geo::GeoGuid{guid, 0};
        system.width = system.height = size;
        return system;
    }
    static GIProbeSetFixture ProbeSet(uint64_t hash, uint64_t guid, uint32_t probes)
    {
        GIProbeSetFixture probeSet;
        probeSet.probeSetHash = Hash128(hash, 0);
        probeSet.guid = Geo::GeoGuid{guid, 0};
        probeSet.probeCount = probes;
        return probeSet;
    }

    Geo::AnsiAllocator m_Allocator;
    core::string m_Folder;
};
