// Parameter layouts of GPU programs and their prepared values.
#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
// Counting starts at 1, so stamp 0 is not handed out before the 64-bit counter wraps, and a cache
// can use it for "no layout seen yet".
std::atomic<uint64_t> s_NextLayoutStamp{1};

uint64_t NewLayoutStamp()
{
    // Relaxed order is enough because only the uniqueness of the number matters; the stamp
    // publishes no other data between threads.
    return s_NextLayoutStamp.fetch_add(1, std::memory_order_relaxed);
}

// Writes into room made once for the layout's upper bound; the output is cut
// back to what was written when the writer finishes.
class PreparedWriter
{
public:
    // Without room for the bound nothing may be written (Ready is false) and nothing is added.
    PreparedWriter(dynamic_array<uint8_t>& out, size_t bound)
        : m_Out(out), m_Start(out.size()), m_Ready(out.resize_for_overwrite(m_Start + bound))
    {
        // The pointer is taken after the initializer list has resized the array, since the resize
        // may move the storage. From here until the writer is gone nothing else may resize the
        // array, because m_At is a raw pointer into it.
        m_At = out.data() + m_Start;
    }
    ~PreparedWriter()
    {
        // The resize gave the array the full upper bound, so the unused tail is dropped here. With
        // 10 bytes present, a bound of 56 and 44 bytes written, the array shrinks from 66 to 54.
        // After a failed resize the array is left alone.
        if (m_Ready)
            m_Out.resize(size_t(m_At - m_Out.data()));
    }
    bool Ready() const { return m_Ready; }

    void Word(uint32_t word)
    {
        // Copied with memcpy, as the position need not be aligned for a 32-bit write. The bound
        // given to the constructor has to cover all writes; none is checked here.
        std::memcpy(m_At, &word, sizeof(word));
        m_At += sizeof(word);
    }
    void Bytes(const void* data, size_t size)
    {
        std::memcpy(m_At, data, size);
        m_At += size;
    }
    uint8_t* Cursor() const { return m_At; }
    // Code that writes through Cursor must hand its end position back here, or the next write
    // overlaps its bytes and the destructor cuts them off.
    void SetCursor(uint8_t* at) { m_At = at; }
    // Position of a word that is filled in later.
    size_t Mark() const { return size_t(m_At - m_Out.data()); }
    // The mark is an offset from the start of the whole array, not from where this writer began,
    // so it matches the positions that recorders are given.
    void Patch(size_t mark, uint32_t word) { std::memcpy(m_Out.data() + mark, &word, sizeof(word)); }

private:
    dynamic_array<uint8_t>& m_Out;
    // Must stay declared before m_Ready: members are initialized in declaration order, and the
    // resize in m_Ready's initializer reads m_Start.
    size_t m_Start;
    bool m_Ready;
    uint8_t* m_At;
};

bool IsBuiltinName(const char* name)
{
    // The null second argument asks only whether the name is known, not which built-in it is.
    return FindBuiltinInstanceMatrixParam(name, nullptr) || FindBuiltinVectorParam(name, nullptr) ||
           FindBuiltinMatrixParam(name, nullptr) || FindBuiltinTextureParam(name, nullptr);
}

void RecordName(dynamic_array<int>* nameSet, const char* name, int nameID)
{
    // A parameter without a name cannot be matched against the built-ins, so its ID is recorded
    // like that of any ordinary property.
    if (!nameSet || (name && IsBuiltinName(name)))
        return;
    // The set is a plain array searched linearly, which keeps the IDs unique and in the order they
    // were first met.
    if (std::find(nameSet->begin(), nameSet->end(), nameID) == nameSet->end())
        nameSet->push_back(nameID);
}

constexpr size_t ElementSizeOf(GpuValueKind kind)
{
    // Sizes follow from 4-byte floats: one for a float, four for a vector, sixteen for a matrix. A
    // matrix takes 64 bytes whatever its declared rows and columns.
    return kind == kGpuValueFloat ? 4 : (kind == kGpuValueVector ? 16 : 64);
}

