#pragma once
// Where the online services are: one base address, a setting (the boot-configuration key
// "online-services-url", also "-online-services-url URL" on the command line). The configuration
// is fetched from "<base>/config" and events go to "<base>/v1/events". No address is built in.
#include "Runtime/Core/Strings/CoreString.h"

namespace OrvixEngine
{
namespace Connect
{
extern const char* const kOnlineServicesUrlKey;

// The boot configuration's value with trailing '/' removed; empty when unset.
core::string GetOnlineServicesBaseUrl();
core::string ConfigUrlForBase(const core::string& base);
core::string EventsUrlForBase(const core::string& base);

// The payloads carry device identifiers: only https with a host, or http to the loopback
// ("127.x.x.x", "localhost", "[::1]"), may receive them.
bool IsAcceptedServiceUrl(const core::string& url);
// As above; a refused non-empty address is reported once per call with what it is used for.
bool CheckServiceUrl(const core::string& url, const char* purpose);
} // namespace Connect
} // namespace OrvixEngine
