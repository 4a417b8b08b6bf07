// Shader property sheets: adding and finding properties, the value setters with
// their colour-space conversion, hashing, and the flat image the threaded device
// sends to its render thread.
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cstring>

#include <xxhash.h>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Strings/FormatToTempString.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Graphics/Texture/TextureImageRoutines.h"

namespace
{
// Indexed by ShaderPropertyKind, so the order must follow that enum: float 4 bytes, vector 16,
// matrix 64, texture record 32, buffer handle 4.
const uint32_t kShaderPropElementSize[kShaderPropKindCount] = {4, 16, 64, sizeof(ShaderTextureProperty), 4};
// The six range bounds that head a flat image: 6 * 4 = 24 bytes.
const size_t kSheetHeaderBytes = sizeof(int32_t) * (kShaderPropKindCount + 1);
const size_t kSheetHashBytes = 2 * sizeof(uint32_t);
const uint32_t kSheetHashSeed = 0x8f37154bu;

// The value buffer must never pass what 20-bit offsets address.
bool ValueBytesFit(size_t offset, size_t bytes)
{
    // Subtracts instead of adding offset and bytes, so a huge byte count cannot wrap around and
    // seem to fit. At offset 1048512, 64 more bytes fit exactly and 68 do not.
    return offset <= ShaderPropertySheet::kMaxValueBytes && bytes <= ShaderPropertySheet::kMaxValueBytes - offset;
}

// Replaces an array that views foreign memory with a copy under the same memory label; an array
// that already owns its data is left alone, so repeated calls cost only the test.
template <class T> void CopyToOwned(dynamic_array<T>& array)
{
    if (!array.owns_data())
    {
        dynamic_array<T> owned(array.begin(), array.end(), array.get_memory_label());
        array = std::move(owned);
    }
}
} // namespace

ShaderPropertySheet::ShaderPropertySheet(MemoryLabel label)
    : ThreadSharedObject<ShaderPropertySheet>(label), m_Ranges{0, 0, 0, 0, 0, 0}, m_Names(label), m_Descriptors(label),
      m_Values(label), m_FullHash(0), m_LayoutHash(0), m_Flag(1)
{
}

ShaderPropertySheet::ShaderPropertySheet(const ShaderPropertySheet& other, MemoryLabel label)
    : ShaderPropertySheet(label)
{
    CopyFrom(other);
}

// Copies the contents, even when the other sheet is a view of a flat image. The hashes are copied
// rather than recomputed, so they are as current as the other sheet's were.
void ShaderPropertySheet::CopyFrom(const ShaderPropertySheet& other)
{
    if (&other == this)
        return;
    std::copy(std::begin(other.m_Ranges), std::end(other.m_Ranges), m_Ranges);
    m_Names.assign(other.m_Names.begin(), other.m_Names.end());
    m_Descriptors.assign(other.m_Descriptors.begin(), other.m_Descriptors.end());
    m_Values.assign(other.m_Values.begin(), other.m_Values.end());
    m_FullHash = other.m_FullHash;
    m_LayoutHash = other.m_LayoutHash;
    m_Flag = other.m_Flag;
}

void ShaderPropertySheet::ReserveProperties(size_t count)
{
    m_Names.reserve(count);
    m_Descriptors.reserve(count);
}

void ShaderPropertySheet::ReserveValueBytes(size_t bytes)
{
    m_Values.reserve(bytes);
}

// Empties the sheet and zeroes the hashes, which is also what ComputeHash gives an empty sheet.
// m_Flag keeps its value.
void ShaderPropertySheet::Clear(bool keepMemory)
{
    std::fill(std::begin(m_Ranges), std::end(m_Ranges), 0);
    // A view of a flat image never keeps its foreign memory.
    if (keepMemory && m_Values.owns_data() && m_Names.owns_data() && m_Descriptors.owns_data())
    {
        m_Names.clear();
        m_Descriptors.clear();
        m_Values.clear();
    }
    else
    {
        m_Names.clear_dealloc();
        m_Descriptors.clear_dealloc();
        m_Values.clear_dealloc();
    }
    m_FullHash = m_LayoutHash = 0;
}

uint32_t ShaderPropertySheet::ElementSize(int kind)
{
    return kind >= 0 && kind < kShaderPropKindCount ? kShaderPropElementSize[kind] : 0;
}

// Searches the names of every kind, so a texture and a float match alike; FindPropertyIndex is the
// lookup limited to one kind.
bool ShaderPropertySheet::HasProperty(int nameID) const
{
    return std::find(m_Names.begin(), m_Names.end(), nameID) != m_Names.end();
}

