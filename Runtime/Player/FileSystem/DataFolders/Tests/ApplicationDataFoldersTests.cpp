// Data folders: the XDG resolution rules and the create-if-missing rules over a
// provider that names folders inside a scratch folder.
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Player/FileSystem/AsyncRead/Tests/ScratchFolder.h"
#include "Runtime/Player/FileSystem/DataFolders/ApplicationDataFolders.h"
#include "Runtime/Player/FileSystem/DataFolders/DataFolderProvider.h"
#include "Runtime/Player/FileSystem/DataFolders/XdgDataFolders.h"

namespace
{
class FixedFolders : public DataFolderProvider
{
public:
    core::string documents;
    core::string caches;
    core::string GetDocumentsFolder() override { return documents; }
    core::string GetCachesFolder() override { return caches; }
};

// Sets or clears an environment variable for the scope.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const char* value) : m_Name(name)
    {
        const char* old = getenv(name);
        m_HadValue = old != nullptr;
        if (m_HadValue)
            m_OldValue = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_HadValue)
            setenv(m_Name.c_str(), m_OldValue.c_str(), 1);
        else
            unsetenv(m_Name.c_str());
    }

private:
    std::string m_Name;
    std::string m_OldValue;
    bool m_HadValue;
};

std::string Str(const core::string& s)
{
    return std::string(s.c_str(), s.size());
}
} // namespace

TEST(XdgDataFolders, ResolutionRules)
{
    struct Case
    {
        const char* xdg;
        const char* home;
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"/data", "/home/u", "game", "/data/game"},
        {"/data/", "/home/u", "game", "/data/game"},
        {"", "/home/u", "game", "/home/u/.local/share/game"},
        {"relative/dir", "/home/u", "game", "/home/u/.local/share/game"}, // relative XDG values are ignored
        {"", "", "game", ""},
        {"", "home/u", "game", ""}, // would land in the current directory
        {"/data", "", "game", "/data/game"},
        {"/data", "/home/u", "", ""},
        {"/data", "/home/u", ".", ""},
        {"/data", "/home/u", "..", ""},
        {"/data", "/home/u", "a/b", ""},
        {"/data", "/home/u", "com.example.game", "/data/com.example.game"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.xdg) + " | " + c.home + " | " + c.name);
        EXPECT_EQ(Str(ResolveXdgFolder(c.xdg, c.home, ".local/share", c.name)), c.expected);
    }
    EXPECT_EQ(Str(ResolveXdgFolder("", "/home/u", ".cache", "game")), "/home/u/.cache/game");
}

TEST(XdgDataFolders, ProviderReadsTheEnvironmentOnceAndAfterReset)
{
    ScopedEnvironment data("XDG_DATA_HOME", "/xdg/data");
    ScopedEnvironment cache("XDG_CACHE_HOME", nullptr);
    ScopedEnvironment home("HOME", "/home/tester");
    SetApplicationDataFolderName("puzzle");

    XdgDataFolderProvider provider;
    EXPECT_EQ(Str(provider.GetDocumentsFolder()), "/xdg/data/puzzle");
    EXPECT_EQ(Str(provider.GetCachesFolder()), "/home/tester/.cache/puzzle");

    setenv("XDG_DATA_HOME", "/elsewhere", 1);
    EXPECT_EQ(Str(provider.GetDocumentsFolder()), "/xdg/data/puzzle"); // the first answer is kept
    provider.Reset();
    EXPECT_EQ(Str(provider.GetDocumentsFolder()), "/elsewhere/puzzle");

    // Without a usable explicit name the executable's name is used.
    SetApplicationDataFolderName(nullptr);
    provider.Reset();
    const core::string automatic = provider.GetDocumentsFolder();
    EXPECT_EQ(Str(automatic).rfind("/elsewhere/", 0), 0u);
    EXPECT_GT(automatic.size(), std::string("/elsewhere/").size());

    XdgEnvironment fixed;
    fixed.home = "/h";
    fixed.applicationName = "g";
    XdgDataFolderProvider injected(fixed);
    injected.Reset();
    EXPECT_EQ(Str(injected.GetDocumentsFolder()), "/h/.local/share/g");
}

TEST(ApplicationDataFolders, FoldersAreReturnedOrCreatedOrRefused)
{
    ScratchFolder folder;
    ASSERT_TRUE(CreateDirectoryRecursive(folder.At("existing")));
    ASSERT_TRUE(CreateFileIfMissing(folder.At("blocker")));

    struct Case
    {
        const char* name;
        core::string folder;
        bool expectFolder;
    };
    const Case cases[] = {
        {"existing folder", folder.At("existing"), true},
        {"missing with parents", folder.At("a/b/c"), true},
        {"file in the way", folder.At("blocker"), false},
        {"under a file", folder.At("blocker/inside"), false},
        {"no answer", core::string(), false},
    };
    FixedFolders provider;
    DataFolderProvider* previous = SetDataFolderProvider(&provider);
    for (const bool persistent : {true, false})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (persistent ? " (documents)" : " (caches)"));
            provider.documents = persistent ? c.folder : core::string("/unused");
            provider.caches = persistent ? core::string("/unused") : c.folder;
            const core::string result = persistent ? GetPersistentDataPath() : GetTemporaryCachePath();
            EXPECT_EQ(Str(result), c.expectFolder ? Str(c.folder) : std::string());
            if (c.expectFolder)
            {
                EXPECT_TRUE(IsDirectoryCreated(result));
            }
        }
    }
    SetDataFolderProvider(previous);

    // An existing folder is returned as it is: nothing is created beside it.
    FolderContentNames names;
    ASSERT_TRUE(GetFolderContentsAtPath(folder.Root(), kFolderContentsAsListed, names));
    EXPECT_EQ(names.size(), 3u); // existing, a, blocker
    EXPECT_EQ(Str(GetSharedCacheName()), "Shared");
}
