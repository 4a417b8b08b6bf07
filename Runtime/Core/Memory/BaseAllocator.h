#pragma once
// The interface behind every memory label: the memory manager routes each request
// to one of these, and asks them who owns a block when a free names the wrong label.
#include <cstddef>
#include <cstdint>

class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator();

    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    virtual void* Allocate(size_t size, int alignment) = 0;
    virtual void* Reallocate(void* ptr, size_t size, int alignment) = 0;
    virtual void Deallocate(void* ptr) = 0;
    // Frees the block when this allocator owns it; false leaves it alone.
    virtual bool DeallocateIfOwned(void* ptr);
    virtual bool Owns(const void* ptr) const = 0;
    virtual size_t GetBlockSize(const void* ptr) const = 0;

    // False while the allocator cannot answer for the calling thread; the owner search skips it.
    virtual bool IsReady() const { return true; }
    virtual bool CheckIntegrity() { return true; }

    // Statistics are read without locking, for reports.
    virtual size_t GetUsedBytes() const { return m_UsedBytes; }
    virtual size_t GetReservedBytes() const { return m_ReservedBytes; }
    virtual size_t GetPeakUsedBytes() const { return m_PeakUsedBytes; }
    virtual size_t GetOverheadBytes() const { return m_OverheadBytes; }
    virtual int32_t GetAllocationCount() const { return m_AllocationCount; }

    // Per-thread scratch allocators attach to the thread allocator; others ignore these.
    virtual void AttachThreadAllocator(BaseAllocator* stackAllocator) { (void)stackAllocator; }
    virtual void DetachThreadAllocator() {}
    virtual void PerFrameMaintenance(bool final) { (void) final; }

    const char* GetName() const { return m_Name; }
    int32_t GetIdentifier() const { return m_Identifier; }

protected:
    // Alignments are powers of two.
    static bool IsValidAlignment(int alignment) { return alignment > 0 && (alignment & (alignment - 1)) == 0; }
    // A new block of `size` with the first min(oldSize, size) bytes of ptr, which is then freed; null (ptr
    // untouched) when the new block cannot be had.
    void* MoveBlock(void* ptr, size_t oldSize, size_t size, int alignment);
    // Logs that ptr, given to `operation`, is not a block of this allocator.
    void ReportForeignPointer(const char* operation) const;

    const char* m_Name;
    int32_t m_Identifier;
    int32_t m_AllocationCount;
    size_t m_UsedBytes;
    size_t m_ReservedBytes;
    size_t m_PeakUsedBytes;
    size_t m_OverheadBytes;
};
