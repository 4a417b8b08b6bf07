// The service addresses: the base setting and the check every address passes before use.
#include "Modules/Web/Connect/ServiceAddress.h"

#include <cstring>
#include <strings.h>

#include "Runtime/Core/Config/BootConfig.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"

namespace OrvixEngine
{
namespace Connect
{
const char* const kOnlineServicesUrlKey = "online-services-url";

core::string GetOnlineServicesBaseUrl()
{
    const char* value = BootConfig::GetData().GetValue(kOnlineServicesUrlKey);
    core::string base = value != nullptr ? core::string(value) : core::string();
    while (!base.empty() && base[base.size() - 1] == '/')
        base.resize(base.size() - 1);
    return base;
}

core::string ConfigUrlForBase(const core::string& base)
{
    // An empty base stays empty instead of turning into the bare path "/config".
    return base.empty() ? core::string() : base + "/config";
}

core::string EventsUrlForBase(const core::string& base)
{
    return base.empty() ? core::string() : base + "/v1/events";
}

namespace
{
// Expects the host without its port, and an IPv6 address still in its brackets.
bool IsLoopbackHost(const core::string& host)
{
    if (strcasecmp(host.c_str(), "localhost") == 0 || host == "[::1]")
        return true;
    // Dotted IPv4 in 127.0.0.0/8: four decimal parts, each 0 to 255.
    if (strncmp(host.c_str(), "127.", 4) != 0)
        return false;
    int parts = 0;
    size_t at = 0;
    // The "<=" lets an empty last part be seen: in "127.0.0." the final pass starts at the end of
    // the text and is refused below.
    while (at <= host.size())
    {
        size_t end = host.find('.', at);
        if (end == core::string::npos)
            end = host.size();
        // At most three digits a part also keeps the value at 999 or less, so it cannot overflow.
        if (end == at || end - at > 3)
            return false;
        int value = 0;
        for (size_t i = at; i < end; ++i)
        {
            if (host[i] < '0' || host[i] > '9')
                return false;
            value = value * 10 + (host[i] - '0');
        }
        if (value > 255)
            return false;
        ++parts;
        at = end + 1;
    }
    // Short forms such as "127.1" have two parts and are refused.
    return parts == 4;
}
} // namespace

bool IsAcceptedServiceUrl(const core::string& url)
{
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == core::string::npos)
        return false;
    const core::string scheme = url.substr(0, schemeEnd);
    const size_t hostStart = schemeEnd + 3;
    size_t hostEnd = url.find_first_of("/?#", hostStart);
    if (hostEnd == core::string::npos)
        hostEnd = url.size();
    // The '@' test has to precede the port split: "localhost:pw@other" would otherwise be cut at
    // its colon and pass for "localhost".
    core::string authority = url.substr(hostStart, hostEnd - hostStart);
    // Credentials in the address would travel with every payload.
    if (authority.find('@') != core::string::npos)
        return false;
    core::string host = authority;
    // An IPv6 host contains colons itself, so it is cut after ']' and not at the first ':'.
    // "[::1]:8080" gives "[::1]".
    if (!host.empty() && host[0] == '[')
    {
        const size_t close = host.find(']');
        if (close == core::string::npos)
            return false;
        host = host.substr(0, close + 1);
    }
    else if (const size_t colon = host.find(':'); colon != core::string::npos)
        host = host.substr(0, colon);
    if (host.empty())
        return false;
    if (strcasecmp(scheme.c_str(), "https") == 0)
        return true;
    return strcasecmp(scheme.c_str(), "http") == 0 && IsLoopbackHost(host);
}

bool CheckServiceUrl(const core::string& url, const char* purpose)
{
    if (IsAcceptedServiceUrl(url))
        return true;
    // An empty address means the service is not configured, so it is refused without an error
    // message.
    if (!url.empty())
        // The address itself is not shown: it may carry credentials.
        ErrorString(
            FormatString("Online services: the %s address is refused: it must be https, or http to this machine",
                         purpose)
                .c_str());
    return false;
}
} // namespace Connect
} // namespace OrvixEngine
