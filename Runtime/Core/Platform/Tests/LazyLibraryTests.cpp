// Libraries opened on first use: symbols land in typed slots and work; a missing library or symbol
// is refused with its name, and a refused load leaves the slots as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Core/Platform/LazyLibrary.h"

namespace
{
TEST(LazyLibrary, ResolvedSymbolsAreCallableThroughTheirSlots)
{
    size_t (*length)(const char*) = nullptr;
    int (*compare)(const char*, const char*) = nullptr;
    const LazySymbol symbols[] = {{"strlen", &length}, {"strcmp", &compare}};
    std::string error;
    ASSERT_TRUE(LoadLazyLibrary("libc.so.6", symbols, 2, error)) << error;
    ASSERT_NE(length, nullptr);
    ASSERT_NE(compare, nullptr);
    EXPECT_EQ(length("hello"), 5u);
    EXPECT_EQ(compare("a", "a"), 0);
    EXPECT_TRUE(error.empty());
}

TEST(LazyLibrary, AMissingLibraryOrSymbolIsRefusedByName)
{
    struct RefusalCase
    {
        const char* library;
        const char* symbol;
        const char* named;
    };
    const RefusalCase cases[] = {
        {"libnot-a-library-here.so.1", "strlen", "libnot-a-library-here.so.1 cannot be loaded"},
        {"libc.so.6", "not_a_symbol_of_libc", "libc.so.6 has no not_a_symbol_of_libc"},
    };
    for (const RefusalCase& c : cases)
    {
        void* slot = nullptr;
        const LazySymbol symbols[] = {{c.symbol, &slot}};
        std::string error;
        EXPECT_FALSE(LoadLazyLibrary(c.library, symbols, 1, error)) << c.library;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
        EXPECT_EQ(slot, nullptr) << c.library;
    }
}
} // namespace
