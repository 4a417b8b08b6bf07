// Buffers and textures of the stand-in: real memory, real copies in and out.
#include "StandIns/Metal/MTLResources.h"

#include <algorithm>
#include <cstring>

#include "StandIns/Metal/MTLRules.h"

// Pixel memory shared by a texture and its views, so a write through one shows in the others.
// Create() sizes the vectors once and nothing resizes them afterwards, which keeps the pointers
// from ImageBytes() valid for as long as some texture or view holds the storage.
struct MTLTextureStorage
{
    // Stride of the image index. It is the level count of the texture that allocated the storage,
    // and a view with fewer levels must still index with this number, not with its own
    // m_LevelCount.
    size_t levelCount = 1;
    std::vector<std::vector<uint8_t>> images; // [slice * levelCount + level]
};

MTLLiveCounts& MTLGetLiveCounts()
{
    // A function-local static is built on first use, so objects created during static
    // initialisation elsewhere can count themselves too.
    static MTLLiveCounts counts;
    return counts;
}

// The bytes start at zero and the vector keeps its size for life, so the address from contents()
// stays the same until the buffer dies.
MTLBuffer::MTLBuffer(size_t length, uint32_t options) : m_Bytes(length, 0), m_Options(options)
{
    ++MTLGetLiveCounts().buffers;
}

MTLBuffer::~MTLBuffer()
{
    --MTLGetLiveCounts().buffers;
}

