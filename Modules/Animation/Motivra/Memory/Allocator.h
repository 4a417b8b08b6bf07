#pragma once
// The animation runtime's allocator interface: the creators of poses and masks take one and call
// only Allocate (without checking its result), the releasers only Deallocate.
#include "Runtime/Core/Memory/MemoryLabel.h"

#include <cstddef>

namespace motivra::memory
{

class Allocator
{
public:
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    // Releases memory that Allocate of this allocator returned.
    virtual void Deallocate(void* pointer) = 0;

protected:
    ~Allocator() = default;
};

// Forwards to the engine's allocation under a label fixed when the allocator is made.
class MotivraAllocator final : public Allocator
{
public:
    explicit MotivraAllocator(MemoryLabel label) : m_Label(label) {}
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;
    MemoryLabel GetLabel() const { return m_Label; }

private:
    MemoryLabel m_Label;
};

} // namespace motivra::memory
