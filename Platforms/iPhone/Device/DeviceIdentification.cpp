// Cached device facts. The strings live for the process; the cache only resets for tests.
#include "Platforms/iPhone/Device/DeviceIdentification.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>

#include "Platforms/iPhone/Device/DeviceGeneration.h"
#include "Platforms/iPhone/PlayerPrefs/AtomicFileWrite.h"
#include "Platforms/iPhone/System/PlatformServices.h"
#include "Runtime/Core/Config/CommandLine.h"
#include "Runtime/Core/Platform/PlatformQueries.h"
#include "Runtime/Player/FileSystem/DataFolders/XdgDataFolders.h"

namespace
{
// Answers questions about the device from one process-wide record, s_Facts, filled piece by piece
// on first demand. The machine identifier leads to the generation code, and the code to the
// density and feature answers, each step calling the one before it. The setters replace inputs but
// leave answers already derived from them, so they belong before the first query or after
// ResetDeviceIdentification. Returned char pointers point into the record and last only until the
// string behind them is replaced.
struct DeviceFacts
{
    core::string machine;
    // A separate flag, because an empty identifier is a possible answer when uname fails.
    bool hasMachine = false;
    int32_t generation = 0;
    float dpi = 0.0f;
    // Needed because 0.0f is a real result, the density of an unrecognised machine.
    bool hasDPI = false;
    core::string deviceName, systemName;
    bool hasNames = false;
    core::string systemVersion = kDefaultSystemVersion;
    int32_t osVersionNumber = 0;
    core::string vendorIdentifier;
    core::string vendorPath;
    int32_t physicalMB = 0;
};
DeviceFacts s_Facts;

core::string UnameMachine()
{
    utsname name;
    return uname(&name) == 0 ? core::string(name.machine) : core::string();
}

void FillNames()
{
    if (s_Facts.hasNames)
        return;
    utsname name;
    if (uname(&name) == 0)
    {
        s_Facts.deviceName = name.nodename;
        s_Facts.systemName = name.sysname;
    }
    // Set even when uname failed: the names then stay empty and are not asked for again.
    s_Facts.hasNames = true;
}

core::string NewUUIDString()
{
    std::random_device random;
    uint8_t bytes[16];
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(random());
    // Only the high half of the byte changes: 0xA7 becomes 0x47, so character 14 of the text is
    // '4'.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    // 32 hex digits, 4 dashes and the terminator.
    char text[37];
    snprintf(text, sizeof(text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
             bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
             bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return core::string(text);
}

bool IsUUIDString(const char* text, size_t length)
{
    // Accepts just the form NewUUIDString prints, 36 characters with capital hex digits. A
    // trailing newline or lower-case letters make the stored text invalid.
    if (length != 36)
        return false;
    for (size_t i = 0; i < length; ++i)
    {
        const char c = text[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

core::string VendorIdentifierPath()
{
    if (!s_Facts.vendorPath.empty())
        return s_Facts.vendorPath;
    const XdgEnvironment environment = ReadXdgEnvironment();
    const core::string folder = ResolveXdgFolder(environment.dataHome, environment.home, ".local/share", "Orvix");
    // An empty result means there is no place to store the identifier; VendorIdentifier then skips
    // both reading and writing.
    return folder.empty() ? core::string() : folder + "/vendor-identifier";
}

int32_t QueryPhysicalMemoryMB()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf answers -1 on failure, hence the sign checks before the casts to unsigned. 2097152
    // pages of 4096 bytes give 8192.
    if (pages > 0 && pageSize > 0)
        return static_cast<int32_t>(static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) / 1048576u);
    // The fallback is summed in 64 bits: a 32-bit product wraps on machines with 4 GiB or more.
    struct sysinfo info;
    // totalram counts units of mem_unit bytes, not always single bytes.
    if (sysinfo(&info) == 0)
        return static_cast<int32_t>(static_cast<uint64_t>(info.totalram) * info.mem_unit / 1048576u);
    return 0;
}
} // namespace

bool IsIPhone()
{
    return strncmp(MachineIdentifier(), "iPhone", 6) == 0;
}

const char* MachineIdentifier()
{
    if (!s_Facts.hasMachine)
    {
        const core::string model = CommandLine::GetArgumentValue("device-model");
        s_Facts.machine = !model.empty() ? model : UnameMachine();
        s_Facts.hasMachine = true;
    }
    return s_Facts.machine.c_str();
}

int32_t DeviceGeneration()
{
    // The unknown kinds count as found: 10001 is not 0, so it is kept like a listed code.
    if (s_Facts.generation == 0)
        s_Facts.generation = DeviceGenerationFromIdentifier(MachineIdentifier());
    return s_Facts.generation;
}

float DeviceDPI()
{
    if (!s_Facts.hasDPI)
    {
        s_Facts.dpi = DeviceDPIFromGeneration(DeviceGeneration());
        s_Facts.hasDPI = true;
    }
    return s_Facts.dpi;
}

bool DeviceSupportsStylus()
{
    return GenerationSupportsStylus(DeviceGeneration());
}

bool DeviceSupportsWideColor()
{
    return GenerationSupportsWideColor(DeviceGeneration(), GetOSVersionFlags().v10_0);
}

const char* DeviceName()
{
    FillNames();
    return s_Facts.deviceName.c_str();
}

const char* SystemName()
{
    FillNames();
    return s_Facts.systemName.c_str();
}

const char* SystemVersion()
{
    return s_Facts.systemVersion.c_str();
}

const char* VendorIdentifier()
{
    // An empty string means not read yet; after the first successful call the file is not opened
    // again.
    if (!s_Facts.vendorIdentifier.empty())
        return s_Facts.vendorIdentifier.c_str();
    const core::string path = VendorIdentifierPath();
    if (!path.empty())
    {
        if (FILE* file = fopen(path.c_str(), "rb"))
        {
            char text[64] = {};
            // Reads up to 63 bytes, more than a valid file holds, so extra content shows up as a
            // wrong length instead of being cut off unnoticed.
            const size_t length = fread(text, 1, sizeof(text) - 1, file);
            fclose(file);
            if (IsUUIDString(text, length))
                s_Facts.vendorIdentifier = core::string(text, length);
        }
    }
    // Reached alike for no path, a missing file and a file with invalid content.
    if (s_Facts.vendorIdentifier.empty())
    {
        const core::string fresh = NewUUIDString();
        // Kept for this run even when it cannot be stored; the next run then makes another.
        if (!path.empty())
            WriteFileAtomically(path, fresh.c_str(), fresh.size());
        s_Facts.vendorIdentifier = fresh;
    }
    return s_Facts.vendorIdentifier.c_str();
}

const char* DeviceIdentifier()
{
    return VendorIdentifier();
}

const char* AdvertisingIdentifier()
{
    return nullptr;
}

bool AdvertisingTrackingEnabled()
{
    return false;
}

int32_t ProcessorCount()
{
    return GetProcessorCount();
}

core::string GetOperatingSystemString()
{
    return core::string(SystemName()) + " " + SystemVersion();
}

int32_t GetOSVersionNumber()
{
    // A number other than 0 is kept, so SetDeviceSystemVersion has to come before the first call
    // here.
    if (s_Facts.osVersionNumber == 0)
        s_Facts.osVersionNumber = OSVersionNumberFromString(SystemVersion());
    return s_Facts.osVersionNumber;
}

core::string GetProcessorTypeString()
{
    // Asks uname directly, so a "device-model" argument changes MachineIdentifier but not this
    // answer.
    const core::string machine = UnameMachine();
    return machine.empty() ? core::string("UNKNOWN") : machine;
}

int32_t GetPhysicalMemoryMB()
{
    // A failed query gives 0 and is tried again at the next call.
    if (s_Facts.physicalMB == 0)
        s_Facts.physicalMB = QueryPhysicalMemoryMB();
    return s_Facts.physicalMB;
}

int32_t GetGraphicsMemoryMB()
{
    return GraphicsMemoryMBFromPhysical(GetPhysicalMemoryMB());
}

void SetMachineIdentifier(const char* identifier)
{
    // Null clears the flag, so the next read consults the switch and uname again; an empty string
    // counts as a set identifier.
    s_Facts.hasMachine = identifier != nullptr;
    s_Facts.machine = identifier != nullptr ? identifier : "";
}

void SetDeviceSystemVersion(const char* version)
{
    s_Facts.systemVersion = version != nullptr ? version : kDefaultSystemVersion;
}

void SetVendorIdentifierPath(const char* path)
{
    s_Facts.vendorPath = path != nullptr ? path : "";
    // Forgets the identifier from the old path, so that the next call reads or creates one at the
    // new path.
    s_Facts.vendorIdentifier.clear();
}

void ResetDeviceIdentification()
{
    s_Facts = DeviceFacts();
}
