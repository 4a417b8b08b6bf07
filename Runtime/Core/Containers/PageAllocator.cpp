// Page allocator with an atomic page count, and the paged scratch list on it.
#include "Runtime/Core/Containers/PageAllocator.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/FormatToTempString.h"
#include "Runtime/Core/Strings/StringFormat.h"

PageAllocator::PageAllocator(MemoryLabel label, const char* name)
    : m_Label(label), m_Name(name ? name : ""), m_PageCount(0)
{
    // The page table is left unfilled: a slot is written when its page is handed out, and only the
    // slots below the count are read. Clearing all of it (64 KiB) cost every render node queue, a
    // few of them each frame, more than their pages do.
}

void* PageAllocator::AllocatePage(size_t size)
{
    const int32_t index = m_PageCount.fetch_add(1);
    if (index < 0 || index >= kMaxPages)
    {
        // Keeps the count from running on towards a wrap.
        m_PageCount.fetch_sub(1);
        core::string message = FormatToTempString("%s Page Allocator out of memory. Maximum allowed memory: %s", m_Name,
                                                  FormatBytes(kReportedMaxBytes).c_str());
        ErrorString(message.c_str());
        return nullptr;
    }
    void* page = AllocateMemory(size, kPageAlignment, m_Label, 0, "", __LINE__);
    m_Pages[index] = page;
    return page;
}

void PageAllocator::ReleaseAll()
{
    const int32_t count = GetPageCount();
    for (int32_t i = 0; i < count; ++i)
    {
        FreeMemory(m_Pages[i], m_Label);
        m_Pages[i] = nullptr;
    }
    m_PageCount.store(0);
}

int32_t PageAllocator::GetPageCount() const
{
    const int32_t count = m_PageCount.load();
    return count < kMaxPages ? count : kMaxPages;
}

PagedList::PagedList(PageAllocator& allocator)
    : m_CurrentPage(nullptr), m_Used(0), m_PageSize(0), m_Allocator(&allocator)
{
    Init(kDefaultPageSize);
}

void PagedList::Init(int32_t pageSize)
{
    m_Used = 0;
    m_CurrentPage =
        pageSize > 0 ? static_cast<char*>(m_Allocator->AllocatePage(static_cast<size_t>(pageSize))) : nullptr;
    m_PageSize = m_CurrentPage != nullptr ? pageSize : 0;
}

void* PagedList::AllocateFromNewPage(int32_t bytes)
{
    if (bytes < 0)
        return nullptr;
    Init(bytes > kDefaultPageSize ? bytes : kDefaultPageSize);
    if (m_CurrentPage == nullptr)
        return nullptr;
    char* result = m_CurrentPage + m_Used;
    m_Used += bytes;
    return result;
}
