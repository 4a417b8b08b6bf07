#pragma once
// Test helper: a fresh folder under /tmp, deleted with everything in it when
// the helper goes out of scope.
#include <cstdlib>
#include <gtest/gtest.h>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Files/PathNameUtility.h"

class ScratchFolder
{
public:
    ScratchFolder()
    {
        char pattern[] = "/tmp/orvix-objsvc-XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            m_Root = core::string(pattern);
        EXPECT_FALSE(m_Root.empty());
    }
    ~ScratchFolder()
    {
        if (!m_Root.empty())
            DeletePathIfExists(m_Root, true);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const core::string& Root() const { return m_Root; }
    core::string At(const char* relative) const { return PathJoin(m_Root, core::string(relative)); }

private:
    core::string m_Root;
};