// The payload of a single value: what the first source has, else the second's, else zeros. Kept
// inline in the loops over values: as a call of its own it costs as much as the copy.
template <GpuValueKind Kind>
[[gnu::always_inline]] inline void FillSinglePayload(uint8_t* payload, int nameID,
                                                     const GpuProgramPropertySource* first,
                                                     const GpuProgramPropertySource* second)
{
    // The second source is asked only when the first is null or has nothing. The memset is needed
    // even for fresh output, because the room was made without initializing it.
    if ((first == nullptr || first->GetValues(nameID, Kind, payload, 1) <= 0) &&
        (second == nullptr || second->GetValues(nameID, Kind, payload, 1) <= 0))
        std::memset(payload, 0, ElementSizeOf(Kind));
}

// The payload of count elements: what the first source has, else the second's; elements no source
// had are zeroed. The element size is a constant of each instance, so the zeroing needs no library
// call. True when the second source gave the values.
template <GpuValueKind Kind>
bool FillPayload(uint8_t* payload, int nameID, int count, const GpuProgramPropertySource* first,
                 const GpuProgramPropertySource* second)
{
    constexpr size_t kSize = ElementSizeOf(Kind);
    // The sources are not merged per element: if the first has 2 of 4 elements, the second is not
    // asked, and elements 2 and 3 become zeros.
    int found = first ? first->GetValues(nameID, Kind, payload, count) : 0;
    bool fromSecond = false;
    if (found <= 0 && second)
    {
        found = second->GetValues(nameID, Kind, payload, count);
        fromSecond = found > 0;
    }
    // Only what no sheet had is zeroed.
    found = found < 0 ? 0 : (found > count ? count : found);
    // The count was clamped to 0..count above, so a source that reports more elements than were
    // asked for cannot make this loop start past the payload, and a negative answer zeroes all of
    // it.
    for (int i = found; i < count; ++i)
        std::memset(payload + size_t(i) * kSize, 0, kSize);
    return fromSecond;
}

// A single value without a recorder, the common case: its header word, then its payload. Returns
// the position after the payload.
template <GpuValueKind Kind>
[[gnu::always_inline]] inline uint8_t* WriteSingleValue(uint8_t* at, const GpuProgramParameters::ValueParameter& value,
                                                        const GpuProgramPropertySource* first,
                                                        const GpuProgramPropertySource* second)
{
    // The element count sits in the high half and the index in the low half. A single value at
    // index 7 gives 0x00010007; the mask keeps a wide or negative index from spilling into the
    // count.
    const uint32_t header = (uint32_t(1) << 16) | (uint32_t(value.index) & 0xFFFFu);
    std::memcpy(at, &header, sizeof(header));
    uint8_t* payload = at + sizeof(header);
    FillSinglePayload<Kind>(payload, value.nameID, first, second);
    return payload + ElementSizeOf(Kind);
}

// One value: its header word, then its payload. Returns the position after the payload.
template <GpuValueKind Kind>
uint8_t* WriteValue(uint8_t* at, const GpuProgramParameters::ValueParameter& value,
                    const GpuProgramPropertySource* first, const GpuProgramPropertySource* second,
                    GpuProgramValueRecorder* recorder, const uint8_t* base)
{
    // Most values are single ones read without a recorder.
    if (value.arraySize <= 0 && recorder == nullptr)
        return WriteSingleValue<Kind>(at, value, first, second);
    const int count = value.ElementCount();
    // The same header with a real count: 3 elements at index 7 give 0x00030007. AddValueParam
    // limits array sizes to 0xFFFF, so the count fits its half.
    const uint32_t header = (uint32_t(count) << 16) | (uint32_t(value.index) & 0xFFFFu);
    std::memcpy(at, &header, sizeof(header));
    uint8_t* payload = at + sizeof(header);
    const bool fromSecond = FillPayload<Kind>(payload, value.nameID, count, first, second);
    // Values found in the second source, which is the global one in PrepareValues, are not
    // reported, so they stay as recorded. A value neither source had is reported, as the first may
    // have it at a later call.
    if (recorder && !fromSecond)
        recorder->RecordValue(Kind, size_t(payload - base), value.nameID, count);
    return payload + size_t(count) * ElementSizeOf(Kind);
}