// Offset 0 is a valid result (the first value added), so callers must test for a negative number,
// not for zero.
int ShaderPropertySheet::FindOffset(int nameID, ShaderPropertyKind kind) const
{
    const int index = FindPropertyIndex(nameID, kind);
    return index < 0 ? -1 : int(DescriptorOffset(m_Descriptors[index]));
}

const char* ShaderPropertySheet::NameOf(int nameID)
{
    FastPropertyName name;
    name.index = nameID;
    return name.GetName();
}

// The pointer leads into the value buffer: adding a property, or the first write to a view, can
// move that buffer and leave the pointer dangling.
const ShaderTextureProperty* ShaderPropertySheet::GetTexture(int nameID) const
{
    const int index = FindPropertyIndex(nameID, kShaderPropTexture);
    return index < 0 ? nullptr : reinterpret_cast<const ShaderTextureProperty*>(ValueAt(index));
}

// Moves the arrays' storage when the sheet is a view, so addresses from ValueAt must be taken
// after this call, not before.
void ShaderPropertySheet::OwnArrays()
{
    CopyToOwned(m_Names);
    CopyToOwned(m_Descriptors);
    CopyToOwned(m_Values);
}

void ShaderPropertySheet::LinearToGammaColor(Vector4f& color)
{
    color.Set(LinearToGammaSpace(color.x), LinearToGammaSpace(color.y), LinearToGammaSpace(color.z), color.w);
}

Vector4f ShaderPropertySheet::GammaToLinearColor(const Vector4f& value)
{
    return Vector4f(GammaToLinearSpaceForDecode(value.x), GammaToLinearSpaceForDecode(value.y),
                    GammaToLinearSpaceForDecode(value.z), value.w);
}

// Offsets already handed out stay valid because bytes are only added at the end. The fit is tested
// before anything changes, so a failure leaves the sheet as it was.
int ShaderPropertySheet::AppendValueBytes(int nameID, size_t bytes)
{
    const size_t offset = m_Values.size();
    if (!ValueBytesFit(offset, bytes))
    {
        ErrorString(FormatToTempString("Shader property (%s) does not fit: a property sheet holds at most %d value "
                                       "bytes; not added",
                                       NameOf(nameID), int(kMaxValueBytes))
                        .c_str());
        return -1;
    }
    OwnArrays();
    // Growing to at least twice the capacity keeps a run of single additions from reallocating
    // each time.
    if (offset + bytes > m_Values.capacity())
        m_Values.reserve(std::max(offset + bytes, m_Values.capacity() * 2));
    m_Values.resize_initialized(offset + bytes, 0);
    return int(offset);
}

// Values lie in the order they were added, while names and descriptors are grouped by kind. A new
// property goes to the end of its kind's range, which moves the indices of all later kinds up by
// one; an index kept by a caller may then name another property, while a value offset stays right.
int ShaderPropertySheet::AddProperty(int nameID, ShaderPropertyKind kind, int count)
{
    const int offset = AppendValueBytes(nameID, size_t(count) * ElementSize(kind));
    if (offset < 0)
        return -1;
    // With ranges {0, 2, 3, 3, 3, 3}, a new float gets position 2 and the ranges become {0, 3, 4,
    // 4, 4, 4}: the vector that was at index 2 is now at 3.
    const int position = m_Ranges[kind + 1];
    for (int k = kind + 1; k <= kShaderPropKindCount; ++k)
        ++m_Ranges[k];
    // Offset in bits 0-19, count in bits 20-29, flags clear: three elements at offset 64 give
    // 0x00300040.
    const uint32_t descriptor = uint32_t(offset) | (uint32_t(count) << kCountShift);
    m_Names.insert(m_Names.begin() + position, nameID);
    m_Descriptors.insert(m_Descriptors.begin() + position, descriptor);
    return position;
}

// kSetAlwaysAdd skips the search, for callers that know the name is missing. A duplicate would
// land behind the first entry of its kind, and FindPropertyIndex returns the first.
int ShaderPropertySheet::GetOrAddProperty(int nameID, ShaderPropertyKind kind, int count, uint32_t flags)
{
    if (!(flags & kSetAlwaysAdd))
    {
        const int index = FindPropertyIndex(nameID, kind);
        if (index >= 0)
            return index;
    }
    return AddProperty(nameID, kind, count);
}

