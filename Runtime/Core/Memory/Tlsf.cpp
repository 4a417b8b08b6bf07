// Two-level segregated fit allocator over caller-provided memory.
//
// Block header: previous physical block (valid only while that block is free, it
// overlaps the end of its payload otherwise), size whose bit 0 marks the block
// free and bit 1 the previous block free, and, in free blocks only, the links of
// the free list. Every free block sits in the list of its (first, second) level
// class; the bitmaps say which lists are non-empty.
#include "Runtime/Core/Memory/Tlsf.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{
// Hands out and takes back memory from one caller-given region: its start holds a control record,
// the rest is a chain of adjoining blocks. A request is rounded to a block size, mapped to a list,
// met from the bitmaps without walking any list, then trimmed to size. Freeing marks the block,
// joins it with free neighbours and files it under its new size. Because the size decides the
// list, a block must be unlinked before its size changes. No locks are taken, so callers must
// serialise the use of one instance.
enum : size_t
{
    kSlIndexCountLog2 = 5,
    kAlignSizeLog2 = 3,
    kAlignSize = size_t(1) << kAlignSizeLog2,
    kFlIndexMax = 32,
    kSlIndexCount = size_t(1) << kSlIndexCountLog2,
    kFlIndexShift = kSlIndexCountLog2 + kAlignSizeLog2,
    kFlIndexCount = kFlIndexMax - kFlIndexShift + 1,
    kSmallBlockSize = size_t(1) << kFlIndexShift,
};

struct BlockHeader
{
    BlockHeader* prevPhysBlock;
    size_t size;
    BlockHeader* nextFree;
    BlockHeader* prevFree;
};

// Sizes are multiples of 8, which leaves the low bits for flags: a stored 107 is 104 bytes with
// both flags set.
const size_t kFreeBit = 1;
const size_t kPrevFreeBit = 2;
// A used block costs only its size word, as prevPhysBlock lies in the last 8 bytes of the payload
// before it.
const size_t kBlockHeaderOverhead = sizeof(size_t);
const size_t kBlockStartOffset = offsetof(BlockHeader, size) + sizeof(size_t);
// 32 - 8 = 24 bytes: a free block needs 16 for its list links and the last 8 for the next header's
// prevPhysBlock.
const size_t kBlockSizeMin = sizeof(BlockHeader) - sizeof(BlockHeader*);

struct Control
{
    // Ends the lists in place of null, so linking and unlinking can write to a neighbour without
    // testing for one.
    BlockHeader blockNull;
    uint32_t flBitmap;
    uint32_t slBitmap[kFlIndexCount];
    BlockHeader* blocks[kFlIndexCount][kSlIndexCount];
};

// 32 for blockNull, 4 + 100 for the bitmaps and 25 * 32 * 8 = 6400 for the list heads give 6536.
static_assert(sizeof(Control) == Tlsf::kControlSize, "control structure layout");
static_assert(Tlsf::kMinimumBytes == Tlsf::kControlSize + Tlsf::kPoolOverhead + kBlockSizeMin, "minimum pool");
static_assert(kFlIndexCount == 25 && kSmallBlockSize == 256, "class parameters");
} // namespace

static int Fls(size_t value)
{
    return value == 0 ? -1 : 63 - __builtin_clzll(static_cast<unsigned long long>(value));
}

static int Ffs(uint32_t value)
{
    return value == 0 ? -1 : __builtin_ctz(value);
}

static size_t SizeOf(const BlockHeader* block)
{
    return block->size & ~(kFreeBit | kPrevFreeBit);
}

// Keeps the flags already in the word, so on raw memory the word must be cleared first or both
// flags settled afterwards.
static void SetSize(BlockHeader* block, size_t size)
{
    block->size = size | (block->size & (kFreeBit | kPrevFreeBit));
}

static bool IsLast(const BlockHeader* block)
{
    return SizeOf(block) == 0;
}

static bool IsFree(const BlockHeader* block)
{
    return (block->size & kFreeBit) != 0;
}

static void SetFree(BlockHeader* block)
{
    block->size |= kFreeBit;
}