// A payload at a position the plan noted: one element as a single value (the same lookups and the
// same zeros as an array of one), more as an array.
template <GpuValueKind Kind>
[[gnu::always_inline]] inline void FillPlannedValue(uint8_t* payload, int nameID, int count,
                                                    const GpuProgramPropertySource* first,
                                                    const GpuProgramPropertySource* second)
{
    // The count here comes from ElementCount, so an array of one and a plain value both arrive as
    // 1 and take the inlined path.
    if (count == 1)
        FillSinglePayload<Kind>(payload, nameID, first, second);
    else
        FillPayload<Kind>(payload, nameID, count, first, second);
}

// Values the first source has win over the second's; missing elements stay zero.
void WriteValues(PreparedWriter& writer, const dynamic_array<GpuProgramParameters::ValueParameter>& values,
                 const GpuProgramPropertySource* first, const GpuProgramPropertySource* second,
                 GpuProgramValueRecorder* recorder = nullptr, const uint8_t* base = nullptr)
{
    // A local cursor stays in a register across the sheet calls.
    uint8_t* at = writer.Cursor();
    for (const GpuProgramParameters::ValueParameter& value : values)
    {
        // The kind is turned into a template argument here, so each instance works with a constant
        // element size. This also handles unsorted values, which an unfinished layout may have.
        switch (value.GetKind())
        {
        case kGpuValueFloat:
            at = WriteValue<kGpuValueFloat>(at, value, first, second, recorder, base);
            break;
        case kGpuValueVector:
            at = WriteValue<kGpuValueVector>(at, value, first, second, recorder, base);
            break;
        default:
            at = WriteValue<kGpuValueMatrix>(at, value, first, second, recorder, base);
            break;
        }
    }
    // The end word cannot be mistaken for a value: each header has a count of at least 1 in its
    // high half and is therefore at least 0x10000, while this word is 0xFFFF.
    const uint32_t end = GpuProgramParameters::kEndOfValues;
    std::memcpy(at, &end, sizeof(end));
    writer.SetCursor(at + sizeof(end));
}

size_t PreparedSizeOf(const dynamic_array<GpuProgramParameters::ValueParameter>& values)
{
    size_t size = 4; // end word
    // One header word plus the payload per value. A plain float and an array of three vectors need
    // 4 + (4 + 4) + (4 + 48) = 64 bytes with the end word.
    for (const GpuProgramParameters::ValueParameter& value : values)
        size += 4 + size_t(value.ElementCount()) * ElementSizeOf(value.GetKind());
    return size;
}

void SortAndCount(dynamic_array<GpuProgramParameters::ValueParameter>& values, int counts[3])
{
    // Stability keeps values of one kind in the order they were added. Kinds matrix, float,
    // vector, float become float, float, vector, matrix, with counts 2, 1, 1.
    std::stable_sort(values.begin(), values.end(),
                     [](const GpuProgramParameters::ValueParameter& a, const GpuProgramParameters::ValueParameter& b)
                     { return a.GetKind() < b.GetKind(); });
    counts[0] = counts[1] = counts[2] = 0;
    for (const GpuProgramParameters::ValueParameter& value : values)
        ++counts[value.GetKind()];
}

// Lookups in two sources: 0 when neither has the property, else 1 or 2 for the one that had it.
int LookupTexture(const GpuProgramPropertySource* first, const GpuProgramPropertySource* second, int nameID, int index,
                  int samplerIndex, GfxTextureBinding& binding)
{
    // The number returned tells the caller which source answered, which decides whether a recorder
    // hears of the binding.
    if (first && first->GetTexture(nameID, index, samplerIndex, binding))
        return 1;
    return second && second->GetTexture(nameID, index, samplerIndex, binding) ? 2 : 0;
}

int LookupTexture(const GpuProgramPropertySource* first, const GpuProgramPropertySource* second,
                  const GpuProgramParameters::TextureParameter& texture, GfxTextureBinding& binding)
{
    return LookupTexture(first, second, texture.nameID, texture.index, texture.samplerIndex, binding);
}

int LookupBuffer(const GpuProgramPropertySource* first, const GpuProgramPropertySource* second, int nameID,
                 uint32_t& value)
{
    if (first && first->GetBuffer(nameID, value))
        return 1;
    return second && second->GetBuffer(nameID, value) ? 2 : 0;
}