// The common path of the single-value setters. With a null value it only finds or makes the
// property and sets its flag, so that the caller can ask StoresLinear about the final descriptor
// before it writes. On an existing array only the first element is written.
int ShaderPropertySheet::SetValue(int nameID, ShaderPropertyKind kind, const void* value, uint32_t flags)
{
    const int index = GetOrAddProperty(nameID, kind, 1, flags);
    if (index < 0)
        return -1;
    // A newly added property is owned already; this is for one found in a view, whose descriptor
    // and value are about to be written.
    OwnArrays();
    // A colour keeps its flag once it has it: later writes without it are still gamma.
    if (flags & kSetGamma)
        m_Descriptors[index] |= kGammaFlag;
    if (value != nullptr)
        std::memcpy(ValueAt(index), value, ElementSize(kind));
    return index;
}

int ShaderPropertySheet::SetFloat(int nameID, uint32_t flags, float value)
{
    const int index = SetValue(nameID, kShaderPropFloat, nullptr, flags);
    if (index < 0)
        return -1;
    // The test uses the descriptor, not the flags argument, so a property flagged by an earlier
    // call is converted here too.
    if (StoresLinear(index))
        value = GammaToLinearSpaceForDecode(value);
    std::memcpy(ValueAt(index), &value, sizeof(value));
    return index;
}

int ShaderPropertySheet::SetVector(int nameID, const Vector4f& value, uint32_t flags)
{
    const int index = SetValue(nameID, kShaderPropVector, nullptr, flags);
    if (index < 0)
        return -1;
    const Vector4f stored = StoresLinear(index) ? GammaToLinearColor(value) : value;
    std::memcpy(static_cast<void*>(ValueAt(index)), &stored, sizeof(stored));
    return index;
}

// Changes one component and keeps the other three as they are stored. The old vector must be read
// before SetValue, since a property added there starts as zeros and the default would be lost.
int ShaderPropertySheet::SetVectorComponent(int nameID, int component, const Vector4f& defaultValue, uint32_t flags,
                                            float value)
{
    if (component < 0 || component > 3)
        return -1;
    const bool linear = IsLinearColorSpace();
    Vector4f stored = defaultValue;
    int index = FindPropertyIndex(nameID, kShaderPropVector);
    // These bytes are in stored form, already linear where that applies; converting them again
    // would darken the colour with each call.
    if (index >= 0)
        std::memcpy(static_cast<void*>(&stored), ValueAt(index), sizeof(stored));
    else if (component != 3 && (flags & kSetGamma) && linear)
        stored = GammaToLinearColor(stored);
    index = SetValue(nameID, kShaderPropVector, nullptr, flags);
    if (index < 0)
        return -1;
    if (component != 3 && StoresLinear(index))
        value = GammaToLinearSpaceForDecode(value);
    float* components = &stored.x;
    components[component] = value;
    std::memcpy(static_cast<void*>(ValueAt(index)), &stored, sizeof(stored));
    return index;
}

// Passes no gamma flag and copies the raw bytes, so a value that is already linear is not
// converted a second time. The flags are added afterwards, for later reads and writes to treat it
// properly.
int ShaderPropertySheet::CopyVectorFrom(const ShaderPropertySheet& other, int index)
{
    const int own = SetValue(other.m_Names[index], kShaderPropVector, other.ValueAt(index), 0);
    if (own >= 0)
        m_Descriptors[own] |= other.m_Descriptors[index] & (kGammaFlag | kCompanionFlag);
    return own;
}

int ShaderPropertySheet::SetMatrix(int nameID, const Matrix4x4f& value, uint32_t flags)
{
    static_assert(sizeof(Matrix4x4f) == 64);
    return SetValue(nameID, kShaderPropMatrix, &value, flags);
}

int ShaderPropertySheet::SetBuffer(int nameID, uint32_t handle, uint32_t flags)
{
    return SetValue(nameID, kShaderPropBuffer, &handle, flags);
}

// The descriptor has ten bits for the count. A count of 1024 shifted by 20 would be 0x40000000,
// which is the gamma flag, with a stored count of 0.
int ShaderPropertySheet::CapArrayCount(int nameID, int count)
{
    if (count <= kMaxArraySize)
        return count;
    WarningString(FormatToTempString("Property (%s) exceeds maximum allowed array size (%d). Cap to (%d).",
                                     NameOf(nameID), count, int(kMaxArraySize))
                      .c_str());
    return kMaxArraySize;
}

