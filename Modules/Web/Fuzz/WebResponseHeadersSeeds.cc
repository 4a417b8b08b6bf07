// Writes the web header fuzzer's seed corpus: response blocks as the transport builds them, script
// headers the rules accept and refuse, redirects from the URL resolution examples, and URLs with
// credentials. Usage: WebResponseHeadersSeeds <folder>.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const std::string nul(1, '\0');
    const std::vector<std::pair<uint8_t, std::string>> seeds = {
        {0, "Status: HTTP/1.1 200 OK\nContent-Type: text/plain\nContent-Length: 11\n"},
        {0, "Set-Cookie: a=1\r\nset-cookie: b=2\r\nX-Empty:\r\n no colon\r\n"},
        {1, "X-Custom" + nul + "value (comment) \"q\\\"uoted\""},
        {1, "host" + nul + "example.org"},
        {1, "From" + nul + "a@b (c)"},
        {1, "X-Fold" + nul + "a\r\n b"},
        {2, "http://a/b/c/d;p?q" + nul + "../../g?y#s"},
        {2, "https://u:p@a.example:8443/x" + nul + "//other.example/landing?keep=1"},
        {2, "http://a/" + nul + "file:///etc/hostname"},
        {3, "https://me:s%40cret@host:8443/p/a?x=1&mail=a@b#frag"},
    };
    for (size_t i = 0; i < seeds.size(); ++i)
        if (!WriteSelectedFuzzSeed(argv[1], "web-" + std::to_string(i), seeds[i].first, 0,
                                   reinterpret_cast<const uint8_t*>(seeds[i].second.data()), seeds[i].second.size()))
            return 1;
    return 0;
}
