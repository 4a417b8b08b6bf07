#pragma once
// How the application was installed (store, developer build, ad hoc, enterprise)
// and the bundle's identifier, version and installer name for the
// application-info cache.
#include "Runtime/Core/Strings/CoreString.h"

class PropertyListValue;

enum InstallMode
{
    kInstallModeUnknown = 0,
    kInstallModeStore = 1,
    kInstallModeDeveloper = 2,
    kInstallModeAdHoc = 3,
    kInstallModeEnterprise = 4,
};

// The rule on one provisioning profile (null: no profile, a store installation).
InstallMode InstallModeFromProfile(const PropertyListValue* profile);
// Computed once per process from the main bundle's embedded profile.
InstallMode GetInstallMode();
// Tests: the next GetInstallMode reads the profile again.
void ResetInstallModeForTests();

core::string GetBundleApplicationIdentifier();
// "CFBundleShortVersionString", else "CFBundleVersion".
core::string GetBundleApplicationVersion();
// "Apple Store" for a store installation, else empty.
core::string GetBundleInstallerName();

// Makes the application-info cache ask the main bundle.
void InstallBundleApplicationInfo();
