// URL resolution against the examples of RFC 3986 section 5.4, origins and credentials.
#include <gtest/gtest.h>
#include <string>

#include "Modules/Web/WebRequestUrl.h"

namespace
{
TEST(WebRequestUrlTest, ReferencesResolveAsTheGenericSyntaxExamples)
{
    // RFC 3986, 5.4.1 and 5.4.2, against the base "http://a/b/c/d;p?q".
    const char* const base = "http://a/b/c/d;p?q";
    const std::pair<const char*, const char*> cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"},
        {"g;x", "http://a/b/c/g;x"},
        {"g;x?y#s", "http://a/b/c/g;x?y#s"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../", "http://a/"},
        {"../../g", "http://a/g"},
        {"../../../g", "http://a/g"},
        {"../../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {".g", "http://a/b/c/.g"},
        {"g..", "http://a/b/c/g.."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"./g/.", "http://a/b/c/g/"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"},
        {"g?y/../x", "http://a/b/c/g?y/../x"},
        {"g#s/./x", "http://a/b/c/g#s/./x"},
        {"g#s/../x", "http://a/b/c/g#s/../x"},
        {"http:g", "http:g"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(ResolveWebUrl(base, c.first).c_str()), c.second) << c.first;
    EXPECT_EQ(std::string(ResolveWebUrl("https://h:8443", "next").c_str()), "https://h:8443/next")
        << "a base with an authority and no path";
}

TEST(WebRequestUrlTest, OriginsCompareSchemeHostAndPort)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"http://a.example/x", "http://a.example/y?q", true},
        {"http://A.Example/x", "HTTP://a.example:80/", true},
        {"https://a.example/", "https://a.example:443/z", true},
        {"http://a.example/", "https://a.example/", false},
        {"http://a.example/", "http://b.example/", false},
        {"http://a.example:8080/", "http://a.example/", false},
        {"http://user:pw@a.example/", "http://a.example/", true},
        {"http://[::1]:80/", "http://[::1]/", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSameWebOrigin(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

TEST(WebRequestUrlTest, StrippingCredentialsKeepsEveryOtherPart)
{
    core::string user, password;
    EXPECT_TRUE(HasWebUrlCredentials("https://me:s%40cret@host:8443/p/a?x=1&y=2#frag"));
    EXPECT_EQ(
        std::string(StripWebUrlCredentials("https://me:s%40cret@host:8443/p/a?x=1&y=2#frag", &user, &password).c_str()),
        "https://host:8443/p/a?x=1&y=2#frag");
    EXPECT_EQ(std::string(user.c_str()), "me");
    EXPECT_EQ(std::string(password.c_str()), "s%40cret");
    EXPECT_FALSE(HasWebUrlCredentials("https://host/p?mail=a@b"));
    EXPECT_EQ(std::string(StripWebUrlCredentials("https://host/p?mail=a@b").c_str()), "https://host/p?mail=a@b");
    EXPECT_EQ(std::string(StripWebUrlCredentials("http://only@host/").c_str()), "http://host/");
    EXPECT_EQ(std::string(GetWebUrlScheme("HTTPS://x/").c_str()), "https");
    EXPECT_EQ(std::string(GetWebUrlScheme("/relative").c_str()), "");
}
} // namespace
