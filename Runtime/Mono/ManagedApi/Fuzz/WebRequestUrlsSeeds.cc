// Writes the URL fuzzer's seeds: the forms each function meets (relative, network-path,
// absolute-path, bare domain, escapes, file and blob URLs; redirects with and without a base).
// Usage: WebRequestUrlsSeeds <folder>.
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"

namespace
{
int WriteSeeds(const std::string& folder)
{
    std::vector<std::pair<std::string, std::string>> seeds;
    const char* const urls[] = {"//h/a",
                                "/a",
                                "a/b",
                                "www.example.com:8080/x?y#z",
                                "HTTP://H/a/../b",
                                "http://h/%41%zz",
                                "file:///tmp/a%20b",
                                "blob:x",
                                "http://[::1]:80/"};
    int at = 0;
    for (const char* url : urls)
    {
        seeds.emplace_back("initial-" + std::to_string(at++), std::string(1, '\0') + url);
        seeds.emplace_back("redirect-" + std::to_string(at++),
                           std::string(1, '\1') + "http://a.com/p/q" + std::string(1, '\0') + url);
    }
    seeds.emplace_back("decode", std::string(1, '\2') + "a+b%C3%A9%4");
    return WriteSeedFiles(folder, seeds);
}
} // namespace

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &WriteSeeds);
}
