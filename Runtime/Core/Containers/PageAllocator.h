#pragma once
// Fixed pages of scratch memory, handed out to any thread and released all at
// once; and the paged list that fills them front to back.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"

class PageAllocator
{
public:
    enum
    {
        kMaxPages = 8192,
        kPageAlignment = 64,
        kReportedMaxBytes = 268435456, // what the out-of-memory report names
    };

    PageAllocator(MemoryLabel label, const char* name);
    ~PageAllocator() { ReleaseAll(); }
    PageAllocator(const PageAllocator&) = delete;
    PageAllocator& operator=(const PageAllocator&) = delete;

    // Thread-safe; null (reported) once kMaxPages pages were handed out.
    void* AllocatePage(size_t size);
    // Single-threaded: frees every page.
    void ReleaseAll();

    int32_t GetPageCount() const;
    MemoryLabel GetMemoryLabel() const { return m_Label; }

private:
    MemoryLabel m_Label;
    const char* m_Name;
    void* m_Pages[kMaxPages];
    std::atomic<int32_t> m_PageCount;
};

class PagedList
{
public:
    enum
    {
        kDefaultPageSize = 32768
    };

    // Takes a first page of kDefaultPageSize bytes at once.
    explicit PagedList(PageAllocator& allocator);

    // Starts a new page of the given size; earlier pages stay valid until the
    // allocator releases them.
    void Init(int32_t pageSize);
    // Bytes from the current page, starting a new page of at least the default
    // size when it has too little left. Null when no page could be had. Inline:
    // render-node preparation takes a piece per node, and the call cost as much as
    // the bump itself.
    void* Allocate(int32_t bytes)
    {
        if (bytes < 0 || m_CurrentPage == nullptr || bytes > m_PageSize - m_Used)
            return AllocateFromNewPage(bytes);
        char* result = m_CurrentPage + m_Used;
        m_Used += bytes;
        return result;
    }

    char* GetCurrentPage() const { return m_CurrentPage; }
    int32_t GetUsed() const { return m_Used; }
    int32_t GetPageSize() const { return m_PageSize; }

private:
    void* AllocateFromNewPage(int32_t bytes);

    char* m_CurrentPage;
    int32_t m_Used;
    int32_t m_PageSize;
    PageAllocator* m_Allocator;
};
