#pragma once
// A test suite with a demo bundle of its own in a fresh folder: the builder writes it once with the
// suite's arguments, commands run with their output kept, and the folder goes at the end.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

class BundleFolderTest : public ::testing::Test
{
protected:
    // Writes the bundle with the builder's `builderArguments` (e.g. "-shadows") into a new folder.
    static void MakeBundle(const char* folderPrefix, const std::string& builderArguments)
    {
        std::string pattern = std::string("/tmp/") + folderPrefix + "-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        s_Bundle = pattern;
        ASSERT_EQ(Run(std::string(ENGINE_DEMO_DATA_BUILDER_PATH) + " " + builderArguments + " " + s_Bundle), 0)
            << s_Output;
    }
    static void TearDownTestSuite() { EXPECT_EQ(system(("rm -rf '" + s_Bundle + "'").c_str()), 0); }

    // The command's exit status; what it printed is kept in s_Output.
    static int Run(const std::string& command)
    {
        const std::string log = s_Bundle + ".log";
        const int status = system((command + " > '" + log + "' 2>&1").c_str());
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        s_Output = text.str();
        std::remove(log.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static inline std::string s_Bundle;
    static inline std::string s_Output;
};