// Makes a zero-filled array. An existing property is returned unchanged, whatever its count, and
// textures and buffers are refused.
int ShaderPropertySheet::AddArrayProperty(int nameID, ShaderPropertyKind kind, int count)
{
    if (count <= 0 || kind > kShaderPropMatrix)
        return -1;
    const int index = FindPropertyIndex(nameID, kind);
    if (index >= 0)
        return index;
    return AddProperty(nameID, kind, CapArrayCount(nameID, count));
}

// The first call fixes the array's size. With four elements stored, setting six writes four and
// warns, while setting two writes the first two and leaves the others as they were. Elements are
// stored as given, without colour conversion.
int ShaderPropertySheet::SetArray(int nameID, ShaderPropertyKind kind, const void* source, int count)
{
    if (count <= 0 || kind > kShaderPropMatrix)
        return -1;
    count = CapArrayCount(nameID, count);
    const int index = GetOrAddProperty(nameID, kind, count, 0);
    if (index < 0)
        return -1;
    const int existing = int(DescriptorCount(m_Descriptors[index]));
    if (existing < count)
    {
        WarningString(FormatToTempString("Property (%s) exceeds previous array size (%d vs %d). Cap to previous size.",
                                         NameOf(nameID), count, existing)
                          .c_str());
        count = existing;
    }
    OwnArrays();
    const size_t bytes = size_t(count) * ElementSize(kind);
    if (source)
        std::memcpy(ValueAt(index), source, bytes);
    else
        std::memset(ValueAt(index), 0, bytes);
    return index;
}

// The setters do not update the hashes, so this must run after the last change and before they are
// read or serialized. Each hash seeds the next: names, then descriptors, then values. Offsets are
// part of the descriptors, so the same properties added in another order can hash differently.
void ShaderPropertySheet::ComputeHash()
{
    const size_t count = size_t(GetPropertyCount());
    if (count == 0)
    {
        m_FullHash = m_LayoutHash = 0;
        return;
    }
    const uint32_t names = XXH32(m_Names.data(), 4 * count, kSheetHashSeed);
    m_LayoutHash = XXH32(m_Descriptors.data(), 4 * count, names);
    m_FullHash = XXH32(m_Values.data(), m_Values.size(), m_LayoutHash);
}

// One float and one vector take 20 value bytes, 16 for names and descriptors, 24 for the ranges
// and 8 for the hashes: 68 in all.
size_t ShaderPropertySheet::GetSerializedSize(const ShaderPropertySheet& sheet)
{
    return sheet.m_Values.size() + 4 * (sheet.m_Names.size() + sheet.m_Descriptors.size()) + kSheetHeaderBytes +
           kSheetHashBytes;
}

// The destination must hold GetSerializedSize bytes. No length is written for the values:
// ReadFromBuffer derives it from the total size, so that exact size has to travel with the image.
void ShaderPropertySheet::WriteToBuffer(const ShaderPropertySheet& sheet, void* destination)
{
    uint8_t* at = static_cast<uint8_t*>(destination);
    auto put = [&at](const void* data, size_t size)
    {
        // An empty array may have a null data pointer, which memcpy does not accept even for zero
        // bytes.
        if (size)
            std::memcpy(at, data, size);
        at += size;
    };
    put(sheet.m_Ranges, kSheetHeaderBytes);
    put(sheet.m_Names.data(), sheet.m_Names.size() * 4);
    put(sheet.m_Descriptors.data(), sheet.m_Descriptors.size() * 4);
    put(sheet.m_Values.data(), sheet.m_Values.size());
    put(&sheet.m_FullHash, 4);
    put(&sheet.m_LayoutHash, 4);
}

