// Standard containers on the labelled allocator.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Containers/stl_allocator.h"
#include "Runtime/Core/Strings/CoreString.h"

namespace
{
// Pushing 20 strings makes the vector outgrow its buffer, and erasing the front shifts the rest
// down, so the elements must survive both kinds of move.
TEST(StlAllocator, VectorOfEngineStrings)
{
    std::vector<core::string, stl_allocator<core::string, kMemTempAlloc>> names;
    for (int i = 0; i < 20; ++i)
        names.push_back(core::string("a name long enough for the heap"));
    names.erase(names.begin());
    EXPECT_EQ(names.size(), 19u);
    EXPECT_STREQ(names.back().c_str(), "a name long enough for the heap");
}
} // namespace
