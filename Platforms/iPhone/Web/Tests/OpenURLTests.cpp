// URL opening: which addresses are handed on, that the opener gets the URL as one untouched argument
// (no shell sees it); the web view over the key window, its Close button and its escaped error page.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "Platforms/iPhone/TestSupport/ShellTestSupport.h"
#include "Platforms/iPhone/Web/OpenURL.h"
#include "Platforms/iPhone/Web/WebViewController.h"
#include "Runtime/Player/Lifecycle/PlayerLifecycle.h"
#include "Runtime/Player/Lifecycle/PlayerRuntimeState.h"

namespace
{
// Runs the URL check over a table, starts a real child process to see which argument it receives,
// and drives the web view controller through the process-wide key window. What a load, a failure,
// a tap or the controller's end did is read back from the window's view list, its status bar flag
// and the view's document. The opener test replaces a process-wide setting and restores it at its
// end.
TEST(OpenURL, OnlyWebAndMailAddressesWithoutControlCharactersAreOpenable)
{
    struct Case
    {
        const char* url;
        bool openable;
    };
    const Case cases[] = {
        {"https://example.com/a?b=c#d", true},
        {"HTTP://example.com", true},
        {"mailto:someone@example.com", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-https://example.com", false},
        {"--help", false},
        {"https://example.com/\n", false},
        {"https://exa\x7fmple.com", false},
        {"https://", false},
        {"https:///path", false},
        {"http:example.com", false},
        {"mailto:", false},
        {"smb://server/share", false},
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
    // Without the execute bit posix_spawnp could not start the script.
    chmod(opener.c_str(), 0700);
    SetURLOpenerProgram(opener.c_str());

    // A shell would run both substitutions, cut the text at the semicolon and remove the quotes.
    // Spaces and quotes are no control characters, so the URL passes the check and reaches the
    // opener.
    const char* url = "https://example.com/?q=$(touch pwned);echo 'x' `id` a b";
    const pid_t pid = SpawnURLOpener(url);
    ASSERT_GT(pid, 0);
    int status = 0;
    // SpawnURLOpener leaves the child to its caller. The wait also ensures that the script has
    // finished writing before its output is read.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::stringstream written;
    written << std::ifstream(out).rdbuf();
    // The script writes one line for each argument, so a URL that had been split would show as
    // several lines.
    EXPECT_EQ(written.str(), std::string(url) + "\n");

    // The refusal comes before a process is started, so there is no child to wait for.
    EXPECT_EQ(SpawnURLOpener("file:///etc/passwd"), -1);
    {
        ShellLogRecord log;
        OpenURL("-x");
        EXPECT_TRUE(ShellLogRecord::Has("OpenURL refused"));
        // The refusal just logged is dropped, so a message found below can only come from the
        // empty address.
        ShellLogRecord::Messages().clear();
        OpenURL("");
        EXPECT_TRUE(ShellLogRecord::Messages().empty()) << "an empty address opens nothing, silently";
    }
    // The script disappears with the folder, so the default opener must be back before the test
    // ends.
    SetURLOpenerProgram("");
}

TEST(OpenURL, WebViewErrorPageEscapesTheDescription)
{
    // The description holds all five characters that are escaped; the slash of the closing tag
    // passes unchanged.
    EXPECT_EQ(BuildWebViewErrorPage("Host <b>\"a\" & 'b'</b> not found"),
              "<html><center><font size=+5 color='red'>An error occurred:<br>"
              "Host &lt;b&gt;&quot;a&quot; &amp; &#39;b&#39;&lt;/b&gt; not found</font></center></html>");
}

// The key window outlives each test. Resetting it on both sides protects a test from what earlier
// ones left and later ones from what it leaves.
class WebViewControllerTest : public ::testing::Test
{
protected:
    void SetUp() override { GetKitKeyWindow().Reset(); }
    void TearDown() override { GetKitKeyWindow().Reset(); }

    // The pause state a shown web view resumes.
    PlayerRuntimeState m_Run;
};

TEST_F(WebViewControllerTest, ViewsHaveTheirFixedFramesAndLook)
{
    WebViewController controller;
    const KitRect web = controller.WebView().Frame();
    const KitRect button = controller.CloseButton().Frame();
    // The two frames meet without a gap: 16 + 432 = 448, where the button begins, and it ends at
    // 480. Whole numbers this small are exact in a float, so == is reliable here.
    EXPECT_TRUE(web.x == 0.0f && web.y == 16.0f && web.width == 320.0f && web.height == 432.0f);
    EXPECT_TRUE(button.x == 0.0f && button.y == 448.0f && button.width == 320.0f && button.height == 32.0f);
    EXPECT_EQ(controller.WebView().backgroundColor, 0xFFFFFFFFu);
    EXPECT_TRUE(controller.WebView().scalesPageToFit);
    EXPECT_EQ(controller.CloseButton().Type(), 1);
    EXPECT_EQ(controller.CloseButton().Title(), "Close");
    EXPECT_EQ(controller.CloseButton().backgroundColor, 0u);
    EXPECT_TRUE(GetKitKeyWindow().Subviews().empty()) << "nothing shows before a load";
}

TEST_F(WebViewControllerTest, LoadShowsThePageOverTheWindowAndAFailureShowsTheEscapedError)
{
    WebViewController controller;
    controller.Load("https://example.com/help");
    const std::vector<KitView*>& views = GetKitKeyWindow().Subviews();
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0], &controller.WebView()) << "the button goes over the page";
    EXPECT_EQ(views[1], &controller.CloseButton());
    EXPECT_FALSE(GetKitKeyWindow().IsStatusBarHidden());
    EXPECT_EQ(controller.WebView().RequestedURL(), "https://example.com/help");
    // No web engine here: the load fails and the page becomes the error text with the description.
    EXPECT_EQ(controller.WebView().Document(), std::string(BuildWebViewErrorPage(kKitWebViewUnavailable).c_str()));

    // Calls the delegate method directly, so that the description can contain markup. The new
    // error page replaces the first one and is not appended to it.
    controller.WebViewDidFailLoad("<script>x</script>");
    EXPECT_EQ(controller.WebView().Document(), "<html><center><font size=+5 color='red'>An error occurred:<br>"
                                               "&lt;script&gt;x&lt;/script&gt;</font></center></html>");
}

TEST_F(WebViewControllerTest, CloseHidesThePageAndTheStatusBarAndLeavesThePlayerRunning)
{
    WebViewController controller;
    controller.Load("https://example.com");
    // Pausing after the load means that the running state checked at the end can only come from
    // the Close button.
    SetPlayerPause(1, false);

    // The controller registered its handler for touch up inside only, so event 1 must leave both
    // views in place.
    controller.CloseButton().SendActions(1);
    EXPECT_EQ(GetKitKeyWindow().Subviews().size(), 2u) << "only a touch up inside closes";

    controller.CloseButton().SendActions(kKitControlEventTouchUpInside);
    EXPECT_TRUE(GetKitKeyWindow().Subviews().empty());
    EXPECT_FALSE(controller.WebView().IsInKeyWindow());
    EXPECT_TRUE(GetKitKeyWindow().IsStatusBarHidden());
    EXPECT_EQ(GetPlayerPauseState(), 0) << "running even though it was paused before";
}

TEST_F(WebViewControllerTest, ControllerGoneTakesItsViewsOutOfTheWindow)
{
    {
        // The block ends the controller while the window lives on. The window lists plain
        // pointers, so a view still listed after this would point to freed memory.
        WebViewController controller;
        controller.Load("https://example.com");
        ASSERT_EQ(GetKitKeyWindow().Subviews().size(), 2u);
    }
    EXPECT_TRUE(GetKitKeyWindow().Subviews().empty());
}
} // namespace