static void SetUsed(BlockHeader* block)
{
    block->size &= ~kFreeBit;
}

static bool IsPrevFree(const BlockHeader* block)
{
    return (block->size & kPrevFreeBit) != 0;
}

static void SetPrevFree(BlockHeader* block)
{
    block->size |= kPrevFreeBit;
}

static void SetPrevUsed(BlockHeader* block)
{
    block->size &= ~kPrevFreeBit;
}

static BlockHeader* FromPtr(const void* ptr)
{
    return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(ptr)) - kBlockStartOffset);
}

static void* ToPtr(const BlockHeader* block)
{
    return const_cast<char*>(reinterpret_cast<const char*>(block)) + kBlockStartOffset;
}

static BlockHeader* OffsetToBlock(const void* ptr, ptrdiff_t offset)
{
    return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(ptr)) + offset);
}

// The next header starts 8 bytes before this payload ends: for 24 bytes at p it is at p + 16, with
// its size word at p + 24.
static BlockHeader* Next(const BlockHeader* block)
{
    return OffsetToBlock(ToPtr(block), static_cast<ptrdiff_t>(SizeOf(block) - kBlockHeaderOverhead));
}

// Overwrites the last 8 bytes of the block's payload, so these must not hold user data.
static BlockHeader* LinkNext(BlockHeader* block)
{
    BlockHeader* next = Next(block);
    next->prevPhysBlock = block;
    return next;
}

// The flag in the next block is what lets a later Free of that block merge backwards into this
// one.
static void MarkAsFree(BlockHeader* block)
{
    BlockHeader* next = LinkNext(block);
    SetPrevFree(next);
    SetFree(block);
}

static void MarkAsUsed(BlockHeader* block)
{
    BlockHeader* next = Next(block);
    // The link in the next header becomes user data now; the cleared flag keeps MergePrev from
    // reading it.
    SetPrevUsed(next);
    SetUsed(block);
}

static size_t AlignUp(size_t value, size_t alignment)
{
    return (value + (alignment - 1)) & ~(alignment - 1);
}

static size_t AlignDown(size_t value, size_t alignment)
{
    return value - (value & (alignment - 1));
}

static char* AlignPtr(char* ptr, size_t alignment)
{
    return reinterpret_cast<char*>(AlignUp(reinterpret_cast<uintptr_t>(ptr), alignment));
}

// The block size a request needs; 0 for 0 bytes or a size the pools cannot hold.
static size_t AdjustRequestSize(size_t size, size_t alignment)
{
    if (size == 0 || size >= Tlsf::kBlockSizeMax)
        return 0;
    // Rounding can lift a size just under the limit up to it, hence the second test. 100 becomes
    // 104; 10 becomes 16 and then the minimum of 24.
    const size_t aligned = AlignUp(size, alignment);
    if (aligned >= Tlsf::kBlockSizeMax)
        return 0;
    return aligned < kBlockSizeMin ? kBlockSizeMin : aligned;
}

static void MappingInsert(size_t size, int* fli, int* sli)
{
    int fl, sl;
    if (size < kSmallBlockSize)
    {
        fl = 0;
        // 32 lists, 8 bytes apart: 104 goes to list 13 of level 0.
        sl = static_cast<int>(size / (kSmallBlockSize / kSlIndexCount));
    }
    else
    {
        fl = Fls(size);
        // The five bits below the highest pick the list; the xor drops the highest. For 1000, fl
        // is 9, 1000 >> 4 is 62 and the list is 30. The next line turns 9 into level 2, as level 1
        // starts at 256.
        sl = static_cast<int>(size >> (fl - kSlIndexCountLog2)) ^ (1 << kSlIndexCountLog2);
        fl -= (kFlIndexShift - 1);
    }
    *fli = fl;
    *sli = sl;
}

// Rounds up to the next list so that any block found there is large enough.
static void MappingSearch(size_t size, int* fli, int* sli)
{
    // A list from 256 up spans several sizes, so its first block could be too small. 1000 + 15 =
    // 1015 maps to list 31 of level 2, with blocks of 1008 and more, while list 30 may hold one of
    // 992. The small lists hold one size each and need no rounding.
    if (size >= kSmallBlockSize)
        size += (size_t(1) << (Fls(size) - kSlIndexCountLog2)) - 1;
    MappingInsert(size, fli, sli);
}

