#pragma once
// The main bundle: a folder holding "Info.plist" and, for signed builds, the
// embedded provisioning profile. Both are read once and kept until the bundle
// folder changes.
#include "Runtime/Core/Strings/CoreString.h"
#include "StandIns/Foundation/PropertyList.h"

namespace MainBundle
{
// The shell (or a test) names the bundle folder; by default it is the folder of
// the running executable.
void SetPath(const core::string& folder);
core::string GetPath();

// "CFBundleIdentifier" of the information dictionary, empty when absent.
core::string GetBundleIdentifier();
// A value of the information dictionary, null when the key (or the file) is absent.
const PropertyListValue* ObjectForInfoDictionaryKey(const char* key);
// The property list inside "embedded.mobileprovision" (a signed envelope around
// an XML property list); false when the bundle has none or it cannot be read.
bool ReadEmbeddedProvisioningProfile(PropertyListValue& out);
// The property list inside a profile's bytes, from its root element to its end; false when the
// bytes hold none or it does not parse (logged against `sourceName`).
bool ParseProvisioningProfile(const char* bytes, size_t size, const char* sourceName, PropertyListValue& out);
} // namespace MainBundle
