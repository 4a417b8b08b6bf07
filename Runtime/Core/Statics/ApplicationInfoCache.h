#pragma once
// What the platform knows about the running application (bundle identifier,
// version, installer store), asked once and then served from the cache.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

class ApplicationInfoCache
{
public:
    ApplicationInfoCache();

    // Each value is filled by the platform layer on its first request; later
    // requests return a copy of what was stored then, until the platform layer
    // installs other fill functions (a value asked before it was installed is
    // asked again).
    core::string GetBundleIdentifier();
    core::string GetApplicationVersion();
    core::string GetInstallerName();

private:
    void ForgetValuesOfEarlierFillFunctions();

    core::string m_BundleIdentifier;
    core::string m_ApplicationVersion;
    core::string m_InstallerName;
    bool m_BundleIdentifierFilled;
    bool m_ApplicationVersionFilled;
    bool m_InstallerNameFilled;
    uint32_t m_FillGeneration;
};

// The cache of the process-wide holder; null before the engine's start-up
// created it and after shutdown.
ApplicationInfoCache* GetApplicationInfoCache();

// The platform seam: one fill function per value.
typedef void (*ApplicationInfoFillFunction)(core::string& value);
struct ApplicationInfoFillFunctions
{
    ApplicationInfoFillFunction bundleIdentifier;
    ApplicationInfoFillFunction applicationVersion;
    ApplicationInfoFillFunction installerName;
};
// Null restores the defaults of this platform, which answer what the player gave
// with SetApplicationInfoSettings (empty until then).
void SetApplicationInfoFillFunctions(const ApplicationInfoFillFunctions* functions);
// Null counts as empty.
void SetApplicationInfoSettings(const char* bundleIdentifier, const char* applicationVersion,
                                const char* installerName);