// The texture bindings (a default one for what no source has), the buffers and the backend entries.
void WriteBindings(PreparedWriter& writer, const dynamic_array<GpuProgramParameters::TextureParameter>& textures,
                   const dynamic_array<GpuProgramParameters::BufferParameter>& buffers,
                   const dynamic_array<uint64_t>& entries, const GpuProgramPropertySource* globals,
                   const GpuProgramPropertySource* locals, GpuProgramValueRecorder* recorder)
{
    writer.Word(uint32_t(textures.size()));
    for (const GpuProgramParameters::TextureParameter& texture : textures)
    {
        GfxTextureBinding binding;
        // The locals go in first and so win over the globals, although this function takes the
        // globals first. A result of 2 therefore means the global source.
        const int source = LookupTexture(locals, globals, texture, binding);
        if (source == 0)
        {
            binding.texture = 0;
            binding.dimension = texture.dimension;
            // The texture index fills the low 16 bits and the sampler index the bits above: index
            // 3 with sampler 2 gives 0x00020003. A default binding is still written so that the
            // number and positions of the bindings do not depend on the sources.
            binding.unit = (texture.index & 0xFFFF) | (texture.samplerIndex << 16);
        }
        // Recorded before the bytes are written, so that the mark is the start of this binding.
        if (recorder && source != 2)
            recorder->RecordTexture(writer.Mark(), texture.nameID, texture.index, texture.samplerIndex);
        writer.Bytes(&binding, sizeof(binding));
    }

    for (size_t i = 0; i < buffers.size(); ++i)
    {
        // Zero is set up front as the ID for a buffer that neither source has.
        uint32_t id = 0;
        const int source = LookupBuffer(locals, globals, buffers[i].nameID, id);
        // The word written is the buffer's position in the layout's list, not its bind index. The
        // mark below is taken after it, so a recorder is given the position of the ID itself.
        writer.Word(uint32_t(i));
        if (recorder && source != 2)
            recorder->RecordBuffer(writer.Mark(), buffers[i].nameID);
        writer.Word(id);
    }
    writer.Word(GpuProgramParameters::kEndOfBuffers);

    writer.Word(uint32_t(entries.size()));
    if (!entries.empty())
        writer.Bytes(entries.data(), entries.size() * sizeof(uint64_t));
}
} // namespace

// Hears, while the blank values are made, where every value, texture binding and buffer lies.
class GpuProgramParameters::PlanRecorder : public GpuProgramValueRecorder
{
public:
    explicit PlanRecorder(GpuProgramParameters& layout) : m_Layout(layout) {}

    void RecordValue(GpuValueKind kind, size_t position, int nameID, int count) override
    {
        // The position is narrowed to 32 bits here without a test; FinishLayout checks the total
        // size afterwards and gives up the plan when positions could not fit.
        m_Layout.m_PlannedValues.push_back({uint32_t(position), nameID, count, int32_t(kind)});
    }
    void RecordTexture(size_t position, int nameID, int index, int samplerIndex) override
    {
        m_Layout.m_PlannedTextures.push_back({uint32_t(position), nameID, index, samplerIndex});
    }
    void RecordBuffer(size_t position, int nameID) override
    {
        // A buffer is looked up by name alone, so the two index fields of the shared struct stay
        // 0.
        m_Layout.m_PlannedBuffers.push_back({uint32_t(position), nameID, 0, 0});
    }

private:
    GpuProgramParameters& m_Layout;
};

GpuProgramParameters::GpuProgramParameters()
    : m_Counts{0, 0, 0}, m_ValuesSize(0), m_Finished(false), m_LayoutStamp(NewLayoutStamp())
{
}

void GpuProgramParameters::Changed()
{
    // Clearing this sends PrepareValues down the one-by-one path until FinishLayout runs again.
    // The blank and the plan may be stale in between, but they are not read then.
    m_Finished = false;
    m_LayoutStamp = NewLayoutStamp();
}

dynamic_array<GpuProgramParameters::ValueParameter>* GpuProgramParameters::ValuesOf(int cbIndex)
{
    // The pointer returned points into the layout's own storage, and adding a constant buffer may
    // move that storage, so it should be used at once and not kept.
    if (cbIndex < 0)
        return &m_Values;
    if (size_t(cbIndex) >= m_ConstantBuffers.size())
        return nullptr;
    return &m_ConstantBuffers[cbIndex].values;
}

