// libFuzzer target: the web request's readers of outside text. The first byte picks the reader:
// 0 a response header block (every stored name is found again, and a name is never empty of its
// value's terminator), 1 a script's header as name NUL value through SetChecked (an accepted one is
// stored under its name and passes the checks again), 2 a redirect as base NUL location (the
// resolved URL, its scheme, origin and stripped form), 3 a URL without its credentials (which then
// has none).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "Modules/Web/HeaderHelper.h"
#include "Modules/Web/WebRequestUrl.h"

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::pair<std::string, std::string> SplitAtNul(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t nul = text.find('\0');
    if (nul == std::string::npos)
        return {text, std::string()};
    return {text.substr(0, nul), text.substr(nul + 1)};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0] % 4;
    ++data;
    --size;
    switch (mode)
    {
    case 0:
    {
        HeaderHelper headers;
        headers.ParseHeaderText(reinterpret_cast<const char*>(data), size);
        for (size_t i = 0; i < headers.GetCount(); ++i)
        {
            const WebHeader& header = headers.GetHeader(i);
            Check(headers.Find(header.name.c_str()) == &header);
            Check(std::memchr(header.name.c_str(), '\n', header.name.size()) == nullptr);
        }
        break;
    }
    case 1:
    {
        const auto [name, value] = SplitAtNul(data, size);
        HeaderHelper headers;
        const int32_t code = headers.SetChecked(name.c_str(), value.substr(0, value.find('\0')).c_str(), true);
        Check(code == 0 || code == 32 || code == 33 || code == 34);
        if (code == 0)
        {
            Check(headers.GetValue(name.c_str()) != nullptr);
            Check(HeaderHelper::IsValidName(name.c_str(), name.size()));
            Check(!HeaderHelper::IsReservedName(name.c_str()));
        }
        break;
    }
    case 2:
    {
        const auto [base, location] = SplitAtNul(data, size);
        const core::string target = ResolveWebUrl(base, location);
        const core::string scheme = GetWebUrlScheme(target.c_str());
        if (!IsSameWebOrigin(base, std::string_view(target.c_str(), target.size())))
        {
            const core::string stripped = StripWebUrlCredentials(std::string_view(target.c_str(), target.size()));
            Check(!HasWebUrlCredentials(std::string_view(stripped.c_str(), stripped.size())));
        }
        (void)scheme;
        break;
    }
    default:
    {
        const std::string url(reinterpret_cast<const char*>(data), size);
        core::string user, password;
        const core::string stripped = StripWebUrlCredentials(url, &user, &password);
        Check(!HasWebUrlCredentials(std::string_view(stripped.c_str(), stripped.size())));
        Check(stripped.size() <= url.size());
        break;
    }
    }
    return 0;
}
