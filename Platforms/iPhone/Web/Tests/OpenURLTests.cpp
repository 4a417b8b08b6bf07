// URL opening: which addresses are handed on, that the opener gets the URL as one untouched argument
// (no shell sees it), and the escaped error page of the web view.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "Platforms/iPhone/TestSupport/ShellTestSupport.h"
#include "Platforms/iPhone/Web/OpenURL.h"

namespace
{
TEST(OpenURL, OnlyWebAndMailAddressesWithoutControlCharactersAreOpenable)
{
    struct Case
    {
        const char* url;
        bool openable;
    };
    const Case cases[] = {
        {"https://example.com/a?b=c#d", true}, {"HTTP://example.com", true},  {"mailto:someone@example.com", true},
        {"", false},                           {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
        {"-https://example.com", false},       {"--help", false},             {"https://example.com/\n", false},
        {"https://exa\x7fmple.com", false},    {"https://", false},           {"https:///path", false},
        {"http:example.com", false},           {"mailto:", false},            {"smb://server/share", false},
        {"not a url", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsOpenableURL(c.url), c.openable) << c.url;
}

TEST(OpenURL, OpenerReceivesTheURLAsOneArgumentNoShellExpands)
{
    ScopedTempFolder folder;
    const std::string opener = folder.Path() + "/opener";
    const std::string out = folder.Path() + "/args";
    // The test's own stand-in for the desktop opener: it writes each argument on a line.
    std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out << "'\n";
    chmod(opener.c_str(), 0700);
    SetURLOpenerProgram(opener.c_str());

    const char* url = "https://example.com/?q=$(touch pwned);echo 'x' `id` a b";
    const pid_t pid = SpawnURLOpener(url);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::stringstream written;
    written << std::ifstream(out).rdbuf();
    EXPECT_EQ(written.str(), std::string(url) + "\n");

    EXPECT_EQ(SpawnURLOpener("file:///etc/passwd"), -1);
    {
        ShellLogRecord log;
        OpenURL("-x");
        EXPECT_TRUE(ShellLogRecord::Has("OpenURL refused"));
        ShellLogRecord::Messages().clear();
        OpenURL("");
        EXPECT_TRUE(ShellLogRecord::Messages().empty()) << "an empty address opens nothing, silently";
    }
    SetURLOpenerProgram("");
}

TEST(OpenURL, WebViewErrorPageEscapesTheDescription)
{
    EXPECT_EQ(BuildWebViewErrorPage("Host <b>\"a\" & 'b'</b> not found"),
              "<html><center><font size=+5 color='red'>An error occurred:<br>"
              "Host &lt;b&gt;&quot;a&quot; &amp; &#39;b&#39;&lt;/b&gt; not found</font></center></html>");
}
} // namespace