int GpuProgramParameters::AddConstantBuffer(int nameID, int bindIndex, int kind)
{
    Changed();
    ConstantBuffer& buffer = *m_ConstantBuffers.emplace_back();
    buffer.nameID = nameID;
    buffer.bindIndex = bindIndex;
    buffer.kind = kind;
    // The position returned is what the cbIndex arguments of the other calls expect.
    return int(m_ConstantBuffers.size()) - 1;
}

bool GpuProgramParameters::AddVectorParam(const char* name, int nameID, int index, int arraySize, int columns,
                                          int cbIndex, dynamic_array<int>* nameSet)
{
    // One row and no flags: GetKind then makes it a float when columns is 1 and a vector
    // otherwise.
    return AddValueParam(name, nameID, index, arraySize, 1, columns, 0, cbIndex, nameSet);
}

bool GpuProgramParameters::AddValueParam(const char* name, int nameID, int index, int arraySize, int rows, int columns,
                                         int flags, int cbIndex, dynamic_array<int>* nameSet)
{
    // Both the buffer index and the array size are checked before anything is stored, so a refused
    // parameter leaves the layout and its stamp as they were. The index check also covers the
    // unchecked access to m_ConstantBuffers below.
    dynamic_array<ValueParameter>* values = ValuesOf(cbIndex);
    if (!values)
    {
        ErrorString("GpuProgramParameters: constant buffer index out of range");
        return false;
    }
    // The prepared values carry the element count in 16 bits.
    if (arraySize < 0 || arraySize > int(kMaxArraySize))
    {
        char message[160];
        std::snprintf(message, sizeof(message),
                      "GpuProgramParameters: array size %d of parameter '%s' out of range (at most %d)", arraySize,
                      name ? name : "", int(kMaxArraySize));
        ErrorString(message);
        return false;
    }
    int builtin = -1;
    if (name && FindBuiltinInstanceMatrixParam(name, &builtin))
    {
        // A built-in name seen again overwrites its entry, so the table holds the last place it
        // was declared at.
        InstanceMatrix& matrix = m_InstanceMatrices[builtin];
        matrix.location = index;
        matrix.rows = int16_t(rows);
        matrix.columns = int16_t(columns);
        matrix.constantBufferIndex = cbIndex;
        // The key joins the buffer's name ID and its bind index: name ID 5 at bind index 2 gives
        // 0x00020005.
        if (cbIndex >= 0)
            matrix.constantBufferKey = m_ConstantBuffers[cbIndex].nameID | (m_ConstantBuffers[cbIndex].bindIndex << 16);
        matrix.flag = uint8_t((flags >> 1) & 1);
        // The two object matrices return just below without passing through Changed, so the stamp
        // is renewed here. They add nothing to the value lists, so a finished layout stays
        // finished. The other built-in matrices go on to be stored as ordinary values too.
        m_LayoutStamp = NewLayoutStamp();
        if (builtin == kBuiltinObjectToWorld || builtin == kBuiltinWorldToObject)
            return true;
    }
    ValueParameter value;
    value.nameID = nameID;
    value.index = index;
    value.arraySize = arraySize;
    value.backendValue = 0;
    value.rows = uint8_t(rows);
    value.columns = uint8_t(columns);
    value.flags = uint8_t(flags);
    values->push_back(value);
    Changed();
    RecordName(nameSet, name, nameID);
    return true;
}

void GpuProgramParameters::AddTextureParam(const char* name, int nameID, int index, int samplerIndex, int dimension,
                                           dynamic_array<int>* nameSet)
{
    // Only values are sorted later; textures keep the order they were added in, and their bindings
    // are written in that order.
    m_Textures.push_back({nameID, index, samplerIndex, dimension});
    Changed();
    RecordName(nameSet, name, nameID);
}

void GpuProgramParameters::AddBufferParam(const char* name, int nameID, int index, int value0, int value1,
                                          dynamic_array<int>* nameSet)
{
    m_Buffers.push_back({nameID, index, value0, value1});
    Changed();
    RecordName(nameSet, name, nameID);
}

