// The application-information cache and its platform seam.
#include "Runtime/Core/Statics/ApplicationInfoCache.h"

namespace
{
struct ApplicationInfoSettings
{
    core::string bundleIdentifier{kMemString};
    core::string applicationVersion{kMemString};
    core::string installerName{kMemString};
};
} // namespace

// Built on the first call rather than during static initialisation, so its strings do not exist
// before something asks for them.
static ApplicationInfoSettings& Settings()
{
    static ApplicationInfoSettings s_Settings;
    return s_Settings;
}

static void FillBundleIdentifierFromSettings(core::string& value)
{
    value = Settings().bundleIdentifier;
}

static void FillApplicationVersionFromSettings(core::string& value)
{
    value = Settings().applicationVersion;
}

static void FillInstallerNameFromSettings(core::string& value)
{
    value = Settings().installerName;
}

static const ApplicationInfoFillFunctions kSettingsFillFunctions = {
    &FillBundleIdentifierFromSettings, &FillApplicationVersionFromSettings, &FillInstallerNameFromSettings};

// The table is held by value, so a caller's struct need not outlive the call that installs it.
static ApplicationInfoFillFunctions s_FillFunctions = kSettingsFillFunctions;
// Counts the changes of fill functions: what a cache filled before the latest change is asked again.
static uint32_t s_FillFunctionsGeneration = 0;

void SetApplicationInfoFillFunctions(const ApplicationInfoFillFunctions* functions)
{
    s_FillFunctions = functions != nullptr ? *functions : kSettingsFillFunctions;
    // Moves on every call, even when the same functions are installed again, so each cache refills
    // its values on their next request.
    ++s_FillFunctionsGeneration;
}

// The generation is not changed here. A cache that has already filled a value from the settings
// keeps returning it; new settings reach only the values it has yet to ask for.
void SetApplicationInfoSettings(const char* bundleIdentifier, const char* applicationVersion, const char* installerName)
{
    ApplicationInfoSettings& settings = Settings();
    settings.bundleIdentifier.assign(bundleIdentifier != nullptr ? bundleIdentifier : "");
    settings.applicationVersion.assign(applicationVersion != nullptr ? applicationVersion : "");
    settings.installerName.assign(installerName != nullptr ? installerName : "");
}

static core::string FillOnce(core::string& value, bool& filled, ApplicationInfoFillFunction fill)
{
    if (!filled)
    {
        // Set before the fill and whatever its outcome: a null function, or one that leaves the
        // value alone, counts as an answer and is not tried again.
        filled = true;
        if (fill != nullptr)
            fill(value);
    }
    return value;
}

ApplicationInfoCache::ApplicationInfoCache()
    : m_BundleIdentifier(kMemString), m_ApplicationVersion(kMemString), m_InstallerName(kMemString),
      m_BundleIdentifierFilled(false), m_ApplicationVersionFilled(false), m_InstallerNameFilled(false),
      m_FillGeneration(s_FillFunctionsGeneration)
{
}

// Caches are not told of a change; each notices it on its next request. A cache made at generation
// 0 finds 1 after one installation, drops all three flags and records 1. The old strings stay in
// place until each value is asked for again.
void ApplicationInfoCache::ForgetValuesOfEarlierFillFunctions()
{
    if (m_FillGeneration == s_FillFunctionsGeneration)
        return;
    m_FillGeneration = s_FillFunctionsGeneration;
    m_BundleIdentifierFilled = m_ApplicationVersionFilled = m_InstallerNameFilled = false;
}

core::string ApplicationInfoCache::GetBundleIdentifier()
{
    // Must come before FillOnce, which looks only at the flag and would otherwise return the value
    // of the earlier functions.
    ForgetValuesOfEarlierFillFunctions();
    return FillOnce(m_BundleIdentifier, m_BundleIdentifierFilled, s_FillFunctions.bundleIdentifier);
}

core::string ApplicationInfoCache::GetApplicationVersion()
{
    ForgetValuesOfEarlierFillFunctions();
    return FillOnce(m_ApplicationVersion, m_ApplicationVersionFilled, s_FillFunctions.applicationVersion);
}

core::string ApplicationInfoCache::GetInstallerName()
{
    ForgetValuesOfEarlierFillFunctions();
    return FillOnce(m_InstallerName, m_InstallerNameFilled, s_FillFunctions.installerName);
}
