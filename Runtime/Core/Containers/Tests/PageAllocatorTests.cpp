// PageAllocator limits and the paged list that fills its pages.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "Runtime/Core/Containers/PageAllocator.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"

namespace
{
TEST(PageAllocator, RequestBeyondTheLimitIsReportedAndRefused)
{
    PageAllocator pages(kMemTempJobAlloc, "Test");
    for (int i = 0; i < PageAllocator::kMaxPages; ++i)
        ASSERT_NE(pages.AllocatePage(16), nullptr) << i;

    {
        LogRecorder log;
        EXPECT_EQ(pages.AllocatePage(16), nullptr);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].message, "Test Page Allocator out of memory. Maximum allowed memory: 256.0 MB");
        EXPECT_EQ(log.Entries()[0].mode, 0x11);
    }
    EXPECT_EQ(pages.GetPageCount(), PageAllocator::kMaxPages);

    pages.ReleaseAll();
    EXPECT_EQ(pages.GetPageCount(), 0);
    EXPECT_NE(pages.AllocatePage(16), nullptr);
}

TEST(PageAllocator, PagesAreAlignedTo64)
{
    PageAllocator pages(kMemTempJobAlloc, "Aligned");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pages.AllocatePage(100)) % 64, 0u);
}

// The page table is not cleared when an allocator is made: release reads only the slots of pages
// handed out. Made over stale bytes, an allocator frees its two pages and nothing else (a slot past
// them read as a page would be a wild free), and then hands out pages again.
TEST(PageAllocator, ReleaseReadsOnlyTheSlotsOfPagesHandedOut)
{
    alignas(PageAllocator) static unsigned char storage[sizeof(PageAllocator)];
    std::memset(storage, 0xA5, sizeof(storage));
    PageAllocator* pages = new (storage) PageAllocator(kMemTempJobAlloc, "Stale");
    EXPECT_EQ(pages->GetPageCount(), 0);
    ASSERT_NE(pages->AllocatePage(64), nullptr);
    ASSERT_NE(pages->AllocatePage(64), nullptr);
    pages->ReleaseAll();
    EXPECT_EQ(pages->GetPageCount(), 0);
    EXPECT_NE(pages->AllocatePage(64), nullptr);
    EXPECT_EQ(pages->GetPageCount(), 1);
    pages->~PageAllocator();
}

TEST(PagedList, FillsPagesAndStartsNewOnesWhenFull)
{
    PageAllocator pages(kMemTempJobAlloc, "List");
    PagedList list(pages);
    EXPECT_EQ(list.GetPageSize(), 32768);
    EXPECT_EQ(list.GetUsed(), 0);
    EXPECT_EQ(pages.GetPageCount(), 1);

    char* first = static_cast<char*>(list.Allocate(32760));
    char* second = static_cast<char*>(list.Allocate(8));
    EXPECT_EQ(second, first + 32760);
    char* third = static_cast<char*>(list.Allocate(16)); // does not fit: new page
    EXPECT_EQ(pages.GetPageCount(), 2);
    EXPECT_EQ(third, list.GetCurrentPage());
    list.Allocate(40000); // larger than a default page
    EXPECT_EQ(list.GetPageSize(), 40000);

    list.Init(128);
    EXPECT_EQ(list.GetUsed(), 0);
    EXPECT_EQ(list.GetPageSize(), 128);
    EXPECT_EQ(pages.GetPageCount(), 4);
}

// The requests the bump from the current page cannot serve: a negative size gets nothing and leaves
// the page as it was; a list without a page (an empty Init) starts one of the default size.
TEST(PagedList, NegativeSizesGetNothingAndAListWithoutAPageStartsOne)
{
    PageAllocator pages(kMemTempJobAlloc, "List");
    PagedList list(pages);
    list.Allocate(24);
    EXPECT_EQ(list.Allocate(-1), nullptr);
    EXPECT_EQ(list.GetUsed(), 24);
    EXPECT_EQ(pages.GetPageCount(), 1);

    list.Init(0);
    EXPECT_EQ(list.GetCurrentPage(), nullptr);
    EXPECT_EQ(list.GetPageSize(), 0);
    EXPECT_EQ(list.Allocate(-8), nullptr);
    EXPECT_EQ(list.GetCurrentPage(), nullptr);
    char* memory = static_cast<char*>(list.Allocate(8));
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory, list.GetCurrentPage());
    EXPECT_EQ(list.GetPageSize(), 32768);
    EXPECT_EQ(list.GetUsed(), 8);
    EXPECT_EQ(pages.GetPageCount(), 2);
}
} // namespace