void GpuProgramParameters::FinishLayout()
{
    // Sorting has to come before the blank is made, because the plan notes positions in the sorted
    // order. An add after this call needs another FinishLayout to get the fast path back.
    SortAndCount(m_Values, m_Counts);
    for (ConstantBuffer& buffer : m_ConstantBuffers)
        SortAndCount(buffer.values, buffer.counts);
    m_ValuesSize = ComputePreparedSize();
    // Sorting may have reordered the values.
    m_LayoutStamp = NewLayoutStamp();
    // Set before the blank is prepared, so that the preparation takes its bound from m_ValuesSize
    // instead of computing it again.
    m_Finished = true;
    m_Blank.clear();
    m_PlannedValues.clear();
    m_PlannedTextures.clear();
    m_PlannedBuffers.clear();
    PlanRecorder plan(*this);
    // With no sources every lookup fails, so the output is pure defaults and the recorder hears of
    // every value written, every texture and every buffer. The blank was cleared first, so the
    // positions count from the start of the prepared values.
    PrepareValuesOneByOne(nullptr, nullptr, m_Blank, &plan);
    // In runs of one kind, as the values of each buffer are: each run fills without a test of the
    // kind. The lookups only read the sources, so their order across buffers does not matter.
    std::stable_sort(m_PlannedValues.begin(), m_PlannedValues.end(),
                     [](const PlannedValue& a, const PlannedValue& b) { return a.kind < b.kind; });
    // The counts cut the sorted plan into three runs. They span all buffers, unlike m_Counts,
    // which covers the default buffer only.
    m_PlannedCounts[0] = m_PlannedCounts[1] = m_PlannedCounts[2] = 0;
    for (const PlannedValue& value : m_PlannedValues)
        ++m_PlannedCounts[value.kind];
    // Positions are kept in 32 bits; a layout past that prepares its values one by one.
    if (m_Blank.size() > UINT32_MAX)
        m_Finished = false;
}

size_t GpuProgramParameters::ComputePreparedSize() const
{
    size_t size = PreparedSizeOf(m_Values);
    for (const ConstantBuffer& buffer : m_ConstantBuffers)
        size += PreparedSizeOf(buffer.values);
    // The last 12 bytes are the texture count, the buffers' end word and the entry count. It is a
    // bound, not an exact size: one plain vector and one buffer give 24 + 20 + 12 = 56, while
    // PrepareValues writes 44.
    return size + 12 * m_Textures.size() + 8 * m_BackendEntries.size() + 20 * m_Buffers.size() + 12;
}

template <GpuValueKind Kind>
[[gnu::always_inline]] inline void
GpuProgramParameters::FillPlannedRun(uint8_t* base, const PlannedValue* value, const PlannedValue* end,
                                     const GpuProgramPropertySource* first, const GpuProgramPropertySource* second)
{
    // The kind is fixed for the whole run, so the caller must pass a range that holds only values
    // of this kind.
    for (; value != end; ++value)
        FillPlannedValue<Kind>(base + value->position, value->nameID, value->count, first, second);
}

[[gnu::always_inline]] inline void GpuProgramParameters::PrepareValuesFromPlan(const GpuProgramPropertySource* globals,
                                                                               const GpuProgramPropertySource* locals,
                                                                               dynamic_array<uint8_t>& out) const
{
    // The output may already hold other programs' values. The planned positions count from the
    // start of this block, so they are added to its base and not to the start of the array.
    const size_t start = out.size();
    // Without room nothing is added, and there is nothing to fill in.
    if (!out.resize_for_overwrite(start + m_Blank.size()))
        return;
    uint8_t* base = out.data() + start;
    // This brings in the headers, end words, texture and entry counts, buffer positions and
    // backend entries, so the loops below touch payloads and bindings only.
    std::memcpy(base, m_Blank.data(), m_Blank.size());
    const PlannedValue* floats = m_PlannedValues.data();
    // With counts 2, 1, 1 the floats are entries 0 and 1, the vector is entry 2 and the matrix
    // entry 3. An empty kind gives two equal pointers and its run does nothing.
    const PlannedValue* vectors = floats + m_PlannedCounts[kGpuValueFloat];
    const PlannedValue* matrices = vectors + m_PlannedCounts[kGpuValueVector];
    FillPlannedRun<kGpuValueFloat>(base, floats, vectors, locals, globals);
    FillPlannedRun<kGpuValueVector>(base, vectors, matrices, locals, globals);
    FillPlannedRun<kGpuValueMatrix>(base, matrices, floats + m_PlannedValues.size(), locals, globals);
    // What no source has keeps the blank's default binding.
    for (const PlannedBinding& texture : m_PlannedTextures)
    {
        GfxTextureBinding binding;
        if (LookupTexture(locals, globals, texture.nameID, texture.index, texture.samplerIndex, binding) != 0)
            std::memcpy(base + texture.position, &binding, sizeof(binding));
    }
    for (const PlannedBinding& buffer : m_PlannedBuffers)
    {
        uint32_t id = 0;
        // The result can be ignored: when neither source has the buffer, the zero set above is
        // what the blank holds there as well.
        LookupBuffer(locals, globals, buffer.nameID, id);
        std::memcpy(base + buffer.position, &id, sizeof(id));
    }
}

