#pragma once
// A shader's decompressed program data for one platform: a table of entries, each a binary
// sub-program (magic, program type, keywords, code, channel bindings, parameter groups and
// bindings), parsed straight out of the block into a stored sub-program record.
#include <cstddef>
#include <cstdint>

struct SerializedSubProgram;

enum : uint32_t
{
    kBinarySubProgramMagic = 0x0C044F32u,
};

// Binding kinds of a binary sub-program entry.
enum BinarySubProgramBindingKind
{
    kBindingTexture = 0,
    kBindingConstantBuffer = 1,
    kBindingBuffer = 2,
    kBindingRandomWrite = 3,
    kBindingSampler = 4,
};

// Where entry `index` lies. False when the block is empty, the index is not below the entry
// count, or the count's table does not fit the block (none of its entries can be trusted then).
// A found entry whose offset or length reaches outside the block is handed out as empty: it is
// there, but malformed.
bool FindProgramDataEntry(const uint8_t* data, size_t size, uint32_t index, const uint8_t*& entry, size_t& length);

// The entry's GPU program type when it is at least 8 bytes long and starts with the magic, else 0.
int GetBinarySubProgramType(const uint8_t* entry, size_t length);

// A new record (tier 3, requirements 0, no blob index, the rest from the entry), or null when the
// entry is malformed: a field past its end, a wrong magic, a count larger than the bytes left
// could hold, or a channel source outside 0..31. The caller frees the record.
SerializedSubProgram* ReadBinarySubProgram(const uint8_t* entry, size_t length);

// Builders of the stored record as the parse uses them. Vector and matrix parameters go to the
// last constant buffer when there is one, else to the loose parameters.
void AddConstantBuffer(SerializedSubProgram& record, const char* name, int size);
void AddConstantBufferBinding(SerializedSubProgram& record, const char* name, int index);
void AddVectorParameter(SerializedSubProgram& record, const char* name, int index, int arraySize, int type,
                        int dimension);
void AddMatrixParameter(SerializedSubProgram& record, const char* name, int index, int arraySize, int type,
                        int rowCount);
void AddTextureParameter(SerializedSubProgram& record, const char* name, int index, int samplerIndex, int dimension);
void AddUAVParameter(SerializedSubProgram& record, const char* name, int index, int originalIndex);
void AddBufferParameter(SerializedSubProgram& record, const char* name, int index);
void AddSamplerParameter(SerializedSubProgram& record, uint32_t sampler, int bindPoint);
// A target of -1 binds nothing; a binding to a target already bound replaces its source. The
// source's bit joins the source map either way (the caller keeps source within 0..31).
void AddChannelBinding(SerializedSubProgram& record, int source, int target);
