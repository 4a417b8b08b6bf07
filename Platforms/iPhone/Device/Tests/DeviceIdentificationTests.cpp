// The generation and density tables row by row, and the cached device facts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Platforms/iPhone/Device/DeviceGeneration.h"
#include "Platforms/iPhone/Device/DeviceIdentification.h"
#include "Platforms/iPhone/TestSupport/ShellTestSupport.h"

namespace
{
// Checks the lookup functions against literal tables and the cached facts through their public
// functions. The table tests call pure functions and need no preparation. The tests of cached
// facts share one process-wide record, so their fixture empties it around each test, and within a
// test the order of setters and queries matters. The vendor identifier test imitates separate runs
// by resetting the record while its file stays on disk.
struct GenerationCase
{
    const char* identifier;
    int32_t generation;
    float dpi;
};

// One or more identifiers for every row of the generation table, including the number splits of
// each family row and the fall-through of unlisted numbers to the unknown codes.
const GenerationCase kGenerationCases[] = {
    {"iPhone2,1", 3, 163.0f},
    {"iPhone2,10", 10001, 326.0f}, // exact row: a longer identifier is not it
    {"iPhone3,1", 8, 326.0f},
    {"iPhone3,3", 8, 326.0f},
    {"iPhone4,1", 11, 326.0f},
    {"iPhone5,1", 13, 326.0f},
    {"iPhone5,2", 13, 326.0f},
    {"iPhone5,3", 17, 326.0f},
    {"iPhone5,4", 17, 326.0f},
    {"iPhone6,1", 18, 326.0f},
    {"iPhone7,2", 21, 326.0f},
    {"iPhone7,20", 21, 326.0f}, // only nine characters are compared
    {"iPhone7,1", 22, 401.0f},
    {"iPhone8,1", 25, 326.0f},
    {"iPhone8,2", 26, 401.0f},
    {"iPhone8,4", 29, 326.0f},
    {"iPhone8,3", 10001, 326.0f},
    {"iPhone9,1", 31, 326.0f},
    {"iPhone9,3", 31, 326.0f},
    {"iPhone9,2", 32, 401.0f},
    {"iPhone9,4", 32, 401.0f},
    {"iPhone10,1", 10001, 326.0f},
    {"iPod4,1", 9, 326.0f},
    {"iPod4,2", 10003, 326.0f},
    {"iPod5,1", 14, 326.0f},
    {"iPod7,1", 33, 326.0f},
    {"iPod9,1", 10003, 326.0f},
    {"iPad2,1", 10, 132.0f},
    {"iPad2,4", 10, 132.0f},
    {"iPad2,5", 15, 163.0f},
    {"iPad3,3", 12, 264.0f},
    {"iPad3,4", 16, 264.0f},
    {"iPad4,1", 19, 264.0f},
    {"iPad4,3", 19, 264.0f},
    {"iPad4,4", 20, 326.0f},
    {"iPad4,6", 20, 326.0f},
    {"iPad4,7", 23, 326.0f},
    {"iPad5,0", 10002, 264.0f},
    {"iPad5,1", 28, 326.0f},
    {"iPad5,2", 28, 326.0f},
    {"iPad5,3", 24, 264.0f},
    {"iPad5,4", 24, 264.0f},
    {"iPad6,3", 30, 264.0f},
    {"iPad6,4", 30, 264.0f},
    {"iPad6,5", 10002, 264.0f},
    {"iPad6,7", 27, 264.0f},
    {"iPad6,8", 27, 264.0f},
    {"iPad6,11", 34, 264.0f},
    {"iPad6,12", 34, 264.0f},
    {"iPad7,1", 35, 264.0f},
    {"iPad7,2", 35, 264.0f},
    {"iPad7,3", 36, 264.0f},
    {"iPad7,4", 36, 264.0f},
    {"iPad7,5", 10002, 264.0f},
    {"iPad5,", 10002, 264.0f}, // no digits after the comma read as 0
    {"iPad1,1", 10002, 264.0f},
    {"x86_64", 0, 0.0f},
    {"", 0, 0.0f},
    {"AppleTV5,3", 0, 0.0f},
};

// Resets on both sides: SetUp drops what earlier code in the process cached, and TearDown keeps an
// identifier or path set here from reaching later tests.
class DeviceIdentificationTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetDeviceIdentification(); }
    void TearDown() override { ResetDeviceIdentification(); }
};
} // namespace

TEST(DeviceGenerationTest, EveryTableRowGivesItsCodeAndDensity)
{
    for (const GenerationCase& c : kGenerationCases)
    {
        // Names the identifier in a failure message, since all rows share the same expectations.
        SCOPED_TRACE(c.identifier);
        const int32_t generation = DeviceGenerationFromIdentifier(c.identifier);
        EXPECT_EQ(generation, c.generation);
        // Looks up the density of the code actually returned, so a wrong code can fail both
        // checks. Exact float comparison works because the table returns its literals unchanged.
        EXPECT_EQ(DeviceDPIFromGeneration(generation), c.dpi);
    }
    EXPECT_EQ(DeviceGenerationFromIdentifier(nullptr), 0);
}

