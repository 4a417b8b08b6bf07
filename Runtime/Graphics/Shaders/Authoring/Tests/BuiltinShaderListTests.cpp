// The built-in shader list: the checked-in folder lists every text it holds, and malformed lists
// are refused with the line at fault.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Shaders/Authoring/BuiltinShaderList.h"

namespace
{
// Checks ReadBuiltinShaderList from two sides. The checked-in folder must parse and agree with its
// own .glsl files and with the names looked up elsewhere, while small lists written to a temporary
// folder must be accepted or refused with a logged message. The second test rewrites a single list
// file per case and finally removes it, to cover a folder that has no list. BuiltinFolder starts
// from the fixtures root, or from the working directory when the variable is unset.
std::string BuiltinFolder()
{
    const char* root = std::getenv("ENGINE_TEST_FIXTURES");
    return std::string(root != nullptr ? root : ".") + "/Tools/BuiltinShaders";
}

TEST(BuiltinShaderList, TheFolderListsEveryTextAndEveryBuiltinName)
{
    std::vector<BuiltinShaderSource> shaders;
    ASSERT_TRUE(ReadBuiltinShaderList(BuiltinFolder(), shaders));

    std::set<std::string> listed, names;
    for (const BuiltinShaderSource& shader : shaders)
    {
        names.insert(shader.name);
        ASSERT_EQ(shader.passFiles.size(), shader.passTexts.size());
        for (const std::string& file : shader.passFiles)
            listed.insert(file);
    }
    // Goes from the disk to the list, so a text added to the folder without a list line fails
    // here. The other direction is covered by the read above, which fails on a listed text it
    // cannot open.
    for (const auto& entry : std::filesystem::directory_iterator(BuiltinFolder()))
    {
        if (entry.path().extension() == ".glsl")
        {
            EXPECT_EQ(listed.count(entry.path().filename().string()), 1u) << entry.path() << " is not listed";
        }
    }

    // The names other code looks up through the script mapper.
    for (const char* name : {"Hidden/Internal-GUITexture", "Hidden/Internal-GUITextureClip",
                             "Hidden/Internal-GUITextureClipText", "Hidden/BlitCopy", "Hidden/Internal-StencilWrite",
                             "Sprites/Default", "UI/Default", "Unlit/Color", "Unlit/Texture"})
        EXPECT_EQ(names.count(name), 1u) << name;
    for (const BuiltinShaderSource& shader : shaders)
    {
        if (shader.name == "Hidden/Internal-Clear")
        {
            EXPECT_EQ(shader.passTexts.size(), 8u); // one pass per combination of the three clear flags
        }
    }
}

TEST(BuiltinShaderList, MalformedListsAreRefused)
{
    // The process id keeps test processes that run at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("builtin-shader-list-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "A.glsl") << "#version 300 es\n";
    struct Case
    {
        const char* list;
        const char* message; // empty: accepted
    };
    const Case cases[] = {
        {"# comment\n\nShader/A|A.glsl|A.glsl\r\n", ""},
        {"Shader/A\n", "BuiltinShaders.list:1: expected a name and at least one pass text"},
        {"# c\nShader/A||A.glsl\n", "BuiltinShaders.list:2: expected a name and at least one pass text"},
        {"|A.glsl\n", "BuiltinShaders.list:1: expected a name"},
        {"Shader/A|Missing.glsl\n", "BuiltinShaders.list:1: cannot read"},
    };
    for (const Case& c : cases)
    {
        // The temporary stream closes at the end of this statement, so the list is on disk before
        // it is read.
        std::ofstream(folder / "BuiltinShaders.list", std::ios::trunc) << c.list;
        std::vector<BuiltinShaderSource> shaders;
        GfxLogCapture log;
        const bool read = ReadBuiltinShaderList(folder.string(), shaders);
        EXPECT_EQ(read, c.message[0] == '\0') << c.list;
        if (c.message[0] == '\0')
        {
            // The accepted list names A.glsl twice and gets two pass texts, so repeated files are
            // kept. Its line ends in "\r\n": an unstripped "\r" would become part of the second
            // file name.
            ASSERT_EQ(shaders.size(), 1u);
            EXPECT_EQ(shaders[0].passTexts.size(), 2u);
            EXPECT_EQ(shaders[0].passTexts[0], "#version 300 es\n");
        }
        else
            EXPECT_TRUE(log.Contains(c.message)) << c.list;
    }
    std::filesystem::remove(folder / "BuiltinShaders.list");
    std::vector<BuiltinShaderSource> shaders;
    GfxLogCapture log;
    EXPECT_FALSE(ReadBuiltinShaderList(folder.string(), shaders));
    EXPECT_TRUE(log.Contains("Cannot read the built-in shader list"));
    std::filesystem::remove_all(folder);
}
} // namespace