void GpuProgramParameters::PrepareValues(const GpuProgramPropertySource* globals,
                                         const GpuProgramPropertySource* locals, dynamic_array<uint8_t>& out,
                                         GpuProgramValueRecorder* recorder) const
{
    // A recorder needs to know which source gave each value, and the planned path does not report
    // that. An unfinished layout has no valid plan.
    if (!m_Finished || recorder != nullptr)
        return PrepareValuesOneByOne(globals, locals, out, recorder);
    if (globals == nullptr && locals == nullptr)
    {
        out.insert(out.end(), m_Blank.begin(), m_Blank.end());
        return;
    }
    PrepareValuesFromPlan(globals, locals, out);
}

void GpuProgramParameters::PrepareValuesOneByOne(const GpuProgramPropertySource* globals,
                                                 const GpuProgramPropertySource* locals, dynamic_array<uint8_t>& out,
                                                 GpuProgramValueRecorder* recorder) const
{
    PreparedWriter writer(out, m_Finished ? m_ValuesSize : ComputePreparedSize());
    if (!writer.Ready())
        return;
    // Taken after the writer has resized the array, so it points at the final storage. Recorded
    // positions count from the start of the array: with 100 bytes already present, the first
    // value's payload is at 104.
    const uint8_t* base = out.data();
    WriteValues(writer, m_Values, locals, globals, recorder, base);
    for (const ConstantBuffer& buffer : m_ConstantBuffers)
    {
        // Instancing and stereo buffers get no values here, only their end word. There is still
        // one end word per constant buffer, so a reader can tell which buffer each list belongs
        // to.
        if (buffer.kind != 0)
            writer.Word(kEndOfValues);
        else
            WriteValues(writer, buffer.values, locals, globals, recorder, base);
    }
    WriteBindings(writer, m_Textures, m_Buffers, m_BackendEntries, globals, locals, recorder);
}

void GpuProgramParameters::PrepareValuesFromSheet(const GpuProgramPropertySource& sheet,
                                                  dynamic_array<uint8_t>& out) const
{
    PreparedWriter writer(out, m_Finished ? m_ValuesSize : ComputePreparedSize());
    if (!writer.Ready())
        return;
    WriteValues(writer, m_Values, &sheet, nullptr);
    for (const ConstantBuffer& buffer : m_ConstantBuffers)
    {
        // Unlike PrepareValues, this writes the instancing buffers' values as well; only stereo
        // buffers are reduced to an end word.
        if (buffer.kind == 2)
            writer.Word(kEndOfValues);
        else
            WriteValues(writer, buffer.values, &sheet, nullptr);
    }

    // Textures the sheet lacks are left out instead of getting a default binding, so the count is
    // known only after the loop. A zero holds its place until Patch fills it in.
    const size_t countAt = writer.Mark();
    writer.Word(0);
    uint32_t textureCount = 0;
    for (const TextureParameter& texture : m_Textures)
    {
        GfxTextureBinding binding;
        if (!LookupTexture(&sheet, nullptr, texture, binding))
            continue;
        writer.Bytes(&binding, sizeof(binding));
        ++textureCount;
    }
    writer.Patch(countAt, textureCount);

    for (size_t i = 0; i < m_Buffers.size(); ++i)
    {
        uint32_t value = 0;
        // Missing buffers are skipped too. The position word written before each value tells the
        // reader which buffer it is, so gaps do no harm: with only the third of three present, the
        // word is 2.
        if (!sheet.GetBuffer(m_Buffers[i].nameID, value))
            continue;
        writer.Word(uint32_t(i));
        writer.Word(value);
    }
    writer.Word(kEndOfBuffers);
    // The backend entries are not written on this path; the zero stands where PrepareValues puts
    // their count.
    writer.Word(0);
}