static BlockHeader* SearchSuitableBlock(Control* control, int* fli, int* sli)
{
    int fl = *fli;
    uint32_t slMap = control->slBitmap[fl] & (~0u << *sli);
    if (slMap == 0)
    {
        // Blocks of a higher level are all large enough, so its lowest non-empty list will do. The
        // test keeps the shift below the 32 bits of the map.
        const uint32_t flMap = fl + 1 < 32 ? control->flBitmap & (~0u << (fl + 1)) : 0;
        if (flMap == 0)
            return nullptr;
        fl = Ffs(flMap);
        *fli = fl;
        slMap = control->slBitmap[fl];
    }
    const int sl = Ffs(slMap);
    *sli = sl;
    return control->blocks[fl][sl];
}

// fl and sl must name the list the block is in, or the list head and bitmaps would go wrong.
static void RemoveFreeBlock(Control* control, BlockHeader* block, int fl, int sl)
{
    BlockHeader* prev = block->prevFree;
    BlockHeader* next = block->nextFree;
    next->prevFree = prev;
    prev->nextFree = next;
    if (control->blocks[fl][sl] == block)
    {
        control->blocks[fl][sl] = next;
        if (next == &control->blockNull)
        {
            // The search goes by the bitmaps alone, so an emptied list must lose its bit, and a
            // level its bit with its last list.
            control->slBitmap[fl] &= ~(1u << sl);
            if (control->slBitmap[fl] == 0)
                control->flBitmap &= ~(1u << fl);
        }
    }
}

static void InsertFreeBlock(Control* control, BlockHeader* block, int fl, int sl)
{
    BlockHeader* current = control->blocks[fl][sl];
    block->nextFree = current;
    block->prevFree = &control->blockNull;
    current->prevFree = block;
    control->blocks[fl][sl] = block;
    control->flBitmap |= 1u << fl;
    control->slBitmap[fl] |= 1u << sl;
}

// Finds the list from the block's size, so it must run before Absorb or Split changes that size.
static void BlockRemove(Control* control, BlockHeader* block)
{
    int fl, sl;
    MappingInsert(SizeOf(block), &fl, &sl);
    RemoveFreeBlock(control, block, fl, sl);
}

static void BlockInsert(Control* control, BlockHeader* block)
{
    int fl, sl;
    MappingInsert(SizeOf(block), &fl, &sl);
    InsertFreeBlock(control, block, fl, sl);
}

static bool CanSplit(const BlockHeader* block, size_t size)
{
    // The rest must hold a size word and 24 bytes: a 1000-byte block can be split at 968 but not
    // at 976.
    return SizeOf(block) >= sizeof(BlockHeader) + size;
}

static BlockHeader* Split(BlockHeader* block, size_t size)
{
    // The new header takes the last 8 bytes of the shortened payload for its link. Splitting 1000
    // at 104 leaves 1000 - 112 = 888.
    BlockHeader* remaining = OffsetToBlock(ToPtr(block), static_cast<ptrdiff_t>(size - kBlockHeaderOverhead));
    const size_t remainSize = SizeOf(block) - (size + kBlockHeaderOverhead);
    // This word still holds old payload bytes, whose low bits survive SetSize. MarkAsFree settles
    // the free bit; the caller must settle the previous-free bit.
    SetSize(remaining, remainSize);
    SetSize(block, size);
    MarkAsFree(remaining);
    return remaining;
}

static BlockHeader* Absorb(BlockHeader* prev, BlockHeader* block)
{
    // The absorbed size word becomes payload: 104 and 200 give 312. The sum added is a multiple of
    // 8, so prev's flags stay.
    prev->size += SizeOf(block) + kBlockHeaderOverhead;
    LinkNext(prev);
    return prev;
}