TEST(DeviceGenerationTest, StylusAndWideColorFollowTheirCodes)
{
    // Runs past 36, the highest listed code, so that the gaps and the codes just above are checked
    // to be false as well.
    for (int32_t code = 0; code <= 40; ++code)
    {
        SCOPED_TRACE(code);
        const bool stylus = code == 27 || code == 30 || code == 35 || code == 36;
        const bool wide = code == 30 || code == 31 || code == 32 || code == 35 || code == 36;
        EXPECT_EQ(GenerationSupportsStylus(code), stylus);
        EXPECT_EQ(GenerationSupportsWideColor(code, true), wide);
        // Without the system version no code has wide colour, not even 30 to 32.
        EXPECT_FALSE(GenerationSupportsWideColor(code, false));
    }
}

TEST(DeviceGenerationTest, VersionNumbersAndGraphicsMemory)
{
    const struct
    {
        // Covers two parts, three parts, one part, nothing, and text without a number; "10.3.1" is
        // 100000 + 300 + 1.
        const char* version;
        int32_t number;
    } versions[] = {{"11.2", 110200}, {"10.3.1", 100301}, {"9", 90000}, {"", 0}, {"beta", 0}};
    for (const auto& c : versions)
    {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(OSVersionNumberFromString(c.version), c.number);
    }
    const struct
    {
        // 2048 is already a power of two and is not rounded up, while 1025 goes to 2048 and gives
        // 512. 1 gives 0 through the integer division, 0 through the early return.
        int32_t physical;
        int32_t graphics;
    } memory[] = {{2048, 512}, {1000, 256}, {1025, 512}, {1, 0}, {0, 0}};
    for (const auto& c : memory)
    {
        SCOPED_TRACE(c.physical);
        EXPECT_EQ(GraphicsMemoryMBFromPhysical(c.physical), c.graphics);
    }
}

TEST_F(DeviceIdentificationTest, AnUnknownMachineIsLookedUpAgainAndAKnownOneIsKept)
{
    SetMachineIdentifier("x86_64");
    // This 0 is not kept, which is why the next identifier takes effect without a reset.
    EXPECT_EQ(DeviceGeneration(), 0);
    SetMachineIdentifier("iPhone9,4");
    EXPECT_EQ(DeviceGeneration(), 32);
    SetMachineIdentifier("iPad6,11");
    // Would be 34 if the code were looked up again; the 32 found first is kept.
    EXPECT_EQ(DeviceGeneration(), 32);
    // First density query of this test: it uses the kept code 32, not the 264 of the iPad set
    // last.
    EXPECT_EQ(DeviceDPI(), 401.0f);
}

TEST_F(DeviceIdentificationTest, WithoutAModelTheMachineIsTheProcessorArchitecture)
{
    // Holds only when the test program runs without a "device-model" argument, which would replace
    // uname's answer.
    EXPECT_STREQ(MachineIdentifier(), GetProcessorTypeString().c_str());
    EXPECT_EQ(DeviceGeneration(), 0);
    EXPECT_EQ(AdvertisingIdentifier(), nullptr);
    EXPECT_FALSE(AdvertisingTrackingEnabled());
}

TEST_F(DeviceIdentificationTest, SystemStringsAndVersionNumber)
{
    // Has to come before GetOSVersionNumber, which keeps its first result other than 0.
    SetDeviceSystemVersion("11.2");
    EXPECT_EQ(GetOSVersionNumber(), 110200);
    EXPECT_EQ(GetOperatingSystemString(), core::string(SystemName()) + " 11.2");
    EXPECT_GT(GetPhysicalMemoryMB(), 0);
    EXPECT_EQ(GetGraphicsMemoryMB(), GraphicsMemoryMBFromPhysical(GetPhysicalMemoryMB()));
}

TEST_F(DeviceIdentificationTest, TheVendorIdentifierIsAUUIDKeptAcrossRuns)
{
    ScopedTempFolder folder;
    // The test body does not create the "user" folder itself, though the fopen for writing further
    // down needs it to exist.
    const std::string path = folder.Path() + "/user/vendor-identifier";
    SetVendorIdentifierPath(path.c_str());
    // Copied into a std::string because the returned pointer leads into the record that the resets
    // below replace.
    const std::string first = VendorIdentifier();
    ASSERT_EQ(first.size(), 36u);
    // Character 14 opens the third group and holds the UUID version digit.
    EXPECT_EQ(first[14], '4');
    EXPECT_EQ(std::string(DeviceIdentifier()), first);

    // A later run of the same user reads the stored one.
    ResetDeviceIdentification();
    // The reset also dropped the path; without this line the identifier would come from the user's
    // real data folder.
    SetVendorIdentifierPath(path.c_str());
    EXPECT_EQ(std::string(VendorIdentifier()), first);

    // A damaged file is replaced by a fresh identifier.
    ResetDeviceIdentification();
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // 17 characters, so the length check alone rejects it.
    fputs("not an identifier", file);
    fclose(file);
    SetVendorIdentifierPath(path.c_str());
    const std::string replaced = VendorIdentifier();
    EXPECT_EQ(replaced.size(), 36u);
    // Two random identifiers could be equal only by chance.
    EXPECT_NE(replaced, first);
}