void AddComputeBufferBinding(dynamic_array<ComputeBufferBinding>& bindings, const char* name, int nameID, int index,
                             int value, dynamic_array<int>* nameSet)
{
    // Bindings are not checked for duplicates; only the name set keeps its IDs unique.
    bindings.push_back({nameID, index, value});
    RecordName(nameSet, name, nameID);
}

namespace
{
// A packed list is {count, count bindings}; the device is told only when the count is not 0.
template <typename Binding, typename Apply> const uint8_t* ApplyPackedBindings(const uint8_t* packed, Apply apply)
{
    uint32_t count;
    std::memcpy(&count, packed, sizeof(count));
    packed += sizeof(count);
    // The device gets a pointer straight into the packed bytes, not a copy, so the packed list has
    // to stay alive and unmoved during the call.
    if (count != 0)
        apply(int(count), reinterpret_cast<const Binding*>(packed));
    // For an empty list this is just past the count word. The result is where whatever follows the
    // list begins, so lists can be read one after another.
    return packed + size_t(count) * sizeof(Binding);
}
} // namespace

const uint8_t* ApplyPackedTextureBindings(GfxDevice& device, ShaderType stage, const uint8_t* packed)
{
    return ApplyPackedBindings<GfxTextureBinding>(packed, [&](int count, const GfxTextureBinding* bindings)
                                                  { device.SetTextures(stage, count, bindings); });
}

const uint8_t* ApplyPackedBufferBindings(GfxDevice& device, ShaderType stage, const uint8_t* packed)
{
    return ApplyPackedBindings<GfxBufferBinding>(packed, [&](int count, const GfxBufferBinding* bindings)
                                                 { device.SetShaderBuffers(stage, count, bindings); });
}

void ApplySourceTextureBindings(GfxDevice& device, ShaderType stage, const GpuProgramParameters& layout,
                                const GpuProgramPropertySource& source)
{
    // Bindings are gathered first so the device is called once for the whole stage, in the
    // layout's order. The array is temporary and gone on return.
    dynamic_array<GfxTextureBinding> textures(kMemTempAlloc);
    for (const GpuProgramParameters::TextureParameter& texture : layout.GetTextureParams())
    {
        GfxTextureBinding binding;
        if (LookupTexture(&source, nullptr, texture, binding) != 0)
            textures.push_back(binding);
    }
    if (!textures.empty())
        device.SetTextures(stage, int(textures.size()), textures.data());
}

void BuildUniformValueCache(const GpuProgramParameters& layout, dynamic_array<int>& offsets,
                            dynamic_array<float>& cache)
{
    offsets.clear();
    int total = 0;
    auto add = [&](const dynamic_array<GpuProgramParameters::ValueParameter>& values)
    {
        for (const GpuProgramParameters::ValueParameter& value : values)
        {
            // Offsets count floats, not bytes, and follow the current order of the values.
            // FinishLayout may reorder them, so a cache built before it would no longer match.
            offsets.push_back(total);
            // Real rows and columns are used here, not the fixed payload sizes. A 1x4 vector
            // followed by a 4x4 matrix array of two gets offsets 0 and 4, and the total is 4 + 32
            // = 36.
            total += int(value.rows) * int(value.columns) * std::max(value.arraySize, 1);
        }
    };
    add(layout.GetValueParams());
    for (const GpuProgramParameters::ConstantBuffer& buffer : layout.GetConstantBuffers())
        add(buffer.values);
    const uint32_t quietNaN = 0x7FC00000u;
    float nan;
    // The bits are copied because converting the integer would give a large ordinary number. A NaN
    // compares unequal to every float, itself included, so even a first value of 0 counts as
    // changed.
    std::memcpy(&nan, &quietNaN, sizeof(nan));
    cache.clear();
    cache.resize_initialized(size_t(total), nan);
}

bool IsArrayParameterName(const char* name, int length, int arraySize, bool& isArrayName)
{
    // The length must be the name's real length, as the test reads the last three characters from
    // it. "_A[0]" with length 5 matches, while "[0]" alone is too short. A null name can still
    // count as an array through its size.
    isArrayName = name && length >= 4 && std::strncmp(name + length - 3, "[0]", 3) == 0;
    return isArrayName || arraySize > 1;
}