static BlockHeader* MergePrev(Control* control, BlockHeader* block)
{
    // The first block is marked previous-used, so merging never reaches back into the control
    // record.
    if (IsPrevFree(block))
    {
        BlockHeader* prev = block->prevPhysBlock;
        BlockRemove(control, prev);
        block = Absorb(prev, block);
    }
    return block;
}

static BlockHeader* MergeNext(Control* control, BlockHeader* block)
{
    BlockHeader* next = Next(block);
    // The closing block is marked used, which ends merging at the end of the pool.
    if (IsFree(next))
    {
        BlockRemove(control, next);
        block = Absorb(block, next);
    }
    return block;
}

// Expects a block still marked free. The rest needs no merge, because a free block has no free
// neighbour.
static void TrimFree(Control* control, BlockHeader* block, size_t size)
{
    if (CanSplit(block, size))
    {
        BlockHeader* remaining = Split(block, size);
        LinkNext(block);
        SetPrevFree(remaining);
        BlockInsert(control, remaining);
    }
}

static void TrimUsed(Control* control, BlockHeader* block, size_t size)
{
    if (CanSplit(block, size))
    {
        BlockHeader* remaining = Split(block, size);
        SetPrevUsed(remaining);
        // The block after the rest may be free when Realloc shrinks; without the merge two free
        // blocks would lie side by side.
        remaining = MergeNext(control, remaining);
        BlockInsert(control, remaining);
    }
}

// Frees the front and gives the block whose payload starts size bytes further on. For 80, the
// front keeps 72 bytes and 8 become the new size word; size must be at least 32 for the front to
// reach the minimum of 24.
static BlockHeader* TrimFreeLeading(Control* control, BlockHeader* block, size_t size)
{
    BlockHeader* remaining = block;
    if (CanSplit(block, size))
    {
        remaining = Split(block, size - kBlockHeaderOverhead);
        SetPrevFree(remaining);
        LinkNext(block);
        BlockInsert(control, block);
    }
    return remaining;
}

static BlockHeader* LocateFree(Control* control, size_t size)
{
    if (size == 0)
        return nullptr;
    int fl, sl;
    MappingSearch(size, &fl, &sl);
    // Rounding up can pass the last level for sizes just under 2^32, where the arrays end.
    if (fl >= static_cast<int>(kFlIndexCount))
        return nullptr;
    BlockHeader* block = SearchSuitableBlock(control, &fl, &sl);
    if (block == nullptr || block == &control->blockNull)
        return nullptr;
    RemoveFreeBlock(control, block, fl, sl);
    return block;
}

static void* PrepareUsed(Control* control, BlockHeader* block, size_t size)
{
    if (block == nullptr)
        return nullptr;
    TrimFree(control, block, size);
    // Must follow the trim: it clears the previous-free flag of the block that comes next, which
    // after a split is the rest.
    MarkAsUsed(block);
    return ToPtr(block);
}

static void ConstructControl(Control* control)
{
    control->blockNull.nextFree = &control->blockNull;
    control->blockNull.prevFree = &control->blockNull;
    control->flBitmap = 0;
    for (size_t i = 0; i < kFlIndexCount; ++i)
    {
        control->slBitmap[i] = 0;
        for (size_t j = 0; j < kSlIndexCount; ++j)
            control->blocks[i][j] = &control->blockNull;
    }
}

