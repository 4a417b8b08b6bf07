// posix_spawnp with an argument vector: the URL stays one argument whatever characters it holds.
#include "Platforms/iPhone/Web/OpenURL.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <thread>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"

// Decides which URLs may leave the application, starts the opener with them and builds the web
// view's error page. OpenURL checks the URL itself so that it can log a refusal; SpawnURLOpener
// checks again because it can be called directly. After a successful start a detached thread waits
// for the child, so the caller is not held up and no zombie process remains.
extern char** environ;

namespace
{
core::string s_OpenerProgram;

// The prefix must be in lower case, because only the text is lowered: "HTTP:" matches "http:",
// never the reverse. The size test comes first, so a text shorter than the prefix is not read past
// its end.
bool StartsWithNoCase(const core::string& text, const char* prefix)
{
    size_t i = 0;
    for (; prefix[i] != '\0'; ++i)
        if (i >= text.size() || tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

bool HasHost(const core::string& url, size_t schemeLength)
{
    // "scheme://" then at least one character of authority before any path, query or fragment.
    if (url.size() < schemeLength + 3 || url[schemeLength] != ':' || url[schemeLength + 1] != '/' ||
        url[schemeLength + 2] != '/')
        return false;
    const size_t start = schemeLength + 3;
    return start < url.size() && url[start] != '/' && url[start] != '?' && url[start] != '#';
}
} // namespace

bool IsOpenableURL(const core::string& url)
{
    if (url.empty() || url[0] == '-')
        return false;
    for (char c : url)
    {
        // Without the unsigned conversion, UTF-8 bytes from 0x80 up could be negative and be
        // refused as control characters.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            return false;
    }
    if (StartsWithNoCase(url, "https:"))
        return HasHost(url, 5);
    // The colon belongs to the prefix, so an "https:" URL cannot match here and the order of the
    // two tests does not matter.
    if (StartsWithNoCase(url, "http:"))
        return HasHost(url, 4);
    return StartsWithNoCase(url, "mailto:") && url.size() > 7;
}

pid_t SpawnURLOpener(const core::string& url)
{
    if (!IsOpenableURL(url))
        return -1;
    // argv points into this copy and into url, so both must live until the spawn call returns.
    const core::string program = s_OpenerProgram.empty() ? core::string("xdg-open") : s_OpenerProgram;
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
    {
        WarningString(FormatString("Could not start %s to open a URL.", program.c_str()).c_str());
        return -1;
    }
    return pid;
}

void OpenURL(const core::string& url)
{
    if (url.empty())
        return;
    if (!IsOpenableURL(url))
    {
        WarningString("OpenURL refused the address: only http, https and mailto addresses are opened.");
        return;
    }
    const pid_t pid = SpawnURLOpener(url);
    if (pid <= 0)
        return;
    // The opener may stay until the browser hands over; waiting for it belongs off the main thread.
    std::thread([pid] {
        int status = 0;
        // Only a wait interrupted by a signal is repeated; another error, such as a child that no
        // longer exists, ends the thread.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
        {
        }
    }).detach();
}

void SetURLOpenerProgram(const core::string& program)
{
    s_OpenerProgram = program;
}

core::string BuildWebViewErrorPage(const core::string& description)
{
    core::string escaped;
    for (char c : description)
    {
        // Each character is replaced as it is read and the result is not scanned again, so "<&"
        // becomes "&lt;&amp;" and the new ampersands stay single.
        switch (c)
        {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c; break;
        }
    }
    return core::string("<html><center><font size=+5 color='red'>An error occurred:<br>") + escaped +
           "</font></center></html>";
}