// Checks the whole image before the members refer to it, so a failure leaves the sheet empty as
// Clear made it. On success nothing but the ranges and hashes is copied.
bool ShaderPropertySheet::ReadFromBuffer(const void* buffer, size_t size)
{
    Clear(false);
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    int32_t ranges[kShaderPropKindCount + 1];
    bool valid = bytes != nullptr && size >= kSheetHeaderBytes + kSheetHashBytes;
    if (valid)
    {
        std::memcpy(ranges, bytes, kSheetHeaderBytes);
        valid = ranges[0] == 0;
        // Starting at 0 and never falling, the bounds cannot be negative, so the last one can
        // serve as the property count.
        for (int k = 0; valid && k < kShaderPropKindCount; ++k)
            valid = ranges[k] <= ranges[k + 1];
    }
    // 64-bit arithmetic keeps 8 * count from overflowing for any 32-bit count.
    const uint64_t count = valid ? uint64_t(ranges[kShaderPropKindCount]) : 0;
    const uint64_t tables = kSheetHeaderBytes + 8 * count;
    valid = valid && tables + kSheetHashBytes <= size;
    // What remains between the tables and the hashes. For a 68-byte image with two properties: 68
    // - 40 - 8 = 20.
    const size_t valueBytes = valid ? size_t(size - tables - kSheetHashBytes) : 0;
    const uint32_t* descriptors =
        valid ? reinterpret_cast<const uint32_t*>(bytes + kSheetHeaderBytes + 4 * count) : nullptr;
    // Every value must lie inside the image's value bytes.
    for (uint64_t i = 0; valid && i < count; ++i)
    {
        uint32_t descriptor;
        std::memcpy(&descriptor, descriptors + i, sizeof(descriptor));
        int kind = 0;
        // Finds the kind whose range holds i, stepping over empty kinds. It stops in bounds
        // because i is below the last range entry.
        while (ranges[kind + 1] <= int32_t(i))
            ++kind;
        const uint64_t end =
            uint64_t(DescriptorOffset(descriptor)) + uint64_t(DescriptorCount(descriptor)) * ElementSize(kind);
        valid = end <= valueBytes;
    }
    if (!valid)
    {
        ErrorString("ShaderPropertySheet: the property image is inconsistent; the sheet stays empty");
        return false;
    }
    std::copy(std::begin(ranges), std::end(ranges), m_Ranges);
    // The arrays take mutable pointers, yet the image is not written through them: the setters
    // call OwnArrays first.
    uint8_t* mutableBytes = const_cast<uint8_t*>(bytes);
    int32_t* names = reinterpret_cast<int32_t*>(mutableBytes + kSheetHeaderBytes);
    m_Names.assign_external(names, names + count);
    m_Descriptors.assign_external(const_cast<uint32_t*>(descriptors), const_cast<uint32_t*>(descriptors) + count);
    m_Values.assign_external(mutableBytes + tables, mutableBytes + tables + valueBytes);
    // Same order as WriteToBuffer: the full hash, then the layout hash in the last four bytes.
    std::memcpy(&m_FullHash, bytes + size - kSheetHashBytes, 4);
    std::memcpy(&m_LayoutHash, bytes + size - 4, 4);
    return true;
}

// Copies up to maxCount elements and returns how many, 0 when the name is missing. Values come out
// as stored, so colours stay linear, unlike with GetVector. The cast relies on both enums
// numbering these kinds alike.
int ShaderPropertySheet::GetValues(int nameID, GpuValueKind kind, void* out, int maxCount) const
{
    const int index = FindPropertyIndex(nameID, ShaderPropertyKind(kind));
    if (index < 0 || maxCount <= 0)
        return 0;
    const int count = std::min(int(DescriptorCount(m_Descriptors[index])), maxCount);
    const size_t bytes = size_t(count) * ElementSize(kind);
    // Draws mostly read one vector or one matrix: copies of a constant size need no library call.
    if (bytes == 16)
        std::memcpy(out, ValueAt(index), 16);
    else if (bytes == 64)
        std::memcpy(out, ValueAt(index), 64);
    else
        std::memcpy(out, ValueAt(index), bytes);
    return count;
}

bool ShaderPropertySheet::GetTexture(int nameID, int index, int samplerIndex, GfxTextureBinding& out) const
{
    const ShaderTextureProperty* texture = GetTexture(nameID);
    if (texture == nullptr)
        return false;
    out.texture = TextureID(texture->textureID);
    out.dimension = texture->dimension;
    // Texture unit in the low half, sampler in the high half: index 3 with sampler 2 gives
    // 0x00020003. The unsigned casts keep a negative sampler index from being shifted as a signed
    // value.
    out.unit = int32_t((uint32_t(index) & 0xFFFFu) | (uint32_t(samplerIndex) << 16));
    return true;
}

bool ShaderPropertySheet::GetBuffer(int nameID, uint32_t& out) const
{
    const int index = FindPropertyIndex(nameID, kShaderPropBuffer);
    if (index < 0)
        return false;
    std::memcpy(&out, ValueAt(index), sizeof(out));
    return true;
}

// Exposes the packed buffer itself, for use with value offsets; the pointer holds only until the
// buffer is next moved or cleared.
const uint8_t* ShaderPropertySheet::GetValueBytes(uint32_t& size) const
{
    size = uint32_t(m_Values.size());
    return m_Values.data();
}