namespace Tlsf
{
Handle CreateWithPool(void* memory, size_t bytes)
{
    // The 16 bytes of overhead are the size words of the first and the closing block. 10000 bytes
    // leave 3448; too few bytes give 0 instead of wrapping round.
    const size_t poolBytes =
        bytes >= kControlSize + kPoolOverhead ? AlignDown(bytes - kControlSize - kPoolOverhead, kAlignSize) : 0;
    if (poolBytes < kBlockSizeMin || poolBytes > kBlockSizeMax || reinterpret_cast<uintptr_t>(memory) % kAlignSize != 0)
    {
        printf("tlsf_create: Pool size must be at least %d bytes.\n", static_cast<int>(kMinimumBytes));
        fflush(stdout);
        return nullptr;
    }
    Control* control = static_cast<Control*>(memory);
    ConstructControl(control);

    // The first block's header starts one word before the pool: its previous-block field is never used.
    char* pool = static_cast<char*>(memory) + kControlSize;
    BlockHeader* block = OffsetToBlock(pool, -static_cast<ptrdiff_t>(kBlockHeaderOverhead));
    block->size = 0;
    SetSize(block, poolBytes);
    SetFree(block);
    SetPrevUsed(block);
    BlockInsert(control, block);

    // A zero-size used block closes the pool.
    BlockHeader* sentinel = LinkNext(block);
    sentinel->size = 0;
    SetUsed(sentinel);
    SetPrevFree(sentinel);
    return control;
}

void* GetPool(Handle tlsf)
{
    return static_cast<char*>(tlsf) + kControlSize;
}

void* Malloc(Handle tlsf, size_t size)
{
    Control* control = static_cast<Control*>(tlsf);
    const size_t adjust = AdjustRequestSize(size, kAlignSize);
    // A refused size arrives as 0, for which LocateFree gives null without touching a list.
    return PrepareUsed(control, LocateFree(control, adjust), adjust);
}

void* Memalign(Handle tlsf, size_t alignment, size_t size)
{
    Control* control = static_cast<Control*>(tlsf);
    const size_t adjust = AdjustRequestSize(size, kAlignSize);
    if (adjust == 0 || alignment == 0 || (alignment & (alignment - 1)) != 0 || alignment >= kBlockSizeMax)
        return nullptr;

    // Room for the alignment and for a free block in front of the aligned start.
    const size_t gapMinimum = sizeof(BlockHeader);
    // For 100 bytes at alignment 64: 104 + 64 + 32 = 200, rounded up to 256.
    const size_t sizeWithGap = AdjustRequestSize(adjust + alignment + gapMinimum, alignment);
    // Payloads are 8-byte aligned already, so alignments up to 8 need no slack.
    const size_t alignedSize = alignment > kAlignSize ? sizeWithGap : adjust;

    BlockHeader* block = LocateFree(control, alignedSize);
    if (block != nullptr)
    {
        char* ptr = static_cast<char*>(ToPtr(block));
        char* aligned = AlignPtr(ptr, alignment);
        size_t gap = static_cast<size_t>(aligned - ptr);
        // A gap too small for a free block is widened to the next aligned address.
        if (gap != 0 && gap < gapMinimum)
        {
            // If the payload starts 48 past a multiple of 64, the gap is 16. Stepping on by 64
            // makes it 80, and of the 256 bytes 176 remain for the 104 wanted.
            const size_t gapRemain = gapMinimum - gap;
            const size_t offset = gapRemain > alignment ? gapRemain : alignment;
            aligned = AlignPtr(aligned + offset, alignment);
            gap = static_cast<size_t>(aligned - ptr);
        }
        if (gap != 0)
            block = TrimFreeLeading(control, block, gap);
    }
    return PrepareUsed(control, block, adjust);
}

void Free(Handle tlsf, void* ptr)
{
    if (ptr == nullptr)
        return;
    Control* control = static_cast<Control*>(tlsf);
    BlockHeader* block = FromPtr(ptr);
    // Must come before the merges: Absorb renews the link in the block that follows, but not its
    // previous-free flag.
    MarkAsFree(block);
    block = MergePrev(control, block);
    block = MergeNext(control, block);
    BlockInsert(control, block);
}

static void* Move(Handle tlsf, void* ptr, size_t alignment, size_t size)
{
    // The old block is freed only once the new one is filled, so a failure leaves it whole.
    void* moved = Memalign(tlsf, alignment, size);
    if (moved != nullptr)
    {
        const size_t current = SizeOf(FromPtr(ptr));
        memcpy(moved, ptr, current < size ? current : size);
        Free(tlsf, ptr);
    }
    return moved;
}

void* Realloc(Handle tlsf, void* ptr, size_t alignment, size_t size)
{
    if (ptr != nullptr && size == 0)
    {
        Free(tlsf, ptr);
        return nullptr;
    }
    if (ptr == nullptr)
        return Memalign(tlsf, alignment, size);
    // A size the pool cannot hold would otherwise trim the block to nothing.
    const size_t adjust = AdjustRequestSize(size, kAlignSize);
    if (adjust == 0)
        return nullptr;
    if (alignment != 0 && reinterpret_cast<uintptr_t>(ptr) % alignment != 0)
        return Move(tlsf, ptr, alignment, size);

    Control* control = static_cast<Control*>(tlsf);
    BlockHeader* block = FromPtr(ptr);
    BlockHeader* next = Next(block);
    const size_t current = SizeOf(block);
    // What joining the neighbour would give: 104 + 200 + 8 = 312 holds a request for 240 without a
    // move.
    const size_t combined = current + SizeOf(next) + kBlockHeaderOverhead;
    if (adjust > current && (!IsFree(next) || adjust > combined))
        return Move(tlsf, ptr, alignment, size);
    if (adjust > current)
    {
        MergeNext(control, block);
        // The block after the absorbed neighbour still has its previous-free flag set; this clears
        // it.
        MarkAsUsed(block);
    }
    // Serves growth and shrinking alike: 312 cut to 240 gives 312 - 248 = 64 bytes back.
    TrimUsed(control, block, adjust);
    return ptr;
}

size_t BlockSize(const void* ptr)
{
    // The rounded size, which can exceed the request: 24 for 10 bytes.
    return ptr != nullptr ? SizeOf(FromPtr(ptr)) : 0;
}

bool IsBlockFree(const void* ptr)
{
    // Reads the header in front of ptr, so unlike BlockSize it cannot take null.
    return IsFree(FromPtr(ptr));
}

int Check(Handle tlsf)
{
    const Control* control = static_cast<const Control*>(tlsf);
    int errors = 0;
    for (int i = 0; i < static_cast<int>(kFlIndexCount); ++i)
    {
        for (int j = 0; j < static_cast<int>(kSlIndexCount); ++j)
        {
            const bool flMap = (control->flBitmap & (1u << i)) != 0;
            const uint32_t slList = control->slBitmap[i];
            const bool slMap = (slList & (1u << j)) != 0;
            const BlockHeader* block = control->blocks[i][j];
            if (!flMap && slMap)
                ++errors; // second-level bit without its first-level bit
            if (!slMap)
            {
                errors += block != &control->blockNull;
                continue;
            }
            errors += slList == 0;
            errors += block == &control->blockNull;
            for (; block != &control->blockNull; block = block->nextFree)
            {
                errors += !IsFree(block);
                errors += IsPrevFree(block); // neighbours should have coalesced
                errors += IsFree(Next(block));
                errors += !IsPrevFree(Next(block));
                errors += SizeOf(block) < kBlockSizeMin;
                int fli, sli;
                // The size must map back to this very list; one that changed while the block was
                // linked shows up here.
                MappingInsert(SizeOf(block), &fli, &sli);
                errors += fli != i || sli != j;
            }
        }
    }
    return errors;
}

void WalkPool(void* pool, Walker walker, void* user)
{
    BlockHeader* block = OffsetToBlock(pool, -static_cast<ptrdiff_t>(kBlockHeaderOverhead));
    while (block != nullptr && !IsLast(block))
    {
        walker(ToPtr(block), SizeOf(block), !IsFree(block), user);
        // The header is read again after the callback, so a walker must leave it as it was.
        block = Next(block);
    }
}

namespace
{
struct Integrity
{
    // State of the block visited last; false at the start matches the first block's cleared flag.
    bool previousFree;
    int errors;
};
} // namespace

static void IntegrityWalker(void* ptr, size_t size, bool used, void* user)
{
    Integrity* integrity = static_cast<Integrity*>(user);
    const BlockHeader* block = FromPtr(ptr);
    integrity->errors += integrity->previousFree != IsPrevFree(block);
    integrity->errors += size != SizeOf(block);
    integrity->previousFree = !used;
}

// Compares each block's free bit with the copy its successor keeps; the closing block is not
// visited.
int CheckPool(void* pool)
{
    Integrity integrity = {false, 0};
    WalkPool(pool, IntegrityWalker, &integrity);
    return integrity.errors;
}
} // namespace Tlsf
