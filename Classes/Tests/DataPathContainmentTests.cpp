// Paths taken from a bundle's data never lead the player outside its folders: a first scene whose
// external files name "/etc/passwd" through ".." and a file beside the bundle, and a bundle identifier
// of "..", each give an error naming the file, and the run (its file opens recorded by strace) opens
// nothing outside the bundle, the persistent data folder and the cache folder (both under HOME here)
// besides the system's own libraries, fonts and devices (the run's file accesses are recorded).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "Classes/TestSupport/DemoBundleFolder.h"
#include "Classes/TestSupport/PlayerProcess.h"

namespace
{
bool ReplaceInFile(const std::string& path, const std::string& from, const std::string& to)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string content = text.str();
    const size_t at = content.find(from);
    if (at == std::string::npos)
        return false;
    content.replace(at, from.size(), to);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return bool(out);
}

// Every absolute path the run asked the system about (opened, looked up, listed), whether or not it
// was there, with its ".." components resolved. Strings are traced whole ("-s"): a call interrupted
// on another thread resumes on a line of its own whose first text is a result (a link's target),
// which strace would otherwise cut at 32 characters into a path found nowhere. The engine's file system makes every path absolute
// before it asks; relative ones are the system libraries' own, relative to their folders.
std::set<std::string> TouchedPaths(const std::string& trace)
{
    std::set<std::string> paths;
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line))
    {
        const size_t quote = line.find('"');
        const size_t end = quote == std::string::npos ? quote : line.find('"', quote + 1);
        if (end == std::string::npos || end == quote + 1)
            continue;
        const std::filesystem::path path(line.substr(quote + 1, end - quote - 1));
        if (path.is_absolute())
            paths.insert(path.lexically_normal().string());
    }
    return paths;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

TEST(DataPathContainment, NothingOutsideTheBundleAndTheUserFoldersIsOpened)
{
    if (system("command -v strace > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is not installed (scripts/install-deps installs it)";
    const std::string bundle = WriteDemoBundleFolder("orvix-contained");
    ASSERT_FALSE(bundle.empty());
    const std::string data = bundle + "/Data";
    // The first scene's external file list names both files; each is replaced in place by a path of
    // the same length, so the rest of the file stays where it was.
    ASSERT_TRUE(ReplaceInFile(data + "/level0", "Library/orvix default resources", "../../../../../../../etc/passwd"));
    ASSERT_TRUE(ReplaceInFile(data + "/level0", "Resources/orvix_builtin_extra", "./../../b-outside/orvix_extra"));
    ASSERT_TRUE(ReplaceInFile(bundle + "/Info.plist", "<string>com.orvix.demo</string>", "<string>..</string>"));
    const std::string home = bundle + "-home";
    const std::string trace = bundle + "-opens.txt";
    const std::string command = "mkdir -p '" + home + "' && cd '" + bundle +
                                "' && env -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME='" + home +
                                "' strace -f -qq -s 4096 -e trace=%file -o '" + trace + "' " + ENGINE_PLAYER_PATH + " '" +
                                bundle + "' -headless -force-gfx-null -frames 100 > '" + bundle + "-out.txt' 2>&1";
    const int status = system(command.c_str());
    std::ifstream outFile(bundle + "-out.txt");
    std::stringstream output;
    output << outFile.rdbuf();
    const std::string text = output.str();
    const std::set<std::string> paths = TouchedPaths(trace);
    EXPECT_EQ(system(("rm -rf '" + bundle + "' '" + home + "' '" + trace + "' '" + bundle + "-out.txt'").c_str()), 0);

    EXPECT_EQ(WEXITSTATUS(status), 0) << text;
    EXPECT_NE(text.find("The file '" + data +
                        "/level0' refers to the file '../../../../../../../etc/passwd', which is "
                        "refused (it leads out of its folder with \"..\")"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("refers to the file './../../b-outside/orvix_extra', which is refused"), std::string::npos)
        << text;
    EXPECT_NE(text.find("The bundle identifier '..' in '" + bundle + "/Info.plist' is refused as a folder name"),
              std::string::npos)
        << text;
    EXPECT_FALSE(paths.empty());
    // The system's libraries, devices, fonts and time zone, what SDL's device probes look at, and
    // the player executable itself.
    const char* const systemPrefixes[] = {"/usr/",
                                          "/lib",
                                          "/proc/",
                                          "/sys/",
                                          "/dev",
                                          "/run/",
                                          "/.flatpak-info",
                                          "/etc/ld.so",
                                          "/etc/fonts/",
                                          "/etc/localtime",
                                          "/var/cache/fontconfig/",
                                          ENGINE_PLAYER_PATH};
    for (const std::string& path : paths)
    {
        // The home folder itself is looked at when a user folder below it is made.
        bool allowed = StartsWith(path, bundle + "/") || StartsWith(path, home + "/") || path == home;
        for (const char* prefix : systemPrefixes)
            allowed = allowed || StartsWith(path, prefix);
        EXPECT_TRUE(allowed) << path;
    }
}
} // namespace
