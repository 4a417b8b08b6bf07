#pragma once
// A test suite with a demo bundle of its own in a fresh folder (DemoBundleFolder.h), written once with
// the suite's builder arguments; commands run with their output kept, and the folder goes at the end.
// `Base` is the GoogleTest base (a parameterised suite passes `::testing::TestWithParam<T>`).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "Classes/TestSupport/DemoBundleFolder.h"

template <class Base = ::testing::Test> class BundleFolderSuite : public Base
{
protected:
    // Writes the bundle with the builder's `builderArguments` (e.g. "-shadows") into a new folder.
    static void MakeBundle(const char* folderPrefix, const char* builderArguments)
    {
        s_Bundle = WriteDemoBundleFolder(folderPrefix, builderArguments);
    }
    static void TearDownTestSuite()
    {
        if (!s_Bundle.empty())
        {
            EXPECT_TRUE(RemoveDemoBundleFolder(s_Bundle));
        }
    }
    // Checked by each test rather than by the suite's set-up: a failure there skips the tests, and a
    // skipped test counts as passed.
    void SetUp() override { ASSERT_FALSE(s_Bundle.empty()) << "the demo data builder could not write the bundle"; }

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

using BundleFolderTest = BundleFolderSuite<>;