// Length of the full mip chain down to one pixel, taken from the largest side. For 8x4 the side
// goes 8, 4, 2, 1, which gives 4 levels.
static size_t MaxLevelCount(size_t width, size_t height, size_t depth)
{
    size_t largest = std::max(width, std::max(height, depth));
    size_t levels = 1;
    while (largest > 1)
    {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

// Validates the whole descriptor before allocating and returns at the first broken rule, so a
// refused descriptor gives one report and a null result. Storage is zero-filled, so a new texture
// reads as zero until something writes it.
MTLRef<MTLTexture> MTLTexture::Create(const MTLTextureDescriptor& d)
{
    const MTLPixelFormatInfo info = MTLGetPixelFormatInfo(d.pixelFormat);
    // The format comes first because the size arithmetic further down depends on its block facts.
    if (info.bytesPerBlock == 0)
    {
        MTLReportViolation("texture with unknown pixel format %u", unsigned(d.pixelFormat));
        return nullptr;
    }
    if (d.width == 0 || d.height == 0 || d.depth == 0 || d.arrayLength == 0 || d.mipmapLevelCount == 0)
    {
        MTLReportViolation("texture of size %zux%zux%zu, %zu slices, %zu levels", d.width, d.height, d.depth,
                           d.arrayLength, d.mipmapLevelCount);
        return nullptr;
    }
    // Depth lengthens the chain for 3D textures alone, because LevelDepth() halves it for no other
    // type. A 4x4 2D texture may have at most 3 levels.
    if (d.mipmapLevelCount > MaxLevelCount(d.width, d.height, d.textureType == MTLTextureType3D ? d.depth : 1))
    {
        MTLReportViolation("%zu mip levels for a %zux%zu texture", d.mipmapLevelCount, d.width, d.height);
        return nullptr;
    }
    if (d.sampleCount > 1 && (d.textureType != MTLTextureType2DMultisample || d.mipmapLevelCount != 1))
    {
        MTLReportViolation("multisampled texture that is not a single-level 2D multisample texture");
        return nullptr;
    }
    if ((d.textureType == MTLTextureTypeCube || d.textureType == MTLTextureTypeCubeArray) && d.width != d.height)
    {
        MTLReportViolation("cube texture of %zux%zu", d.width, d.height);
        return nullptr;
    }
    const bool arrayType = d.textureType == MTLTextureType2DArray || d.textureType == MTLTextureTypeCubeArray;
    // For cube arrays the length counts cubes, not faces; sliceCount() multiplies by 6 afterwards.
    if (!arrayType && d.arrayLength != 1)
    {
        MTLReportViolation("array length %zu on a texture type without slices", d.arrayLength);
        return nullptr;
    }
    if (d.textureType != MTLTextureType3D && d.depth != 1)
    {
        MTLReportViolation("depth %zu on a texture that is not 3D", d.depth);
        return nullptr;
    }

    // The constructor is private, so std::make_shared cannot reach it and the object is made with
    // new inside this member function.
    MTLRef<MTLTexture> texture(new MTLTexture());
    texture->m_Type = d.textureType;
    texture->m_Format = d.pixelFormat;
    texture->m_Width = d.width;
    texture->m_Height = d.height;
    texture->m_Depth = d.depth;
    texture->m_LevelCount = d.mipmapLevelCount;
    texture->m_ArrayLength = d.arrayLength;
    texture->m_SampleCount = d.sampleCount;
    texture->m_Usage = d.usage;
    texture->m_StorageMode = d.storageMode;
    texture->m_FramebufferOnly = d.framebufferOnly;
    texture->m_Storage = std::make_shared<MTLTextureStorage>();
    texture->m_Storage->levelCount = d.mipmapLevelCount;
    // sliceCount(), RowBytes() and the Level functions read the members, so these must be set
    // before the sizes are worked out.
    const size_t slices = texture->sliceCount();
    texture->m_Storage->images.resize(slices * d.mipmapLevelCount);
    // One allocation per level of a slice, holding block rows times depth planes times samples. A
    // 2x2 RGBA8 texture with 4 samples takes 8 * 2 * 1 * 4 = 64 bytes.
    for (size_t s = 0; s < slices; ++s)
        for (size_t l = 0; l < d.mipmapLevelCount; ++l)
            texture->m_Storage->images[s * d.mipmapLevelCount + l].assign(
                texture->RowBytes(l) * ((texture->LevelHeight(l) + info.blockHeight - 1) / info.blockHeight) *
                    texture->LevelDepth(l) * d.sampleCount,
                0);
    // The constructor does not count, so whoever makes a texture has to add it here to balance the
    // decrement in the destructor. newTextureViewWithPixelFormat() does the same.
    ++MTLGetLiveCounts().textures;
    return texture;
}

MTLTexture::~MTLTexture()
{
    --MTLGetLiveCounts().textures;
}

// A cube array of length 2 has 12 slices, and slice 7 is face 1 of the second cube.
size_t MTLTexture::sliceCount() const
{
    const bool cube = m_Type == MTLTextureTypeCube || m_Type == MTLTextureTypeCubeArray;
    return m_ArrayLength * (cube ? 6 : 1);
}

size_t MTLTexture::LevelWidth(size_t level) const
{
    // Halving rounds down and stops at 1: a width of 5 gives 5, 2, 1. The level must be below the
    // level count, since a shift by the full width of size_t is undefined.
    return std::max<size_t>(1, m_Width >> level);
}
size_t MTLTexture::LevelHeight(size_t level) const
{
    return std::max<size_t>(1, m_Height >> level);
}
size_t MTLTexture::LevelDepth(size_t level) const
{
    return m_Type == MTLTextureType3D ? std::max<size_t>(1, m_Depth >> level) : 1;
}
size_t MTLTexture::RowBytes(size_t level) const
{
    const MTLPixelFormatInfo info = MTLGetPixelFormatInfo(m_Format);
    // Rounds up to whole blocks. With 4-pixel blocks of 8 bytes, a width of 10 takes (10 + 3) / 4
    // = 3 blocks, or 24 bytes.
    return (LevelWidth(level) + info.blockWidth - 1) / info.blockWidth * info.bytesPerBlock;
}

// Takes level and slice relative to this texture or view and does no range check, so callers
// validate first, for instance with CheckRegion(). The pointer is writable although the method is
// const, because the pixels belong to the shared storage.
uint8_t* MTLTexture::ImageBytes(size_t level, size_t slice) const
{
    const size_t l = m_FirstLevel + level;
    const size_t s = m_FirstSlice + slice;
    // For a view starting at level 1 and slice 2 of a storage with 3 levels, its own level 0 and
    // slice 0 land on image 2 * 3 + 1 = 7.
    return m_Storage->images[s * m_Storage->levelCount + l].data();
}

bool MTLTexture::CheckRegion(const MTLRegion& r, size_t level, size_t slice, const char* what) const
{
    // Must come before the size functions are called, because they shift by the level.
    if (level >= m_LevelCount)
    {
        MTLReportViolation("%s: level %zu of a texture with %zu levels", what, level, m_LevelCount);
        return false;
    }
    if (slice >= sliceCount())
    {
        MTLReportViolation("%s: slice %zu of a texture with %zu slices", what, slice, sliceCount());
        return false;
    }
    const size_t w = LevelWidth(level), h = LevelHeight(level), d = LevelDepth(level);
    // Empty regions are refused as well. On a level 8 pixels wide, x 6 with width 2 just fits,
    // while x 7 with width 2 does not.
    if (r.size.width == 0 || r.size.height == 0 || r.size.depth == 0 || r.origin.x + r.size.width > w ||
        r.origin.y + r.size.height > h || r.origin.z + r.size.depth > d)
    {
        MTLReportViolation("%s: region (%zu,%zu,%zu)+(%zux%zux%zu) outside level %zu of %zux%zux%zu", what,
                           r.origin.x, r.origin.y, r.origin.z, r.size.width, r.size.height, r.size.depth, level, w, h,
                           d);
        return false;
    }
    const MTLPixelFormatInfo info = MTLGetPixelFormatInfo(m_Format);
    // The origin must sit on a block edge, but the size may end inside a block where the level
    // itself ends. With 4-wide blocks on a width of 10, x 8 with width 2 passes and x 4 with width
    // 2 is refused.
    const bool alignedX = r.origin.x % info.blockWidth == 0 &&
                          (r.size.width % info.blockWidth == 0 || r.origin.x + r.size.width == w);
    const bool alignedY = r.origin.y % info.blockHeight == 0 &&
                          (r.size.height % info.blockHeight == 0 || r.origin.y + r.size.height == h);
    if (!alignedX || !alignedY)
    {
        MTLReportViolation("%s: region not on the %ux%u block grid", what, info.blockWidth, info.blockHeight);
        return false;
    }
    return true;
}

// Checks nothing itself: the region must already have passed CheckRegion() and the caller's memory
// must be large enough. Sample planes are not addressed, so on a multisampled texture it reaches
// just the first one.
void MTLTexture::CopyRows(const MTLRegion& r, size_t level, size_t slice, uint8_t* user, size_t bytesPerRow,
                          size_t bytesPerImage, bool toTexture) const
{
    const MTLTexture& t = *this;
    const MTLPixelFormatInfo info = MTLGetPixelFormatInfo(t.pixelFormat());
    // rowBytes is the stride of the whole level, while copyBytes covers the region alone; mixing
    // them up would shear the image or overrun the caller's rows.
    const size_t rowBytes = t.RowBytes(level);
    const size_t blockRows = (t.LevelHeight(level) + info.blockHeight - 1) / info.blockHeight;
    const size_t copyBytes = (r.size.width + info.blockWidth - 1) / info.blockWidth * info.bytesPerBlock;
    const size_t copyRows = (r.size.height + info.blockHeight - 1) / info.blockHeight;
    // Both divisions are exact because the origin lies on the block grid.
    const size_t x0 = r.origin.x / info.blockWidth * info.bytesPerBlock;
    const size_t y0 = r.origin.y / info.blockHeight;
    uint8_t* image = t.ImageBytes(level, slice);
    for (size_t z = 0; z < r.size.depth; ++z)
        for (size_t row = 0; row < copyRows; ++row)
        {
            // On an 8x8 level of 4x4 blocks with 16 bytes each, a region at (4,4) has rowBytes 32,
            // x0 16 and y0 1, so it starts at byte 1 * 32 + 16 = 48.
            uint8_t* texel = image + ((r.origin.z + z) * blockRows + y0 + row) * rowBytes + x0;
            // Caller memory begins at the region's corner, not the texture's. With a single depth
            // plane bytesPerImage is multiplied by zero, which is why the short overloads can pass
            // 0 for it.
            uint8_t* mine = user + z * bytesPerImage + row * bytesPerRow;
            if (toTexture)
                std::memcpy(texel, mine, copyBytes);
            else
                std::memcpy(mine, texel, copyBytes);
        }
}

// Gate shared by replaceRegion() and getBytes(): access mode first, then the region, then the
// caller's strides. The stride arithmetic comes last since it relies on a valid region.
static bool CheckCpuAccess(const MTLTexture& t, const MTLRegion& r, size_t level, size_t slice, size_t bytesPerRow,
                           size_t bytesPerImage, const char* what)
{
    if (t.storageMode() == MTLStorageModePrivate || t.storageMode() == MTLStorageModeMemoryless ||
        t.framebufferOnly() || t.sampleCount() > 1)
    {
        MTLReportViolation("%s on a texture without CPU access", what);
        return false;
    }
    if (!t.CheckRegion(r, level, slice, what))
        return false;
    const MTLPixelFormatInfo info = MTLGetPixelFormatInfo(t.pixelFormat());
    const size_t need = (r.size.width + info.blockWidth - 1) / info.blockWidth * info.bytesPerBlock;
    const size_t rows = (r.size.height + info.blockHeight - 1) / info.blockHeight;
    // The image stride matters from two depth planes on. Two planes of 4 rows, 16 bytes apart,
    // need a bytesPerImage of at least 64.
    if (bytesPerRow < need || (r.size.depth > 1 && bytesPerImage < bytesPerRow * rows))
    {
        MTLReportViolation("%s: %zu bytes per row for rows of %zu bytes", what, bytesPerRow, need);
        return false;
    }
    return true;
}

// Writes at once, without going through a command buffer. A refused call leaves the texture
// unchanged.
void MTLTexture::replaceRegion(const MTLRegion& region, size_t level, size_t slice, const void* bytes,
                               size_t bytesPerRow, size_t bytesPerImage)
{
    if (bytes == nullptr)
    {
        MTLReportViolation("replaceRegion with no bytes");
        return;
    }
    if (!CheckCpuAccess(*this, region, level, slice, bytesPerRow, bytesPerImage, "replaceRegion"))
        return;
    // Casting const away is sound because toTexture is true, and CopyRows() then only reads from
    // this pointer.
    CopyRows(region, level, slice, static_cast<uint8_t*>(const_cast<void*>(bytes)), bytesPerRow, bytesPerImage, true);
}

// Mirror of replaceRegion(). A refused call leaves the caller's memory as it was, so preset values
// there survive.
void MTLTexture::getBytes(void* bytes, size_t bytesPerRow, size_t bytesPerImage, const MTLRegion& region,
                          size_t level, size_t slice) const
{
    if (bytes == nullptr)
    {
        MTLReportViolation("getBytes into no memory");
        return;
    }
    if (!CheckCpuAccess(*this, region, level, slice, bytesPerRow, bytesPerImage, "getBytes"))
        return;
    CopyRows(region, level, slice, static_cast<uint8_t*>(bytes), bytesPerRow, bytesPerImage, false);
}

// Makes a second texture object over the same storage, with its own format, type and range. Levels
// and slices are given relative to this texture, which may itself be a view.
MTLRef<MTLTexture> MTLTexture::newTextureViewWithPixelFormat(MTLPixelFormat format, MTLTextureType type,
                                                             size_t firstLevel, size_t levelCount, size_t firstSlice,
                                                             size_t sliceCountOfView)
{
    const MTLPixelFormatInfo mine = MTLGetPixelFormatInfo(m_Format);
    const MTLPixelFormatInfo theirs = MTLGetPixelFormatInfo(format);
    // Block size and block bytes must match because the stored bytes are reinterpreted in place,
    // without conversion.
    if (theirs.bytesPerBlock != mine.bytesPerBlock || theirs.blockWidth != mine.blockWidth ||
        theirs.blockHeight != mine.blockHeight)
    {
        MTLReportViolation("view of format %u on a texture of format %u", unsigned(format), unsigned(m_Format));
        return nullptr;
    }
    if (format != m_Format && (m_Usage & MTLTextureUsagePixelFormatView) == 0)
    {
        MTLReportViolation("view with another format on a texture without the format-view usage");
        return nullptr;
    }
    if (levelCount == 0 || firstLevel + levelCount > m_LevelCount || sliceCountOfView == 0 ||
        firstSlice + sliceCountOfView > sliceCount())
    {
        MTLReportViolation("view of levels %zu+%zu, slices %zu+%zu outside the texture", firstLevel, levelCount,
                           firstSlice, sliceCountOfView);
        return nullptr;
    }
    MTLRef<MTLTexture> view(new MTLTexture());
    view->m_Type = type;
    view->m_Format = format;
    // The view's base size is the size of its first level, and the halving carries on from there.
    // For a width of 5, a view from level 1 starts at 2 and its level 1 is 1, the same as level 2
    // of the parent.
    view->m_Width = LevelWidth(firstLevel);
    view->m_Height = LevelHeight(firstLevel);
    view->m_Depth = LevelDepth(firstLevel);
    view->m_LevelCount = levelCount;
    const bool cube = type == MTLTextureTypeCube || type == MTLTextureTypeCubeArray;
    // Converts faces back to cubes: 12 slices become an array length of 2, which sliceCount()
    // turns into 12 again.
    view->m_ArrayLength = cube ? sliceCountOfView / 6 : sliceCountOfView;
    view->m_SampleCount = m_SampleCount;
    view->m_Usage = m_Usage;
    view->m_StorageMode = m_StorageMode;
    view->m_FramebufferOnly = m_FramebufferOnly;
    // Shared ownership: the pixels outlive the parent if the view is kept longer.
    view->m_Storage = m_Storage;
    // Offsets add up, so a view from level 1 of a view from level 1 starts at level 2 of the
    // storage.
    view->m_FirstLevel = m_FirstLevel + firstLevel;
    view->m_FirstSlice = m_FirstSlice + firstSlice;
    ++MTLGetLiveCounts().textures;
    return view;
}
