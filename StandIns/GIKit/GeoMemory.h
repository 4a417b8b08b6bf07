#pragma once
// The kit's memory: every kit object and GI block comes from the installed allocator, and a failed
// allocation is a null result, never a throw. Without an installed allocator every allocation fails.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Geo
{
class IGeoMemory
{
public:
    virtual ~IGeoMemory() = default;
    // Alignment is a power of two, at least 16 is used. Null on failure.
    virtual void* AlignedMalloc(size_t size, size_t alignment, const char* tag) = 0;
    virtual void AlignedFree(void* pointer, const char* tag) = 0;
};

// The plain allocator over the engine's memory under the GI label. FailAfter(n) lets the next n
// allocations succeed and fails every later one until FailAfter(-1); tests use it to reach the
// callers' failure paths.
class AnsiAllocator : public IGeoMemory
{
public:
    void* AlignedMalloc(size_t size, size_t alignment, const char* tag) override;
    void AlignedFree(void* pointer, const char* tag) override;

    void FailAfter(int64_t allocations) { m_FailAfter.store(allocations); }
    // Blocks handed out and not yet freed.
    int64_t LiveAllocations() const { return m_Live.load(); }

private:
    std::atomic<int64_t> m_FailAfter{-1};
    std::atomic<int64_t> m_Live{0};
};

// The engine installs its allocator before it makes any kit object; null uninstalls.
void SetMemoryAllocator(IGeoMemory* allocator);
IGeoMemory* GetMemoryAllocator();

// Through the installed allocator; null when none is installed or it fails. Freeing null does nothing.
void* AlignedMalloc(size_t size, size_t alignment, const char* tag);
void AlignedFree(void* pointer, const char* tag);

// Construction and destruction of kit objects in kit memory.
template <typename T, typename... Args> T* GeoNew(const char* tag, Args&&... args)
{
    void* memory = AlignedMalloc(sizeof(T), alignof(T) < 16 ? 16 : alignof(T), tag);
    return memory ? new (memory) T(static_cast<Args&&>(args)...) : nullptr;
}
template <typename T> void GeoDelete(T* object, const char* tag)
{
    if (object == nullptr)
        return;
    object->~T();
    AlignedFree(object, tag);
}
} // namespace Geo
