// The device client over the null device: one scripted frame gives the same
// backend calls direct, through an unthreaded and through a threaded client;
// state records, fences, presents and ownership hand-over; creation through
// the factory with a real render thread; display lists and their patch values.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/ComputeTypes.h"
#include "Runtime/GfxDevice/DynamicVBOMemory.h"
#include "Runtime/GfxDevice/GfxDeviceCreation.h"
#include "Runtime/GfxDevice/GfxDeviceRecords.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/threaded/GfxCommandRecords.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClientFactory.h"
#include "Runtime/GfxDevice/threaded/TestSupport/ScriptedDeviceFrame.h"
#include "Runtime/GfxDevice/threaded/ThreadedVertexDeclarationCache.h"
#include "Runtime/Graphics/Shaders/RuntimeSubProgram.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

namespace
{
// Keeps the bytes of every upload and buffer write so the three runs can be compared.
class FrameDevice : public GfxDeviceNull
{
public:
    // One entry per UploadTexture2D call, in arrival order. The bytes are copied because the data
    // pointer belongs to the caller or to the client, and nothing promises that it stays valid
    // after the call.
    std::vector<std::vector<uint8_t>> uploads;
    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, size_t size, int width, int height,
                         int format, int mipCount, uint32_t uploadFlags, int usageMode) override
    {
        uploads.emplace_back(data, data + size);
        GfxDeviceNull::UploadTexture2D(texture, dimension, data, size, width, height, format, mipCount, uploadFlags,
                                       usageMode);
    }
    // Bindings are appended flat, without call borders: a call with two bindings followed by one
    // with a single binding gives indices 0, 1 and 2. Tests that index this list have to count the
    // bindings of the earlier calls.
    std::vector<GfxTextureBinding> textureBindings;
    std::vector<GfxBufferBinding> bufferBindings;
    std::vector<uint32_t> constantBufferSizes;
    std::vector<void*> destroyedConstantBuffers;
    // Number of the next made-up constant buffer. Handles are small integers cast to pointers
    // (100, then 101), so they must not be dereferenced. Starting above zero keeps them distinct
    // from a null handle, and the fixed start lets tests expect "100@0" in the text of an update.
    int nextConstantBuffer = 100;
    void SetTextures(ShaderType stage, int count, const GfxTextureBinding* bindings) override
    {
        textureBindings.insert(textureBindings.end(), bindings, bindings + count);
        GfxDeviceNull::SetTextures(stage, count, bindings);
    }
    // Records without passing the call on to the base class, so what a test sees of shader buffers
    // is this list alone.
    void SetShaderBuffers(ShaderType, int count, const GfxBufferBinding* bindings) override
    {
        bufferBindings.insert(bufferBindings.end(), bindings, bindings + count);
    }
    void CreateConstantBuffers(int count, const uint32_t* sizes, ConstantBufferHandle* out) override
    {
        for (int i = 0; i < count; ++i)
        {
            constantBufferSizes.push_back(sizes[i]);
            out[i].object = reinterpret_cast<void*>(uintptr_t(nextConstantBuffer++));
        }
    }
    // Notes the objects and leaves the caller's handles as they are. A test that finds its handle
    // null after destroying it therefore sees the client's work and not this method's.
    void DestroyConstantBuffers(int count, ConstantBufferHandle* buffers) override
    {
        for (int i = 0; i < count; ++i)
            destroyedConstantBuffers.push_back(buffers[i].object);
    }
    std::vector<std::vector<uint8_t>> computeCodes;
    std::vector<std::string> computeCalls;
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, size_t size) override
    {
        computeCodes.emplace_back(code, code + size);
        ComputeProgramHandle handle;
        // The code was appended just before, so the count is already one: the first program is
        // 0x201, printed as 513 in the call texts, and the second is 0x202, printed as 514.
        handle.object = reinterpret_cast<void*>(uintptr_t(0x200 + computeCodes.size()));
        return handle;
    }
    void DestroyComputeProgram(ComputeProgramHandle& program) override
    {
        // The handle comes in by reference but is not cleared here; an invalid handle on the
        // caller's side after a destroy is the client's doing.
        computeCalls.push_back("destroy " + std::to_string(uintptr_t(program.object)));
    }
    void SetComputeProgram(ComputeProgramHandle program) override
    {
        computeCalls.push_back("set " + std::to_string(uintptr_t(program.object)));
    }
    void DispatchComputeProgram(ComputeProgramHandle program, int x, int y, int z) override
    {
        computeCalls.push_back("dispatch " + std::to_string(uintptr_t(program.object)) + " " + std::to_string(x) + " " +
                               std::to_string(y) + " " + std::to_string(z));
    }
    std::vector<std::string> names;
    void SetTextureName(TextureID texture, const char* name) override
    {
        names.push_back(std::to_string(texture) + ":" + name);
    }
    void SetBufferName(GfxBuffer* buffer, const char* name) override
    {
        // The prefix shows whether an object arrived at all; the buffer's address is left out
        // because it differs from run to run and could not be compared.
        names.push_back(std::string(buffer ? "buffer:" : "null:") + name);
    }
    // Addresses in the order of destruction, sub-programs and GPU programs in one list. They are
    // stored and compared but not followed, which lets tests pass invented addresses such as 0x30.
    std::vector<const void*> destroyedPrograms;
    void DestroySubProgram(RuntimeSubProgram* subProgram) override { destroyedPrograms.push_back(subProgram); }
    void DestroyGpuProgram(GpuProgram* program) override { destroyedPrograms.push_back(program); }
    std::vector<std::string> skinCalls;
    // The single pose object that this device hands out, held by value. Creating returns its
    // address and deleting frees nothing, so comparing a pointer with this address tells the
    // device's own object from a client's proxy.
    GPUSkinPoseBuffer skinPose;
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override
    {
        skinCalls.push_back("create");
        return &skinPose;
    }
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* pose) override
    {
        skinCalls.push_back(pose == &skinPose ? "delete" : "delete other");
    }
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* pose, BoneMatricesRecord& bones) override
    {
        skinCalls.push_back((pose == &skinPose ? "update " : "update other ") + std::to_string(bones.boneCount));
    }
    void SkinOnGPU(const VertexStreamSource& source, GfxBuffer* skinBuffer, GPUSkinPoseBuffer* pose,
                   GfxBuffer* destination, int vertexCount, int bonesPerVertex, uint32_t channelMask,
                   bool lastThisFrame) override
    {
        // Prints as 1 when the three buffers are non-null, the pose is the device's own object and
        // the source buffer is not a client-side ThreadedBuffer. A proxy slipping through as the
        // source would turn the flag to 0.
        const bool backendObjects = source.buffer && skinBuffer && destination && pose == &skinPose &&
                                    !dynamic_cast<ThreadedBuffer*>(source.buffer);
        skinCalls.push_back("skin " + std::to_string(backendObjects) + " " + std::to_string(source.stride) + " " +
                            std::to_string(vertexCount) + " " + std::to_string(bonesPerVertex) + " " +
                            std::to_string(channelMask) + " " + std::to_string(lastThisFrame));
    }
    // Which thread made each program: the test's own or another.
    pthread_t callerThread = pthread_self();
    // One text per program: type, source bytes and where it was made. "here" means the thread that
    // constructed this device, because callerThread is initialised during construction; a backend
    // must therefore be built on the test's own thread.
    std::vector<std::string> programCalls;
    GpuProgram* CreateGpuProgram(int programType, const core::string& source, CreateGpuProgramOutput& output) override
    {
        const bool here = pthread_equal(pthread_self(), callerThread) != 0;
        // Zero bytes shown as '|', so that a source cut at one shows.
        std::string bytes(source.data(), source.size());
        std::replace(bytes.begin(), bytes.end(), '\0', '|');
        programCalls.push_back(std::to_string(programType) + " " + bytes + (here ? " here" : " elsewhere"));
        // The output value and the returned address both follow the running number, so the first
        // program gives 1 and 0x501, the second 2 and 0x502. A caller that receives both values
        // has evidence that the call really ran and that its output came back.
        output.value = int32_t(programCalls.size());
        return reinterpret_cast<GpuProgram*>(uintptr_t(0x500 + programCalls.size()));
    }
    // Caller data as the backend received it.
    std::vector<std::string> dataCalls;
    std::vector<uint8_t> lastData;
    void SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size, size_t offset) override
    {
        dataCalls.push_back("set " + std::to_string(buffer) + " " + std::to_string(offset));
        // Replaces the earlier content, so a test has to look at it before the next call that
        // writes it. The size is missing from the text above and shows up as the length of this
        // copy.
        lastData.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    }
    void GetComputeBufferData(ComputeBufferID buffer, void* destination, size_t size, size_t offset) override
    {
        dataCalls.push_back("get " + std::to_string(buffer) + " " + std::to_string(offset));
        // A recognisable pattern for reads: byte i is 0xA0 + i, so the fourth byte a caller gets
        // back is 0xA3. The offset does not enter the pattern; it is visible in the call text.
        for (size_t i = 0; i < size; ++i)
            static_cast<uint8_t*>(destination)[i] = uint8_t(0xA0 + i);
    }
    void UpdateComputeConstantBuffers(int count, const ConstantBufferHandle* buffers, uint32_t dirtyMask,
                                      const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets,
                                      const int* bindPoints) override
    {
        // Builds "constants", the dirty mask, and then handle@bindPoint:letters for each buffer.
        // Each byte becomes a letter by its value modulo 26: with bytes 0 to 11 as data, a size of
        // 4 at offset 8 reads "ijkl".
        std::string call = "constants " + std::to_string(dirtyMask);
        for (int i = 0; i < count; ++i)
        {
            call += " " + std::to_string(uintptr_t(buffers[i].object)) + "@" + std::to_string(bindPoints[i]) + ":";
            for (uint32_t b = 0; b < sizes[i]; ++b)
                call += char('a' + data[offsets[i] + b] % 26);
        }
        dataCalls.push_back(call);
    }
    void UpdateSkinBonesCompute(ComputeBufferID buffer, BoneMatricesRecord& bones) override
    {
        dataCalls.push_back("bones " + std::to_string(buffer) + " " + std::to_string(bones.boneCount));
    }
    void IssuePluginEventAndData(GfxPluginRenderEventAndData, int eventId, void* data, size_t dataSize) override
    {
        dataCalls.push_back("event " + std::to_string(eventId) + " " + std::to_string(dataSize));
        lastEventData = data;
        // The test expects a size of 0 to arrive even for the 12-byte block, so the length to copy
        // cannot come from dataSize. It is tied to event 3 instead, which makes that id reserved:
        // whoever sends it has to supply at least 12 bytes.
        if (eventId == 3)
            lastData.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + 12);
    }
    // The pointer as it arrived, for checking that data sent without a size is the caller's own
    // address and not a copy. For sized data the pointer may be stale after the call, so use
    // lastData there.
    const void* lastEventData = nullptr;
    void IssuePluginCustomBlit(GfxPluginRenderEventAndData, void* blitData) override
    {
        const GfxPluginBlitRecord& record = *static_cast<const GfxPluginBlitRecord*>(blitData);
        // The destination is kept apart from the text because an address cannot be predicted; the
        // test compares it with the surface that the client reports as the real one.
        blitDestination = record.destination;
        dataCalls.push_back("blit " + std::to_string(record.sourceTexture) + " " + std::to_string(record.values[0]));
    }
    const void* blitDestination = nullptr;
    void IssuePluginCustomTextureUpdate(GfxPluginTextureUpdate, GfxTextureUpdateParams* params) override
    {
        // Looks at the parameters as plain 32-bit words and prints the third and fourth. The test
        // passes an array of eight words laid out to suit, with 21 and 22 in those places.
        const uint32_t* words = reinterpret_cast<const uint32_t*>(params);
        dataCalls.push_back("texture update " + std::to_string(words[2]) + " " + std::to_string(words[3]));
    }
    // Atomic because the test changes it from its own thread while a render thread may be asking
    // for it.
    std::atomic<uint64_t> identity{0};
    uint64_t GetDeviceIdentity() override { return identity.load(); }
    std::vector<float> worldTranslations;
    void SetWorldMatrix(const Matrix4x4f& matrix) override
    {
        // Row 0, column 3 is the one element that TranslationX sets, so a single float identifies
        // which matrix arrived.
        worldTranslations.push_back(matrix.Get(0, 3));
        GfxDeviceNull::SetWorldMatrix(matrix);
    }
    // Shader calls as comparable text: programs, layouts and prepared value bytes;
    // property sheets by their flat image; compute resources entry by entry.
    std::vector<std::string> shaderCalls;
    void SetShadersThreadable(GpuProgram* const* programs, const GpuProgramParameters* const* layouts,
                              const uint8_t* const* values) override
    {
        // One piece of text per stage, in stage order, with empty stages written as " 0/-".
        // Programs are printed as numbers, so the vertex program 0x910 appears as 2320. Value
        // bytes follow when program, layout and values are all present.
        std::string call = "shaders";
        for (int stage = 0; stage < kShaderStageCount; ++stage)
        {
            call += " " + std::to_string(uintptr_t(programs[stage])) + (layouts[stage] ? "/layout" : "/-");
            // The values pointer carries no length, so the byte count has to be worked out from
            // the layout before the bytes can be printed.
            if (programs[stage] && layouts[stage] && values[stage])
                call += ":" + HexOf(values[stage], PreparedSize(*layouts[stage], values[stage]));
        }
        shaderCalls.push_back(call);
        GfxDeviceNull::SetShadersThreadable(programs, layouts, values);
    }
    void SetShaderPropertiesCopied(const ShaderPropertySheet& sheet) override
    {
        GfxDeviceNull::SetShaderPropertiesCopied(sheet);
        // An empty sheet sets nothing; the threaded client does not send it.
        if (sheet.IsEmpty())
            return;
        // Sheets are compared by serialized content, because a copied or shared sheet may reach
        // the backend as a different object at a different address. The buffer is sized first, as
        // WriteToBuffer gets no length to check against.
        std::vector<uint8_t> image(ShaderPropertySheet::GetSerializedSize(sheet));
        ShaderPropertySheet::WriteToBuffer(sheet, image.data());
        shaderCalls.push_back("properties " + HexOf(image.data(), image.size()));
    }
    void UpdateComputeResources(const ComputeResourceBindings& r) override
    {
        // Entries are written in the order textures, samplers, buffers, read-writes, with the
        // letters t, s, b and w keeping the groups apart. Numbers are decimal: sampler 0x1234
        // appears as " s4660". Counts are taken as given, so they must fit the arrays of the
        // record.
        std::string call = "compute";
        for (uint32_t i = 0; i < r.textureCount; ++i)
            call += " t" + std::to_string(r.textures[i].texture) + "," + std::to_string(r.textures[i].dimension) + "," +
                    std::to_string(r.textures[i].bindPoint);
        for (uint32_t i = 0; i < r.samplerCount; ++i)
            call += " s" + std::to_string(r.samplers[i]);
        for (uint32_t i = 0; i < r.bufferCount; ++i)
            call += " b" + std::to_string(r.buffers[i].buffer) + "," + std::to_string(r.buffers[i].bindPoint) + "," +
                    std::to_string(r.buffers[i].offset);
        for (uint32_t i = 0; i < r.readWriteCount; ++i)
            call += " w" + std::to_string(r.readWrites[i].id) + "," + std::to_string(r.readWrites[i].bindPoint) + "," +
                    std::to_string(r.readWrites[i].mipLevel) + "," + std::to_string(r.readWrites[i].flags) + "," +
                    std::to_string(r.readWrites[i].offset);
        shaderCalls.push_back(call);
    }

    static std::string HexOf(const uint8_t* bytes, size_t size)
    {
        // Two digits per byte, high half first, so 0x2A gives "2a" and the text is twice as long
        // as the data.
        static const char kDigits[] = "0123456789abcdef";
        std::string text;
        for (size_t i = 0; i < size; ++i)
        {
            text += kDigits[bytes[i] >> 4];
            text += kDigits[bytes[i] & 15];
        }
        return text;
    }
    // The prepared bytes end after the entry list; the tests' layouts have no entries.
    static size_t PreparedSize(const GpuProgramParameters& layout, const uint8_t* values)
    {
        // Prepares the same layout again without any property source, purely to learn how long the
        // result is. That equals the length of the real bytes as long as the length depends on the
        // layout alone and not on the values found.
        dynamic_array<uint8_t> probe;
        layout.PrepareValues(nullptr, nullptr, probe);
        (void)values;
        return probe.size();
    }
};

// A property sheet holding values by name, and optionally packed value bytes.
class ClientTestSheet : public GpuProgramPropertySource
{
public:
    // Raw bytes without a type. The number of elements follows from the kind asked for, so 12
    // bytes are three floats but not one whole vector.
    std::map<int, std::vector<uint8_t>> values; // name -> elements
    std::map<int, uint32_t> integers;
    std::vector<uint8_t> packed;

    void SetMatrix(int name, const Matrix4x4f& m)
    {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&m);
        values[name].assign(bytes, bytes + sizeof(m));
    }
    // Returns how many elements the sheet holds, which can exceed maxCount, while copying no more
    // than maxCount. With 12 bytes stored and eight floats wanted, three are copied and 3 is
    // returned; the rest of the output is left for the caller to fill. An unknown name returns 0
    // and writes nothing.
    int GetValues(int nameID, GpuValueKind kind, void* out, int maxCount) const override
    {
        auto found = values.find(nameID);
        if (found == values.end())
            return 0;
        // Element size in bytes: 4 for a float, 16 for a vector, and 64 for any other kind, which
        // is taken as a matrix.
        const size_t element = kind == kGpuValueFloat ? 4 : kind == kGpuValueVector ? 16 : 64;
        const int has = int(found->second.size() / element);
        std::memcpy(out, found->second.data(), size_t(std::min(has, maxCount)) * element);
        return has;
    }
    // No texture is ever found, which is what the named-texture case of the patch test needs to
    // arrive at a zero binding.
    bool GetTexture(int, int, int, GfxTextureBinding&) const override { return false; }
    // Serves the integers map. A missing name leaves the output untouched and answers false, so
    // the caller has to supply its own default.
    bool GetBuffer(int nameID, uint32_t& out) const override
    {
        auto found = integers.find(nameID);
        if (found == integers.end())
            return false;
        out = found->second;
        return true;
    }
    // Packed bytes for patches that read at a fixed offset. An empty sheet gives a null pointer
    // together with size 0, and the size is set in both cases.
    const uint8_t* GetValueBytes(uint32_t& size) const override
    {
        size = uint32_t(packed.size());
        return packed.empty() ? nullptr : packed.data();
    }
};

// An identity matrix with x in row 0, column 3, the element that FrameDevice::SetWorldMatrix
// records.
Matrix4x4f TranslationX(float x)
{
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(0, 3) = x;
    return m;
}

// The recorded patch and the sheet handed to each play have to use the same name; a matrix name
// that the sheet lacks is filled with the identity instead.
const int kClientTestWorldName = 77;

// Records a world matrix filled in per call and a clear; the direct device
// makes the same calls once for the recording and once per call.
void RunDisplayListPart(GfxDevice& d, int frame)
{
    // One value for each time the commands run, different in each frame: frame 1 gives 11, 21 and
    // 31. A value left over from an earlier play or frame therefore shows in the recorded
    // translations.
    const float values[3] = {10.0f + frame, 20.0f + frame, 30.0f + frame};
    // The cast tells the runs apart: a plain FrameDevice gives null and takes the direct path,
    // while both kinds of client record a list.
    GfxDeviceClient* client = dynamic_cast<GfxDeviceClient*>(&d);
    if (client == nullptr)
    {
        for (float value : values)
        {
            d.SetWorldMatrix(TranslationX(value));
            d.Clear(2, ColorRGBA(0, 0, 0, 1), 1.0f, 0);
        }
        return;
    }
    ASSERT_TRUE(client->BeginRecording());
    // Has to be read before the matrix command is recorded, since the patch address is counted
    // from the start of that command.
    const uint32_t position = client->GetRecordingPosition();
    d.SetWorldMatrix(Matrix4x4f::identity);
    ASSERT_TRUE(client->AddDisplayListPatch(
        kGfxPatchMatrix,
        GfxDisplayListPatch::Value(position + 4, GfxDisplayListPatch::Named(kClientTestWorldName), 1, 1)));
    d.Clear(2, ColorRGBA(0, 0, 0, 1), 1.0f, 0);
    ClientTestSheet sheet;
    // EndRecording plays the list once itself with the sheet it is given, so the first value
    // belongs here and the loop below starts at 1. Starting the loop at 0 would give four plays
    // against three on the direct path.
    sheet.SetMatrix(kClientTestWorldName, TranslationX(values[0]));
    ThreadedDisplayList* list = nullptr;
    ASSERT_TRUE(client->EndRecording(&list, &sheet));
    ASSERT_NE(nullptr, list);
    for (int call = 1; call < 3; ++call)
    {
        sheet.SetMatrix(kClientTestWorldName, TranslationX(values[call]));
        // The sheet is changed and reused between calls without waiting for the worker, so each
        // call has to take its patch values before it returns.
        list->Call(&sheet);
    }
    // Gives up the owner's reference while calls may still be queued; the list has to stay alive
    // until they have been played.
    list->Release();
}

const int kClientTestTintName = 90;
const int kClientTestWeightsName = 91;
const int kClientTestTextureName = 92;

// Two stages with a vector, a float array and a texture read from the sheets.
struct ClientTestShaders
{
    // The program addresses are invented and serve as identification in the recorded text; nothing
    // here follows them. The sub-programs own the real layouts that are filled in below.
    RuntimeSubProgram vertex{reinterpret_cast<GpuProgram*>(uintptr_t(0x910)), 23};
    RuntimeSubProgram fragment{reinterpret_cast<GpuProgram*>(uintptr_t(0x920)), 24};
    // Indexed by stage, with vertex at 1 and fragment at 2. The entries point at this object's own
    // members, so a copy of the struct would still refer to the sub-programs of the original.
    RuntimeSubProgram* stages[kShaderStageCount] = {nullptr, &vertex, &fragment, nullptr, nullptr, nullptr};

    ClientTestShaders()
    {
        // The two stages ask for the tint at different places (0 and 4), so their prepared bytes
        // differ even though the value comes from the same sheet. FinishLayout follows the last
        // parameter of each stage, before the shaders are given to a device.
        vertex.GetParams().AddVectorParam(nullptr, kClientTestTintName, 0, 0, 4, -1);
        vertex.GetParams().AddValueParam(nullptr, kClientTestWeightsName, 16, 3, 1, 1, 0, -1);
        vertex.GetParams().FinishLayout();
        fragment.GetParams().AddVectorParam(nullptr, kClientTestTintName, 4, 0, 4, -1);
        fragment.GetParams().AddTextureParam(nullptr, kClientTestTextureName, 1, 2, 2);
        fragment.GetParams().FinishLayout();
    }

    void Set(GfxDevice& d, const ShaderPropertySheet& globals, const ShaderPropertySheet& locals)
    {
        SetScriptedFrameShaders(d, stages, globals, locals);
    }
};

// Shaders with per-frame values, global properties copied and shared, compute
// resources, and a display list that sets shaders with values patched per call.
void RunShaderPart(GfxDevice& d, ClientTestShaders& shaders, int frame)
{
    // The sheets live on this function's stack and may be gone before a render thread gets to the
    // commands. Equal shader texts in the three runs thus also depend on the client having taken
    // the values over during the calls.
    ShaderPropertySheet globals;
    globals.SetVector(kClientTestTintName, Vector4f(0.5f, float(frame), 1.0f, 2.0f), 0);
    globals.SetTextureByID(kClientTestTextureName, 40 + frame, 2, 0);
    ShaderPropertySheet locals;
    const float weights[2] = {3.0f, float(frame)}; // one of three missing: written as zero
    locals.SetArray(kClientTestWeightsName, kShaderPropFloat, weights, 2);
    // The first of seven recorded texts per frame. The frame number is part of the tint and of the
    // weights, so texts of different frames do not look alike.
    shaders.Set(d, globals, locals);

    d.SetShaderPropertiesCopied(globals);
    ShaderPropertySheet empty;
    d.SetShaderPropertiesCopied(empty); // nothing on any path
    // Allocated separately because sharing is by reference count. The caller drops its own
    // reference right after the call, so from then on the sheet lives for as long as the device
    // still needs it.
    ShaderPropertySheet* shared = EngineNew<ShaderPropertySheet>(kMemShader, kMemShader);
    shared->SetFloat(5, 0, float(frame));
    d.SetShaderPropertiesShared(*shared);
    shared->Release();

    ComputeResourceBindings resources;
    resources.textureCount = 2;
    // Different numbers are used throughout so that swapped fields or entries change the text.
    // Some values use high bits, such as 1 shifted by 16 or by 33, and a command that stored them
    // in a narrower field would lose them.
    resources.textures[0] = {7, 2, 3 | (1 << 16)};
    resources.textures[1] = {8, 4, 5};
    resources.samplerCount = 1;
    resources.samplers[0] = 0x1234;
    resources.bufferCount = 1;
    resources.buffers[0] = {60 + frame, 2, uint64_t(1) << 33};
    resources.readWriteCount = 1;
    resources.readWrites[0] = {9, ComputeResourceBindings::kBindTextureFlag | 1, 2, 3, 48};
    d.UpdateComputeResources(resources);

    GfxDeviceClient* client = dynamic_cast<GfxDeviceClient*>(&d);
    ShaderPropertySheet perCall;
    const float callWeights[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    if (client == nullptr)
    {
        // The direct device has no lists, so it sets the shaders three times, once for each play
        // that the client path makes.
        for (const float* w : callWeights)
        {
            perCall.SetArray(kClientTestWeightsName, kShaderPropFloat, w, 3);
            shaders.Set(d, globals, perCall);
        }
        return;
    }
    ASSERT_TRUE(client->BeginRecording());
    // Empty at recording time, so the weights have no value yet. They are taken from the sheet
    // given to each play, which is why the three texts differ although the shaders were recorded
    // once.
    ShaderPropertySheet recorded;
    d.SetShadersMainThread(shaders.stages, &globals, &recorded);
    // These are the values for the play that EndRecording makes itself; the loop supplies the
    // second and third set.
    perCall.SetArray(kClientTestWeightsName, kShaderPropFloat, callWeights[0], 3);
    ThreadedDisplayList* list = nullptr;
    ASSERT_TRUE(client->EndRecording(&list, &perCall));
    for (int call = 1; call < 3; ++call)
    {
        perCall.SetArray(kClientTestWeightsName, kShaderPropFloat, callWeights[call], 3);
        list->Call(&perCall);
    }
    list->Release();
}

// What one run leaves behind, copied out of the backend. The copies are needed because each
// backend is gone by the time the three results are compared.
struct FrameResult
{
    std::vector<std::string> trace;
    std::vector<std::vector<uint8_t>> uploads;
    std::vector<uint8_t> bufferBytes;
    std::vector<std::vector<uint8_t>> chunkVertices;
    std::vector<std::vector<uint16_t>> chunkIndices;
    std::vector<float> worldTranslations;
    std::vector<std::string> shaderCalls;
    // Starts as true while the test expects false, so a run that never stored its readback answer
    // would be noticed.
    bool readback = true;
};

// The calls a frame's outcome depends on. Bookkeeping queries differ by path,
// and the client asks for each distinct state object once where the direct
// caller asks every time.
bool Compared(const std::string& name)
{
    // Names have to match the traced ones letter for letter. A misspelt entry does not fail; it
    // drops that call from all three traces and the comparison quietly covers less. Shader and
    // property calls are absent because they are compared as text with their values.
    static const char* const kNames[] = {"Clear",
                                         "SetViewport",
                                         "SetScissorRect",
                                         "DisableScissor",
                                         "SetBlendState",
                                         "SetDepthState",
                                         "SetWorldMatrix",
                                         "SetViewMatrix",
                                         "SetProjectionMatrix",
                                         "SetRenderTargetsImpl",
                                         "AllocRenderSurface",
                                         "CreateColorRenderSurfacePlatform",
                                         "CreateDepthRenderSurfacePlatform",
                                         "DestroyRenderSurfacePlatform",
                                         "DeallocRenderSurface",
                                         "CreateBuffer",
                                         "UpdateBuffer",
                                         "BeginBufferWrite",
                                         "EndBufferWrite",
                                         "DrawBuffers",
                                         "UploadTexture2D",
                                         "UploadTextureSubData2D",
                                         "UploadTextureCube",
                                         "UploadTexture3D",
                                         "ReadbackImage",
                                         "BeginFrame",
                                         "EndFrame",
                                         "PresentFrame",
                                         "DeleteBuffer",
                                         "ImmediateBegin",
                                         "ImmediateVertex",
                                         "ImmediateEnd"};
    for (const char* n : kNames)
        if (name == n)
            return true;
    return false;
}

// For the direct run d and backend are the same object; for a client, d is the front and backend
// is the device behind it. Results are always read from the backend.
void RunFrame(GfxDevice& d, FrameDevice& backend, FrameResult& result)
{
    // Declared before the hooks, which capture it by reference, and alive until the script has
    // run: the commands refer to its programs and layouts.
    ClientTestShaders shaders;
    ScriptedFrameHooks hooks;
    hooks.afterClear = [&shaders](GfxDevice& device, int frame)
    {
        RunDisplayListPart(device, frame);
        RunShaderPart(device, shaders, frame);
    };
    // The null device hands out its buffer's bytes through an empty mapping.
    hooks.inspectBuffer = [&](GfxBuffer* buffer)
    {
        // Goes to the backend directly and reads 256 bytes from the start, so the inspected buffer
        // has to be at least that large.
        const uint8_t* bytes = static_cast<const uint8_t*>(backend.BeginBufferWrite(buffer, 0, 0));
        result.bufferBytes.insert(result.bufferBytes.end(), bytes, bytes + 256);
    };
    // Everything below reads the backend's lists without a lock, so the render thread must have
    // finished with them when this call returns.
    RunScriptedDeviceFrames(d, hooks, result.readback);
    for (const char* name : backend.GetTrace())
        if (Compared(name))
            result.trace.push_back(name);
    result.uploads = backend.uploads;
    result.worldTranslations = backend.worldTranslations;
    result.shaderCalls = backend.shaderCalls;
    // The cast holds because the null device keeps its dynamic chunks in a DynamicVBOMemory; a
    // backend with another kind of dynamic buffer could not be used here. Vertices and indices are
    // split into two lists so that each can be compared on its own.
    for (const DynamicVBODrawnChunk& chunk : static_cast<DynamicVBOMemory&>(backend.GetDynamicVBO()).GetDrawnChunks())
    {
        result.chunkVertices.push_back(chunk.vertices);
        result.chunkIndices.push_back(chunk.indices);
    }
}

GfxDeviceClient* MakeClient(bool threaded, FrameDevice* backend)
{
    // The ring is 8 MiB. Data that has to travel in place may use up to half of it, a limit of 4
    // MiB that the plugin event test exceeds on purpose; changing the size here changes what that
    // test needs.
    GfxDeviceClient* client = EngineNew<GfxDeviceClient>(kMemGfxDevice, threaded, size_t(8) << 20);
    // The backend is attached before the worker starts, because the worker needs a device to run.
    // Tests do not free the backend themselves after this; deleting the client ends its life too.
    // StartWorker is called for the unthreaded client as well.
    client->SetRealGfxDevice(backend);
    client->StartWorker();
    return client;
}
} // namespace

// The same script on the null device directly and through both clients: the
// backend sees the same state, draw, upload and readback calls in the same
// order, with the same bytes.
TEST(GfxDeviceThreadedClient, FrameGivesTheSameBackendCallsDirectUnthreadedAndThreaded)
{
    GfxLogCapture log; // readback refusals of the null device
    FrameResult direct, unthreaded, threaded;
    {
        FrameDevice device;
        // Tracing is switched on before the first call of the script; a later start would leave
        // out the early calls and shorten this trace only.
        device.SetTraceEnabled(true);
        RunFrame(device, device, direct);
    }
    for (bool isThreaded : {false, true})
    {
        FrameDevice* backend = EngineNew<FrameDevice>(kMemGfxDevice);
        backend->SetTraceEnabled(true);
        GfxDeviceClient* client = MakeClient(isThreaded, backend);
        RunFrame(*client, *backend, isThreaded ? threaded : unthreaded);
        // RunFrame has already copied the results, so the client and the backend behind it can go
        // before the comparisons.
        DeleteGfxDeviceObject(client);
    }
    // Fixed counts come first: three traces that were equal because they were all empty, or had
    // lost the same calls, would otherwise pass.
    ASSERT_EQ(6, std::count(direct.trace.begin(), direct.trace.end(), "DeallocRenderSurface"));
    // One buffer draw a frame; the null device keeps dynamic chunks without drawing them.
    ASSERT_EQ(3, std::count(direct.trace.begin(), direct.trace.end(), "DrawBuffers"));
    EXPECT_EQ(direct.trace, unthreaded.trace);
    EXPECT_EQ(direct.trace, threaded.trace);
    EXPECT_TRUE(direct.uploads == threaded.uploads);
    EXPECT_TRUE(direct.uploads == unthreaded.uploads);
    EXPECT_EQ(direct.bufferBytes, threaded.bufferBytes);
    EXPECT_EQ(direct.bufferBytes, unthreaded.bufferBytes);
    // The written dynamic chunks arrive with the same bytes: per frame the chunk
    // and the immediate-mode triangle, which draws because the frame's shaders
    // are set on every path.
    ASSERT_EQ(6u, direct.chunkVertices.size());
    EXPECT_EQ(direct.chunkVertices, threaded.chunkVertices);
    EXPECT_EQ(direct.chunkIndices, threaded.chunkIndices);
    EXPECT_EQ(direct.chunkVertices, unthreaded.chunkVertices);
    // The display list's world matrix carries each call's value.
    ASSERT_EQ(12u, direct.worldTranslations.size());
    // Each frame adds four entries, so indices 0 to 3 belong to frame 0 and 4 to 7 to frame 1.
    // Index 6 is the third entry of frame 1 and so the second play of its list: 20 + 1 = 21.
    EXPECT_EQ(21.0f, direct.worldTranslations[6]); // frame 1: its own matrix, then 11, 21, 31
    EXPECT_EQ(direct.worldTranslations, threaded.worldTranslations);
    EXPECT_EQ(direct.worldTranslations, unthreaded.worldTranslations);
    EXPECT_FALSE(threaded.readback);
    // Per frame: shaders, two property sheets, compute resources, shaders three times from the list.
    ASSERT_EQ(21u, direct.shaderCalls.size());
    EXPECT_EQ(direct.shaderCalls, threaded.shaderCalls);
    EXPECT_EQ(direct.shaderCalls, unthreaded.shaderCalls);
    // Each call of the list carries its own values.
    EXPECT_NE(direct.shaderCalls[4], direct.shaderCalls[5]);
}

// The client answers IsShaderActive from its own record: the ring's stages, a
// recording's own, and after a list call the stages the list left.
TEST(GfxDeviceThreadedClient, ShaderStagesFollowTheClientsRecord)
{
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded ? "threaded" : "unthreaded");
        FrameDevice* backend = EngineNew<FrameDevice>(kMemGfxDevice);
        GfxDeviceClient* client = MakeClient(threaded, backend);
        ClientTestShaders shaders;
        ShaderPropertySheet sheet;
        // The remaining entries are null, so setting this array switches the fragment stage off as
        // well as setting the vertex stage.
        RuntimeSubProgram* vertexOnly[kShaderStageCount] = {nullptr, &shaders.vertex};
        RuntimeSubProgram* none[kShaderStageCount] = {};

        // The same empty sheet serves as global and local properties; this test looks at which
        // stages are set and not at values.
        client->SetShadersMainThread(shaders.stages, &sheet, &sheet);
        EXPECT_TRUE(client->IsShaderActive(kShaderVertex));
        EXPECT_TRUE(client->IsShaderActive(kShaderFragment));
        EXPECT_FALSE(client->IsShaderActive(kShaderHull));
        // A stage number that was never set answers false.
        EXPECT_FALSE(client->IsShaderActive(ShaderType(9)));

        // A recording starts from the stages in force and changes only its own.
        ASSERT_TRUE(client->BeginRecording());
        EXPECT_TRUE(client->IsShaderActive(kShaderFragment));
        client->SetShadersMainThread(vertexOnly, &sheet, &sheet);
        // The answer changes as soon as the command has been recorded, although nothing has been
        // played yet.
        EXPECT_FALSE(client->IsShaderActive(kShaderFragment));
        ThreadedDisplayList* withShaders = nullptr;
        ASSERT_TRUE(client->EndRecording(&withShaders, &sheet));
        // EndRecording plays the list, so the stages it set are now those of the client itself:
        // the fragment stage set before the recording is gone.
        EXPECT_TRUE(client->IsShaderActive(kShaderVertex));
        EXPECT_FALSE(client->IsShaderActive(kShaderFragment));

        // A second list that sets no shaders. Calling it later has to leave the stages in force
        // alone, which is the opposite case to the first list.
        ASSERT_TRUE(client->BeginRecording());
        client->Clear(1, ColorRGBA(0, 0, 0, 1), 1.0f, 0);
        ThreadedDisplayList* withoutShaders = nullptr;
        ASSERT_TRUE(client->EndRecording(&withoutShaders, &sheet));

        client->SetShadersMainThread(none, &sheet, &sheet);
        EXPECT_FALSE(client->IsShaderActive(kShaderVertex));
        // The client takes over the list's stages during the call. The checks that follow run
        // without FinishRendering, so they do not depend on the worker having replayed anything.
        withShaders->Call(&sheet);
        EXPECT_TRUE(client->IsShaderActive(kShaderVertex));
        EXPECT_FALSE(client->IsShaderActive(kShaderFragment));
        client->SetShadersMainThread(shaders.stages, &sheet, &sheet);
        withoutShaders->Call(&sheet);
        EXPECT_TRUE(client->IsShaderActive(kShaderFragment));
        withShaders->Release();
        withoutShaders->Release();
        // The recorded calls may be read once the worker has caught up. Three calls outside
        // recordings, one play at EndRecording and one Call of the first list add up to five; the
        // second list contributes none.
        client->FinishRendering();
        // Set directly, from the list's first play and its call: five times.
        EXPECT_EQ(5u, backend->shaderCalls.size());
        DeleteGfxDeviceObject(client);
    }
}

// A shared sheet is held until the worker has used it; a recording keeps a
// copy, since its list runs at every call (after the sheet may be gone).
TEST(GfxDeviceThreadedClient, SharedPropertySheetsAreHeldUntilUsed)
{
    FrameDevice* backend = EngineNew<FrameDevice>(kMemGfxDevice);
    GfxDeviceClient* client = MakeClient(true, backend);
    ShaderPropertySheet* sheet = EngineNew<ShaderPropertySheet>(kMemShader, kMemShader);
    sheet->SetFloat(3, 0, 1.0f);
    // The first of three uses of the sheet: directly, then through the list's play at
    // EndRecording, then through the list's Call after the sheet has been released.
    client->SetShaderPropertiesShared(*sheet);
    ASSERT_TRUE(client->BeginRecording());
    client->SetShaderPropertiesShared(*sheet);
    ThreadedDisplayList* list = nullptr;
    ASSERT_TRUE(client->EndRecording(&list, nullptr));
    // Without this wait the worker might still hold its reference, and the count below would
    // depend on timing.
    client->FinishRendering();
    // Only the test's own reference is left: the one held for the direct use has been given back,
    // and the open list holds none because it works from a copy.
    EXPECT_EQ(1, sheet->GetRefCount());
    sheet->Release();
    // The test has no sheet any more at this point, so the third text can match the first two only
    // if the list carries its own copy of the values.
    list->Call(nullptr);
    list->Release();
    client->FinishRendering();
    ASSERT_EQ(3u, backend->shaderCalls.size());
    EXPECT_EQ(backend->shaderCalls[0], backend->shaderCalls[1]);
    EXPECT_EQ(backend->shaderCalls[0], backend->shaderCalls[2]);
    DeleteGfxDeviceObject(client);
}

TEST(GfxDeviceThreadedClient, OversizedShaderDataIsRefusedWithNothingSent)
{
    GfxLogCapture log;
    FrameDevice* backend = EngineNew<FrameDevice>(kMemGfxDevice);
    backend->SetTraceEnabled(true);
    // A small ring: at most 32 KiB travel in place.
    GfxDeviceClient* client = EngineNew<GfxDeviceClient>(kMemGfxDevice, true, size_t(64) << 10);
    client->SetRealGfxDevice(backend);
    client->StartWorker();
    ShaderPropertySheet sheet;
    // A thousand 64-byte matrices make 64000 bytes, which together with 40 more bytes gives the
    // 64040 in the message. That is well over the 32768 bytes that half of a 64 KiB ring allows.
    sheet.AddArrayProperty(1, kShaderPropMatrix, 1000);
    client->SetShaderPropertiesCopied(sheet);
    EXPECT_TRUE(log.Contains("SetShaderPropertiesCopied: a 64040-byte property sheet does not fit the command stream"));

    ComputeResourceBindings resources;
    // One more than the limit. The count has to be checked before any entry is used, since it
    // reaches past what a dispatch may hold.
    resources.samplerCount = 17;
    client->UpdateComputeResources(resources);
    EXPECT_TRUE(log.Contains("UpdateComputeResources: 17 samplers; at most 16 per dispatch, nothing bound"));
    // Waiting first makes the empty list meaningful: a command that had been sent after all would
    // have arrived by now.
    client->FinishRendering();
    EXPECT_TRUE(backend->shaderCalls.empty());
    EXPECT_EQ(0u, backend->CountTraced("UpdateComputeResources"));
    DeleteGfxDeviceObject(client);
}

// The client answers with its copy of the backend's identity, taken at
// creation and again at every frame start.
TEST(GfxDeviceThreadedClient, DeviceIdentityIsRefreshedAtFrameStart)
{
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded ? "threaded" : "unthreaded");
        FrameDevice* backend = EngineNew<FrameDevice>(kMemGfxDevice);
        // Set before the client is made, because the client takes its first copy during its
        // creation.
        backend->identity = 5;
        GfxDeviceClient* client = MakeClient(threaded, backend);
        EXPECT_EQ(5u, client->GetDeviceIdentity());
        // Changed behind the client's back. The next check still expects 5, which shows that the
        // answer comes from the copy and not from asking the backend each time.
        backend->identity = 9;
        EXPECT_EQ(5u, client->GetDeviceIdentity());
        client->BeginFrame();
        // Expected right after BeginFrame without FinishRendering, so in the threaded case too the
        // new value has to be there by the time BeginFrame returns.
        EXPECT_EQ(9u, client->GetDeviceIdentity());
        client->EndFrame();
        client->FinishRendering();
        DeleteGfxDeviceObject(client);
    }
}

// The user winding is read back from the client's own state, as code that changes it for a while
// and puts back what it found does, and reaches the backend either way.
TEST(GfxDeviceThreadedClient, UserWindingIsKeptInTheClientsStateAndReachesTheBackend)
{
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded ? "threaded" : "unthreaded");
        FrameDevice* backend = EngineNew<FrameDevice>(kMemGfxDevice);
        GfxDeviceClient* client = MakeClient(threaded, backend);
        client->SetUserInvertWinding(true);
        // Read before any wait, so the value has to come from the client's own state. The
        // backend's state is looked at after FinishRendering, when the worker has run the command.
        EXPECT_EQ(1, client->GetBuiltinState().userInvertWinding);
        client->FinishRendering();
        EXPECT_EQ(1, backend->GetBuiltinState().userInvertWinding);
        client->SetUserInvertWinding(false);
        EXPECT_EQ(0, client->GetBuiltinState().userInvertWinding);
        client->FinishRendering();
        EXPECT_EQ(0, backend->GetBuiltinState().userInvertWinding);
        DeleteGfxDeviceObject(client);
    }
}

TEST(GfxDeviceThreadedClient, EqualBlendStatesShareOneRecordAndOneCommand)
{
    FrameDevice* backend = EngineNew<FrameDevice>(kMemGfxDevice);
    backend->SetTraceEnabled(true);
    GfxDeviceClient* client = MakeClient(true, backend);
    // Both descriptions are in their default state and therefore equal in content, though they are
    // separate objects; sharing has to go by content and not by address.
    GfxBlendState a, b;
    const DeviceBlendState* first = client->CreateBlendState(a);
    EXPECT_EQ(first, client->CreateBlendState(b));
    b.alphaToMask = 1;
    EXPECT_NE(first, client->CreateBlendState(b));
    client->FinishRendering();
    // Three requests but two different contents, so the backend was asked twice.
    EXPECT_EQ(2u, backend->CountTraced("CreateBlendState"));
    DeleteGfxDeviceObject(client);
}

TEST(GfxDeviceThreadedClient, OwnedBackendTakesStateAtOnceButDrawsStillGoThroughTheRing)
{
    FrameDevice* backend = EngineNew<FrameDevice>(kMemGfxDevice);
    backend->SetTraceEnabled(true);
    GfxDeviceClient* client = MakeClient(true, backend);
    // Takes the backend away from the worker so that this thread may call it directly. Calls nest:
    // each Acquire needs its own Release, and the worker gets the device back with the last one.
    client->AcquireThreadOwnership();
    client->AcquireThreadOwnership(); // nested: no second hand-over
    EXPECT_FALSE(client->IsSerializing());
    client->SetViewport(RectInt(1, 2, 3, 4));
    // No FinishRendering in between: while this thread owns the device, the state has to be there
    // as soon as the call returns.
    EXPECT_EQ(RectInt(1, 2, 3, 4), backend->GetViewport());
    client->ReleaseThreadOwnership();
    // The inner release changes nothing; ownership is still held once, so commands are still not
    // serialized.
    EXPECT_FALSE(client->IsSerializing());
    std::vector<uint8_t> image(16, 1);
    // Issued while the device is still owned. It has to reach the backend exactly once, neither
    // lost nor repeated when the worker takes over again, which the counts at the end check.
    client->UploadTexture2D(11, 2, image.data(), image.size(), 2, 2, 4, 1, 0, 0);
    client->ReleaseThreadOwnership();
    EXPECT_TRUE(client->IsSerializing());
    client->FinishRendering();
    EXPECT_EQ(1u, backend->CountTraced("UploadTexture2D"));
    EXPECT_EQ(1u, backend->uploads.size());
    DeleteGfxDeviceObject(client);
}

TEST(GfxDeviceThreadedClient, FencesAndPresentPacing)
{
    GfxLogCapture log;
    FrameDevice* backend = EngineNew<FrameDevice>(kMemGfxDevice);
    GfxDeviceClient* client = MakeClient(true, backend);
    // Asking for the next number does not use it up: the insert that follows returns the same 1.
    EXPECT_EQ(1u, client->GetNextCPUFence());
    const uint32_t fence = client->InsertCPUFence();
    EXPECT_EQ(1u, fence);
    client->WaitOnCPUFence(fence);
    // Fence 6 has not been inserted, since 1 is the only number given out. Waiting for it must end
    // with a message, because no command in the ring would ever signal it.
    client->WaitOnCPUFence(fence + 5);
    EXPECT_TRUE(log.Contains("CPU fence is invalid or very old!"));
    // Two presents: only the first signals, and the next BeginFrame waits once.
    client->PresentFrame();
    client->PresentFrame();
    client->BeginFrame();
    client->FinishRendering();
    // Both presents have to be counted by the worker as well as by the backend, even though a
    // single BeginFrame followed them.
    EXPECT_EQ(2u, client->GetWorker()->GetPresentedFrame());
    EXPECT_EQ(2, backend->GetPresentCount());
    DeleteGfxDeviceObject(client);
}

TEST(GfxDeviceThreadedClient, MendedRefusals)
{
    GfxLogCapture log;
    FrameDevice* backend = EngineNew<FrameDevice>(kMemGfxDevice);
    backend->SetTraceEnabled(true);
    GfxDeviceClient* client = MakeClient(true, backend);
    GfxBufferDesc desc;
    desc.size = 64;
    GfxBuffer* vb = client->CreateBuffer(desc, nullptr, 0);
    // Five streams, one over the limit. The draw is refused as a whole and not cut down to four,
    // which the zero count of DrawBuffers at the end confirms.
    VertexStreamSource streams[5] = {{vb, 16}, {vb, 16}, {vb, 16}, {vb, 16}, {vb, 16}};
    DrawBuffersRange range;
    client->DrawBuffers(nullptr, streams, 5, &range, 1, nullptr, 1);
    EXPECT_TRUE(log.Contains("DrawBuffers: at most 4 vertex streams"));
    ASSERT_NE(nullptr, client->BeginBufferWrite(vb, 0, 8));
    // Ends with 9 bytes where 8 were mapped. Nothing is written and no EndBufferWrite reaches the
    // backend, not even for the 8 bytes that would have been allowed.
    client->EndBufferWrite(vb, 9);
    EXPECT_TRUE(log.Contains("EndBufferWrite: more bytes than were mapped; nothing written"));
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(client->GetDynamicVBO().GetChunk(4, 2, 0, kPrimitiveTriangles, chunk));
    // Claims 3 vertices where 2 were requested. The unused index count stays at 0, so the message
    // can only come from the vertices.
    client->GetDynamicVBO().ReleaseChunk(chunk, 3, 0);
    EXPECT_TRUE(log.Contains("released with more vertices or indices than requested"));
    client->DeleteBuffer(vb);
    client->FinishRendering();
    EXPECT_EQ(0u, backend->CountTraced("DrawBuffers"));
    EXPECT_EQ(0u, backend->CountTraced("EndBufferWrite"));
    DeleteGfxDeviceObject(client);
}

// Destroying the active targets: the client's record of them falls back to the back
// buffer instead of keeping the freed surface records.
TEST(GfxDeviceThreadedClient, DestroyedActiveTargetsFallBackToTheBackBuffer)
{
    for (bool threaded : {false, true})
    {
        FrameDevice* backend = EngineNew<FrameDevice>(kMemGfxDevice);
        GfxDeviceClient* client = MakeClient(threaded, backend);
        RenderSurfaceHandle color = client->CreateRenderColorSurface(0, 4, 4, 1, 1, 0, 0, 0);
        RenderSurfaceHandle depth = client->CreateRenderDepthSurface(0, 4, 4, 1, 1, 0, 1, 0);
        const RenderTargetSetup setup = MakeSingleTargetSetup(color, depth);
        SetRenderTargets(*client, setup);
        // Plain addresses for later comparison. They point at records that are destroyed below, so
        // they may be compared but no longer followed.
        const RenderSurfaceBase* destroyedColor = color;
        const RenderSurfaceBase* destroyedDepth = depth;
        // Destroyed while still set as the active targets, which is the situation under test;
        // there is no change of targets in between.
        client->DestroyRenderSurface(color);
        client->DestroyRenderSurface(depth);
        client->FinishRendering();
        RenderSurfaceHandle activeColor = client->GetActiveRenderColorSurface(0);
        RenderSurfaceHandle activeDepth = client->GetActiveRenderDepthSurface();
        // Ends the test on a stale record. The checks below read a field through the active
        // handles, which must not happen if those still point at the destroyed surfaces.
        ASSERT_NE(activeColor, destroyedColor) << threaded;
        ASSERT_NE(activeDepth, destroyedDepth) << threaded;
        EXPECT_TRUE(activeColor && activeColor->backBuffer) << threaded;
        EXPECT_TRUE(activeDepth && activeDepth->backBuffer) << threaded;
        EXPECT_TRUE(client->IsRenderingToBackBuffer()) << threaded;
        DeleteGfxDeviceObject(client);
    }
}

// A colour and a depth surface of different sizes are reported once per call and still
// set; the back buffer's colour record is exempt, whatever depth goes with it.
TEST(GfxDeviceThreadedClient, MismatchedTargetSizesAreReportedAndStillSet)
{
    const char* const kMismatch = "Dimensions of color surface does not match dimensions of depth surface";
    struct Case
    {
        const char* name;
        int colorWidth, colorHeight, depthWidth, depthHeight;
        bool backBufferColor;
        bool withDepth;
        size_t expectedReports;
    };
    // Width and height are varied one at a time, so a check that looked at one dimension alone
    // would fail a case. The last entry has an 8x4 colour size that goes unused, because the back
    // buffer's surface is taken instead.
    const Case cases[] = {
        {"same size", 8, 4, 8, 4, false, true, 0},           {"width differs", 8, 4, 16, 4, false, true, 1},
        {"height differs", 8, 4, 8, 2, false, true, 1},      {"no depth surface", 8, 4, 0, 0, false, false, 0},
        {"back-buffer colour", 8, 4, 16, 16, true, true, 0},
    };
    for (bool threaded : {false, true})
        for (const Case& c : cases)
        {
            GfxLogCapture log;
            FrameDevice* backend = EngineNew<FrameDevice>(kMemGfxDevice);
            GfxDeviceClient* client = MakeClient(threaded, backend);
            RenderSurfaceHandle color =
                c.backBufferColor ? client->GetBackBufferColorSurface()
                                  : client->CreateRenderColorSurface(0, c.colorWidth, c.colorHeight, 1, 1, 0, 0, 0);
            RenderSurfaceHandle depth =
                c.withDepth ? client->CreateRenderDepthSurface(0, c.depthWidth, c.depthHeight, 1, 1, 0, 1, 0) : nullptr;
            // Set twice on purpose: the expected number of messages is 2 * expectedReports, so a
            // mismatch gives two. A report made once per surface pair and then suppressed would
            // give one and fail.
            SetRenderTargets(*client, MakeSingleTargetSetup(color, depth));
            SetRenderTargets(*client, MakeSingleTargetSetup(color, depth));
            const size_t reports =
                size_t(std::count_if(log.Messages().begin(), log.Messages().end(),
                                     [&](const std::string& m) { return m.find(kMismatch) != std::string::npos; }));
            EXPECT_EQ(2 * c.expectedReports, reports) << c.name << " threaded=" << threaded;
            // The targets have to be active even where a mismatch was reported; the message is a
            // notice and not a refusal.
            EXPECT_EQ(color, client->GetActiveRenderColorSurface(0)) << c.name << " threaded=" << threaded;
            EXPECT_EQ(depth, client->GetActiveRenderDepthSurface()) << c.name << " threaded=" << threaded;
            client->FinishRendering();
            // Moves the device off the surfaces before they are destroyed, so that this test stays
            // clear of destroying active targets. The back buffer's colour surface belongs to the
            // device and is not destroyed here.
            SetRenderTargets(*client, MakeSingleTargetSetup(nullptr, nullptr));
            if (!c.backBufferColor)
                client->DestroyRenderSurface(color);
            if (depth)
                client->DestroyRenderSurface(depth);
            client->FinishRendering();
            DeleteGfxDeviceObject(client);
        }
}

// Device creation with the null device as the threaded backend.
TEST(GfxDeviceThreadedClient, CreationThroughTheFactoryRunsTheWorker)
{
    GfxLogCapture log;
    // The hooks are global. Clearing them first keeps settings of earlier tests out; the client
    // factory and the function that makes the backend are then put in.
    ResetGfxDeviceHooks();
    InstallGfxDeviceClientFactory();
    GetGfxDeviceHooks().createBackend = [](int) -> GfxDevice* { return EngineNew<FrameDevice>(kMemGfxDevice); };
    GfxDevice* device = CreateGfxDevice(kGfxRendererMetal, false, true);
    ASSERT_NE(nullptr, device);
    EXPECT_EQ(kGfxThreadingModeThreaded, GetGfxThreadingMode());
    EXPECT_NE(std::string::npos, log.Console().find("GfxDevice: creating device client; threaded=1\n"));
    // The factory returns the general device type. The cast relies on the threaded mode and the
    // log line checked just before, which show that a client was made.
    GfxDeviceClient* client = static_cast<GfxDeviceClient*>(device);
    EXPECT_TRUE(client->GetWorker()->IsRunning());
    // The worker is running and holds the device, and this thread does not count as the graphics
    // thread; the three checks describe one state from different sides.
    EXPECT_TRUE(client->GetWorker()->OwnsDevice());
    EXPECT_FALSE(IsGfxThread());
    DeleteGfxDeviceObject(device);
    EXPECT_EQ(nullptr, GetBackendGfxDevicePointer());
    // Puts the global state back for the tests that follow: no hooks, direct mode, and this thread
    // as the graphics thread again. Without it, later tests would run with the identity of a
    // worker that no longer exists.
    ResetGfxDeviceHooks();
    SetGfxThreadingMode(kGfxThreadingModeDirect);
    SetGfxThreadID(Thread::GetCurrentThreadID());
}

// Patch values for a call, from the sheet, the built-ins or nothing.
TEST(GfxDeviceThreadedDisplayList, PatchEvaluation)
{
    GfxDeviceNull device;
    Matrix4x4f view = TranslationX(5.0f);
    // Gives the view matrix a value that is neither zero nor the identity, so that the built-in
    // case cannot pass through a fallback.
    device.GetBuiltinState().matrices[kBuiltinMatView] = view;
    ClientTestSheet sheet;
    const float three[3] = {1.5f, 2.5f, 3.5f};
    sheet.values[3].assign(reinterpret_cast<const uint8_t*>(three), reinterpret_cast<const uint8_t*>(three) + 12);
    sheet.integers[9] = 0xABCD;
    const float packed[2] = {7.0f, 8.0f};
    // Eight packed bytes: 7.0 at offset 0 and 8.0 at offset 4. The fixed-offset cases below depend
    // on this layout.
    sheet.packed.assign(reinterpret_cast<const uint8_t*>(packed), reinterpret_cast<const uint8_t*>(packed) + 8);

    // Two identity matrices, 64 bytes each, for the case with two missing elements; another case
    // uses the first half of it.
    const std::vector<uint8_t> identity2 = []
    {
        std::vector<uint8_t> bytes(128);
        std::memcpy(bytes.data(), &Matrix4x4f::identity, 64);
        std::memcpy(bytes.data() + 64, &Matrix4x4f::identity, 64);
        return bytes;
    }();
    auto floats = [](std::initializer_list<float> values)
    {
        std::vector<uint8_t> bytes(values.size() * 4);
        std::memcpy(bytes.data(), values.begin(), bytes.size());
        return bytes;
    };
    auto word = [](uint32_t value)
    {
        std::vector<uint8_t> bytes(4);
        std::memcpy(bytes.data(), &value, 4);
        return bytes;
    };
    struct Case
    {
        const char* what;
        int kind;
        GfxDisplayListPatch patch;
        std::vector<uint8_t> expected;
    };
    // At offset 4, one of the two wanted floats is left, so the result is 8.0 and 0. At offset 6
    // two bytes remain, too few for a float, so both are 0. The integer read at offset 4 is the
    // bit pattern of 8.0, 0x41000000.
    const Case cases[] = {
        {"missing named matrix: identity for every element", kGfxPatchMatrix,
         GfxDisplayListPatch::Value(0, GfxDisplayListPatch::Named(1), 2, 2), identity2},
        {"float[8] holding 3: the 3 values, then zeros", kGfxPatchFloat,
         GfxDisplayListPatch::Value(0, GfxDisplayListPatch::Named(3), 8, 8), floats({1.5f, 2.5f, 3.5f, 0, 0, 0, 0, 0})},
        {"fixed offset: the sheet's packed values, at most the array size", kGfxPatchFloat,
         GfxDisplayListPatch::Value(0, GfxDisplayListPatch::AtOffset(3, 4), 1, 2), floats({8.0f, 0})},
        {"fixed offset past the packed values: nothing copied", kGfxPatchFloat,
         GfxDisplayListPatch::Value(0, GfxDisplayListPatch::AtOffset(3, 6), 2, 2), floats({0, 0})},
        {"built-in matrix", kGfxPatchMatrix,
         GfxDisplayListPatch::Value(0, GfxDisplayListPatch::Builtin(kGfxPatchBuiltinMatrix, kBuiltinMatView), 1, 1),
         std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&view), reinterpret_cast<const uint8_t*>(&view) + 64)},
        {"built-in index past the block: identity", kGfxPatchMatrix,
         GfxDisplayListPatch::Value(0, GfxDisplayListPatch::Builtin(kGfxPatchBuiltinMatrix, 100000), 1, 1),
         std::vector<uint8_t>(identity2.begin(), identity2.begin() + 64)},
        {"named integer found", kGfxPatchInteger, GfxDisplayListPatch::Integer(0, 9, -1), word(0xABCD)},
        {"named integer missing: 0", kGfxPatchInteger, GfxDisplayListPatch::Integer(0, 10, -1), word(0)},
        {"integer at an offset", kGfxPatchInteger, GfxDisplayListPatch::Integer(0, 10, 4), word(0x41000000)},
        {"named texture: a zero binding", kGfxPatchTexture,
         GfxDisplayListPatch::Texture(0, GfxDisplayListPatch::Named(4), 1, 2), std::vector<uint8_t>(12, 0)},
    };
    for (const Case& c : cases)
    {
        // Filled with 0xEE beforehand, so a byte that the evaluation leaves unwritten differs from
        // the expected zeros. Comparing whole vectors also checks the size that PatchSize reports.
        std::vector<uint8_t> out(GfxDisplayListPatches::PatchSize(c.kind, c.patch), 0xEE);
        EvaluateGfxPatch(c.kind, c.patch, device, &sheet, out.data());
        EXPECT_EQ(c.expected, out) << c.what;
    }
}

// Recording on both kinds of client: refusals, lists that must run once, and
// a list whose owner lets go while its call is still queued.
TEST(GfxDeviceThreadedDisplayList, RecordingRules)
{
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded ? "threaded" : "unthreaded");
        GfxLogCapture log;
        FrameDevice* backend = EngineNew<FrameDevice>(kMemGfxDevice);
        backend->SetTraceEnabled(true);
        GfxDeviceClient* client = MakeClient(threaded, backend);

        // A non-null start value, because the check below is that a refused EndRecording resets
        // the pointer. The value is an invented address and is not followed.
        ThreadedDisplayList* list = reinterpret_cast<ThreadedDisplayList*>(uintptr_t(1));
        EXPECT_FALSE(client->EndRecording(&list, nullptr));
        EXPECT_EQ(nullptr, list);
        // Patches belong to a recording; with none open the call is refused.
        EXPECT_FALSE(client->AddDisplayListPatch(kGfxPatchFloat, GfxDisplayListPatch::Value(0, 0, 1, 1)));

        // One recording context: a nested recording is refused and the outer one goes on.
        ASSERT_TRUE(client->BeginRecording());
        // The refusal must not disturb the outer recording: the clear and the EndRecording that
        // follow still work on it.
        EXPECT_FALSE(client->BeginRecording());
        EXPECT_TRUE(log.Contains("nested recording refused"));
        client->Clear(1, ColorRGBA(0, 0, 0, 0), 1.0f, 0);
        // The patch would start 4 bytes before the end of the recorded commands, but a matrix
        // takes 64 bytes, so it would write past them.
        EXPECT_FALSE(client->AddDisplayListPatch(
            kGfxPatchMatrix, GfxDisplayListPatch::Value(client->GetRecordingPosition() - 4, 0, 1, 1)));
        EXPECT_TRUE(log.Contains("outside the recorded commands"));
        ASSERT_TRUE(client->EndRecording(&list, nullptr));
        ASSERT_NE(nullptr, list);
        EXPECT_FALSE(client->IsRecording());
        // Ending a recording puts the client back into its normal mode, which is serializing for
        // the threaded client and forwarding for the other.
        EXPECT_EQ(threaded, client->IsSerializing());
        // The owner lets go before the worker has replayed the call.
        list->Call(nullptr);
        list->Release();

        // An upload in a list runs once, at EndRecording, and no list is handed out.
        ASSERT_TRUE(client->BeginRecording());
        std::vector<uint8_t> image(16, 3);
        // A list could be called long after the caller's image is gone, so such a recording is
        // carried out once, and EndRecording answers false with a null list.
        client->UploadTexture2D(11, 2, image.data(), image.size(), 2, 2, 4, 1, 0, 0);
        client->Clear(1, ColorRGBA(0, 0, 0, 0), 1.0f, 0);
        EXPECT_FALSE(client->EndRecording(&list, nullptr));
        EXPECT_EQ(nullptr, list);

        // The stencil reference a list leaves in force is the client's after every call; it sends no command.
        client->SetStencilRef(1);
        ASSERT_TRUE(client->BeginRecording());
        client->SetStencilRef(5);
        client->Clear(1, ColorRGBA(0, 0, 0, 0), 1.0f, 0);
        ASSERT_TRUE(client->EndRecording(&list, nullptr));
        // The first play already counts: the reference recorded in the list replaces the 1 set
        // before the recording.
        EXPECT_EQ(5, client->GetStencilRef());
        // Set to something else in between, so that the 5 read after the call must come from the
        // call and is not left over.
        client->SetStencilRef(2);
        list->Call(nullptr);
        EXPECT_EQ(5, client->GetStencilRef());
        list->Release();
        EXPECT_FALSE(log.Contains("SetStencilRef"));

        client->FinishRendering();
        // Two clears from the first list (its first play and its call), one from the recording
        // with the upload, and two from the stencil list make five. The upload ran once.
        EXPECT_EQ(5u, backend->CountTraced("Clear"));
        EXPECT_EQ(1u, backend->uploads.size());
        EXPECT_EQ(image, backend->uploads[0]);
        DeleteGfxDeviceObject(client);
    }
}

// Stage bindings arrive with their values; constant buffers are made and
// destroyed through handles, at most 16 per call.
TEST(GfxDeviceThreadedClient, BindingsAndConstantBuffers)
{
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded ? "threaded" : "unthreaded");
        GfxLogCapture log;
        FrameDevice* backend = EngineNew<FrameDevice>(kMemGfxDevice);
        GfxDeviceClient* client = MakeClient(threaded, backend);
        GfxTextureBinding textures[2];
        textures[0].texture = 11;
        textures[1].texture = 12;
        // Uses bits above the lowest 16, so a command that stored the unit in a narrower field
        // would not bring it back unchanged.
        textures[1].unit = 3 | (4 << 16);
        client->SetTextures(kShaderFragment, 2, textures);
        GfxBufferBinding buffers[1];
        buffers[0].index = 2;
        buffers[0].buffer = 9;
        client->SetShaderBuffers(kShaderVertex, 1, buffers);
        if (threaded) // forwarding leaves the count to the backend
        {
            client->SetTextures(kShaderFragment, -1, textures);
            EXPECT_TRUE(log.Contains("-1 shader bindings cannot be sent"));
        }

        // Bindings recorded into a display list: played at the end of the recording and at the call.
        ASSERT_TRUE(client->BeginRecording());
        // Sends the second binding alone, so texture 12 marks the entries that come from the list.
        client->SetTextures(kShaderFragment, 1, textures + 1);
        ThreadedDisplayList* list = nullptr;
        ASSERT_TRUE(client->EndRecording(&list, nullptr));
        list->Call(nullptr);
        list->Release();

        const uint32_t sizes[17] = {64, 128};
        ConstantBufferHandle handles[17];
        client->CreateConstantBuffers(2, sizes, handles);
        ASSERT_NE(nullptr, handles[0].object);
        // Refused as a whole: no handle is filled in, which the null at index 2 shows, and the
        // sizes that reach the backend stay at the two from the valid call.
        client->CreateConstantBuffers(17, sizes, handles + 2);
        EXPECT_TRUE(log.Contains("CreateConstantBuffers: 17 buffers; at most 16 per call"));
        EXPECT_EQ(nullptr, handles[2].object);
        // The client's handle exists at once, but the backend's handle behind it is filled in by
        // the worker; it can be read after this wait.
        client->FinishRendering();
        const void* firstBackend = static_cast<ThreadedConstantBuffer*>(handles[0].object)->backend.object;
        client->DestroyConstantBuffers(17, handles);
        EXPECT_TRUE(log.Contains("DestroyConstantBuffers: 17 buffers; at most 16 per call"));
        // The refused call before this one must have left the handles intact, or there would be
        // nothing left to destroy. This call clears them on the caller's side.
        client->DestroyConstantBuffers(2, handles);
        EXPECT_EQ(nullptr, handles[0].object);
        client->FinishRendering();

        // Two bindings from the direct call, one from the play at EndRecording and one from the
        // Call. Indices 1 and 3 therefore both hold texture 12.
        ASSERT_EQ(4u, backend->textureBindings.size());
        EXPECT_EQ(12, backend->textureBindings[1].texture);
        EXPECT_EQ(12, backend->textureBindings[3].texture);
        EXPECT_EQ(3 | (4 << 16), backend->textureBindings[1].unit);
        ASSERT_EQ(1u, backend->bufferBindings.size());
        EXPECT_EQ(9u, uint32_t(backend->bufferBindings[0].buffer));
        EXPECT_EQ((std::vector<uint32_t>{64, 128}), backend->constantBufferSizes);
        ASSERT_EQ(2u, backend->destroyedConstantBuffers.size());
        EXPECT_EQ(firstBackend, backend->destroyedConstantBuffers[0]);
        EXPECT_EQ(reinterpret_cast<void*>(uintptr_t(100)), firstBackend);
        DeleteGfxDeviceObject(client);
    }
}

// Compute programs through the client's handles; creating one in a display
// list runs once, and the program code arrives whole (streamed when threaded).
TEST(GfxDeviceThreadedClient, ComputePrograms)
{
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded ? "threaded" : "unthreaded");
        FrameDevice* backend = EngineNew<FrameDevice>(kMemGfxDevice);
        GfxDeviceClient* client = MakeClient(threaded, backend);
        // Large enough that a threaded client does not send the code in one small command; the
        // byte pattern lets a missing or misplaced part show up in the comparison.
        std::vector<uint8_t> code(10000);
        for (size_t i = 0; i < code.size(); ++i)
            code[i] = uint8_t(i * 7);
        ComputeProgramHandle program = client->CreateComputeProgram(code.data(), code.size());
        ASSERT_TRUE(program.IsValid());
        client->SetComputeProgram(program);
        client->DispatchComputeProgram(program, 1, 2, 3);
        // Leaves no trace in the expected calls: there is a single "set", the one for program 513.
        client->SetComputeProgram(ComputeProgramHandle()); // null: nothing
        client->DestroyComputeProgram(program);
        EXPECT_FALSE(program.IsValid());

        ASSERT_TRUE(client->BeginRecording());
        ComputeProgramHandle recorded = client->CreateComputeProgram(code.data(), 8);
        ThreadedDisplayList* list = nullptr;
        EXPECT_FALSE(client->EndRecording(&list, nullptr));
        // The handle made during the recording stays usable afterwards, although no list was
        // handed out. Its destruction shows up as program 514, so the creation ran exactly once.
        client->DestroyComputeProgram(recorded);
        client->FinishRendering();

        // Program destruction, like creation, makes a recording run once.
        RuntimeSubProgram* subProgram = reinterpret_cast<RuntimeSubProgram*>(uintptr_t(0x30));
        // Both addresses are invented. They are handed through and compared at the end, so nothing
        // on the way may follow them.
        GpuProgram* gpuProgram = reinterpret_cast<GpuProgram*>(uintptr_t(0x40));
        for (int which = 0; which < 2; ++which)
        {
            ASSERT_TRUE(client->BeginRecording());
            if (which == 0)
                client->DestroySubProgram(subProgram);
            else
                client->DestroyGpuProgram(gpuProgram);
            // Without a render thread a GPU program is destroyed at once, recording or not.
            const bool recorded = which == 0 || threaded;
            EXPECT_EQ(!recorded, client->EndRecording(&list, nullptr));
            // In the unthreaded run the second recording is empty and counts as repeatable, so a
            // list may come back and has to be released.
            if (list)
                list->Release();
        }
        client->FinishRendering();
        EXPECT_EQ((std::vector<const void*>{subProgram, gpuProgram}), backend->destroyedPrograms);

        ASSERT_EQ(2u, backend->computeCodes.size());
        EXPECT_EQ(code, backend->computeCodes[0]);
        // The handles are printed as the backend's numbers, 513 and 514, and not as the client's
        // proxies, so the client has translated them on each call.
        EXPECT_EQ((std::vector<std::string>{"set 513", "dispatch 513 1 2 3", "destroy 513", "destroy 514"}),
                  backend->computeCalls);
        DeleteGfxDeviceObject(client);
    }
}

// The caller gets its GPU program at once; a threaded client has the render
// thread make it, also while a display list records, where it neither enters
// the list (no second program when the list is called) nor makes it run once.
// The source arrives whole, zero bytes included (Metal's stored programs hold some).
TEST(GfxDeviceThreadedClient, GpuProgramsAreMadeOnTheRenderThreadAndNeverRecorded)
{
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded ? "threaded" : "unthreaded");
        FrameDevice* backend = EngineNew<FrameDevice>(kMemGfxDevice);
        GfxDeviceClient* client = MakeClient(threaded, backend);
        CreateGpuProgramOutput firstOutput;
        // The caller gets the backend's own address, with no proxy in between, so a threaded
        // client has to wait for the render thread before it can return. The output record is
        // filled in by then as well.
        EXPECT_EQ(reinterpret_cast<GpuProgram*>(uintptr_t(0x501)),
                  client->CreateGpuProgram(23, "vertex main", firstOutput));
        EXPECT_EQ(1, firstOutput.value);

        ASSERT_TRUE(client->BeginRecording());
        // An ordinary command that may be repeated, so the list has content besides the program
        // that is created while it records.
        client->SetViewport(RectInt(0, 0, 8, 8));
        CreateGpuProgramOutput secondOutput;
        // The length is given explicitly as 8 + 1 + 4 = 13. Built from the bare literal, the
        // string would end at the zero byte and "main" would be missing before the client ever saw
        // it.
        EXPECT_EQ(reinterpret_cast<GpuProgram*>(uintptr_t(0x502)),
                  client->CreateGpuProgram(24, core::string("fragment\0main", size_t(13)), secondOutput));
        EXPECT_EQ(2, secondOutput.value);
        ThreadedDisplayList* list = nullptr;
        EXPECT_TRUE(client->EndRecording(&list, nullptr));
        ASSERT_NE(nullptr, list);
        // Plays the list a second time. The expected texts still name two programs, so the
        // creation was not part of the list.
        list->Call(nullptr);
        list->Release();
        client->FinishRendering();

        const std::string where = threaded ? " elsewhere" : " here";
        EXPECT_EQ((std::vector<std::string>{"23 vertex main" + where, "24 fragment|main" + where}),
                  backend->programCalls);
        DeleteGfxDeviceObject(client);
    }
}

// Caller data reaches the backend whole: compute buffer contents both ways,
// constant buffers with the backend's own handles, bone matrices, plugin data
// (copied when it has a size, the caller's pointer when not) and a custom
// blit whose destination is the backend's surface. Writing buffer contents
// inside a recording makes it run once; over 16 constant buffers is refused.
TEST(GfxDeviceThreadedClient, CallerDataReachesTheBackend)
{
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded ? "threaded" : "unthreaded");
        GfxLogCapture log;
        FrameDevice* backend = EngineNew<FrameDevice>(kMemGfxDevice);
        GfxDeviceClient* client = MakeClient(threaded, backend);
        std::vector<uint8_t> contents(9000); // past two 4096-byte pieces
        for (size_t i = 0; i < contents.size(); ++i)
            contents[i] = uint8_t(i * 13);
        client->SetComputeBufferData(7, contents.data(), contents.size(), 16);
        // The worker may still be receiving the pieces; the received bytes are compared after it
        // has caught up.
        client->FinishRendering();
        EXPECT_EQ(contents, backend->lastData);
        uint8_t readBack[4] = {};
        client->GetComputeBufferData(7, readBack, sizeof(readBack), 4);
        // Read without FinishRendering: the data must be in the caller's memory when the call
        // returns. The offset of 4 does not shift the pattern, so byte 3 is 0xA0 + 3.
        EXPECT_EQ(0xA3, readBack[3]);

        ConstantBufferHandle handles[2];
        const uint32_t createSizes[2] = {4, 8};
        client->CreateConstantBuffers(2, createSizes, handles);
        const uint8_t constants[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        // The offsets are not in ascending order: the first buffer takes bytes 8 to 11 and the
        // second bytes 0 to 7. That gives "ijkl" for handle 100 and "abcdefgh" for handle 101, so
        // a client that ignored the offsets would swap or shift the letters.
        const uint32_t sizes[2] = {4, 8}, offsets[2] = {8, 0};
        const int bindPoints[2] = {0, 3};
        client->UpdateComputeConstantBuffers(2, handles, 0x3, constants, sizes, offsets, bindPoints);
        // A count of zero sends nothing. The expected calls contain one "constants" entry, the one
        // from the call above.
        client->UpdateComputeConstantBuffers(0, handles, 0x3, constants, sizes, offsets, bindPoints);
        ConstantBufferHandle many[17];
        client->UpdateComputeConstantBuffers(17, many, 0x3, constants, sizes, offsets, bindPoints);
        EXPECT_TRUE(log.Contains("UpdateComputeConstantBuffers: 17 buffers; at most 16 per call, nothing updated"));

        // The record is passed by reference and stays on this stack frame until the worker has
        // been waited for further down.
        BoneMatricesRecord bones(kMemGfxDevice);
        bones.boneCount = 4;
        client->UpdateSkinBonesCompute(9, bones);

        const uint8_t eventData[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        uint8_t callerOwned = 0;
        client->IssuePluginEventAndData(nullptr, 3, const_cast<uint8_t*>(eventData), sizeof(eventData));
        client->FinishRendering();
        EXPECT_EQ(std::vector<uint8_t>(eventData, eventData + 12), backend->lastData);
        // With size 0 there is nothing to copy, so the pointer itself goes through. The caller
        // must keep the object alive until the event has run, here until after the wait.
        client->IssuePluginEventAndData(nullptr, 4, &callerOwned, 0);
        client->FinishRendering();
        EXPECT_EQ(&callerOwned, backend->lastEventData);
        if (threaded)
        {
            // Event data travels in place; more than half the ring cannot, and is refused whole.
            std::vector<uint8_t> tooLarge((size_t(4) << 20) + 4);
            // The block is 4194308 bytes, 4 more than half of the 8 MiB ring. Event 9 is absent
            // from the expected calls, so no shortened version was sent either.
            client->IssuePluginEventAndData(nullptr, 9, tooLarge.data(), tooLarge.size());
            EXPECT_TRUE(log.Contains("event 9 not sent"));
        }

        RenderSurfaceBase* surface = client->AllocRenderSurface(true);
        // The destination in the record is the client's surface. The backend must see its own
        // surface in that place, while the source 5 and the value 6 arrive unchanged.
        GfxPluginBlitRecord blit = {5, 0, surface, {6, 0, 0, 0}};
        client->IssuePluginCustomBlit(nullptr, &blit);
        uint32_t update[8] = {0, 0, 21, 22, 0, 0, 0, 0};
        client->IssuePluginCustomTextureUpdate(nullptr, reinterpret_cast<GfxTextureUpdateParams*>(update));
        client->FinishRendering();
        EXPECT_NE(nullptr, backend->blitDestination);
        EXPECT_EQ(client->GetRealRenderSurface(surface), backend->blitDestination);

        ASSERT_TRUE(client->BeginRecording());
        client->SetComputeBufferData(8, contents.data(), 4, 0);
        ThreadedDisplayList* list = nullptr;
        EXPECT_FALSE(client->EndRecording(&list, nullptr));
        client->FinishRendering();

        // One list for everything, in the order of the calls. It also covers what must be missing:
        // the update with no buffers, the one with 17 and the oversized event. "set 8 0" appears
        // once because its recording ran once.
        EXPECT_EQ((std::vector<std::string>{"set 7 16", "get 7 4", "constants 3 100@0:ijkl 101@3:abcdefgh", "bones 9 4",
                                            "event 3 0", "event 4 0", "blit 5 6", "texture update 21 22", "set 8 0"}),
                  backend->dataCalls);
        client->DeallocRenderSurface(surface);
        client->DestroyConstantBuffers(2, handles);
        DeleteGfxDeviceObject(client);
    }
}

// Every client hands out the same proxy for a layout from one cache that lives
// while any client does; the end of an open frame merges what was added, and a
// declaration that is never drawn with never reaches a backend.
TEST(GfxDeviceThreadedClient, VertexDeclarationsAreSharedByAllClients)
{
    // The cache is shared across the process, so this also requires that earlier tests have
    // deleted their clients. If this fails, look for a client left over elsewhere.
    ASSERT_EQ(0, ThreadedVertexDeclarationCache::GetReferenceCount());
    FrameDevice* firstBackend = EngineNew<FrameDevice>(kMemGfxDevice);
    FrameDevice* secondBackend = EngineNew<FrameDevice>(kMemGfxDevice);
    GfxDeviceClient* unthreaded = MakeClient(false, firstBackend);
    GfxDeviceClient* threaded = MakeClient(true, secondBackend);
    EXPECT_EQ(2, ThreadedVertexDeclarationCache::GetReferenceCount());

    VertexChannelsLayout position{}, positionAndColor{};
    // The two layouts agree in channel 0 and differ in channel 2, so a lookup that did not compare
    // the whole layout would mix them up.
    position.channels[0].dimension = 3;
    positionAndColor.channels[0].dimension = 3;
    positionAndColor.channels[2].dimension = 4;
    VertexDeclaration* first = unthreaded->GetVertexDeclaration(position);
    EXPECT_EQ(first, threaded->GetVertexDeclaration(position));
    EXPECT_NE(first, threaded->GetVertexDeclaration(positionAndColor));

    // Takes a reference of its own in order to look inside the cache. It has to be given back by
    // the Release below, or the counts at the end would be one too high.
    ThreadedVertexDeclarationCache& cache = ThreadedVertexDeclarationCache::Acquire();
    // Three requests from two clients but two different layouts, so two entries wait to be merged.
    EXPECT_EQ(2u, cache.GetPendingCount());
    threaded->EndFrame(); // no frame is open: nothing
    EXPECT_EQ(2u, cache.GetPendingCount());
    threaded->BeginFrame();
    threaded->EndFrame();
    EXPECT_EQ(0u, cache.GetPendingCount());
    EXPECT_EQ(2u, cache.GetMergedCount());
    // Merging moves entries between the two counts but must not replace the proxies, because
    // callers keep the pointers they were given.
    EXPECT_EQ(first, unthreaded->GetVertexDeclaration(position));
    ThreadedVertexDeclarationCache::Release();

    threaded->FinishRendering();
    EXPECT_EQ(0u, firstBackend->GetVertexDeclarationCreateCount());
    EXPECT_EQ(0u, secondBackend->GetVertexDeclarationCreateCount());
    DeleteGfxDeviceObject(unthreaded);
    // The cache outlives the first client for as long as the second one exists and ends with the
    // last.
    EXPECT_EQ(1, ThreadedVertexDeclarationCache::GetReferenceCount());
    DeleteGfxDeviceObject(threaded);
    EXPECT_EQ(0, ThreadedVertexDeclarationCache::GetReferenceCount());
}

namespace
{
// A global, because the plugin callback is a plain function that cannot carry any state. It is
// atomic since a threaded client runs the callback on the render thread while the test reads the
// value from its own.
std::atomic<int> g_ClientTestPluginEvents{0};
void ClientTestPluginEvent(int eventId)
{
    // Adds the id instead of counting calls, so the expected 5 stands for one call with the right
    // id; a second call would give 10.
    g_ClientTestPluginEvents += eventId;
}
} // namespace

// Plugin events and object names reach the backend with their values; the
// statistics the worker synchronized reach the client at the next call.
TEST(GfxDeviceThreadedClient, PluginEventsNamesAndStatistics)
{
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded ? "threaded" : "unthreaded");
        // Reset for each run, as the counter outlives the loop.
        g_ClientTestPluginEvents = 0;
        FrameDevice* backend = EngineNew<FrameDevice>(kMemGfxDevice);
        GfxDeviceClient* client = MakeClient(threaded, backend);
        client->IssuePluginEvent(&ClientTestPluginEvent, 5);
        client->SetTextureName(11, "albedo");
        GfxBufferDesc desc;
        desc.size = 16;
        GfxBuffer* buffer = client->CreateBuffer(desc, nullptr, 0);
        // An empty name is still a name: it arrives as "buffer:" and is not dropped.
        client->SetBufferName(buffer, "");
        client->SetBufferName(buffer, "vertices of a longer name");
        // A name set while recording is not replayed.
        ASSERT_TRUE(client->BeginRecording());
        client->SetTextureName(12, "once");
        ThreadedDisplayList* list = nullptr;
        // The answer is false because the name made this recording run once. "12:once" accordingly
        // appears a single time in the names.
        EXPECT_FALSE(client->EndRecording(&list, nullptr));
        client->FinishRendering();
        EXPECT_EQ(5, g_ClientTestPluginEvents.load());
        EXPECT_EQ((std::vector<std::string>{"11:albedo", "buffer:", "buffer:vertices of a longer name", "12:once"}),
                  backend->names);

        // The worker is idle after FinishRendering, so its device's record may be set here.
        backend->GetFrameStats().draws.drawCalls = 42;
        // The first call sends the request, the wait lets the worker take its figures, and the
        // second call brings them into the client's record. With one call alone the client would
        // still show the earlier figures.
        client->SynchronizeStats();
        client->FinishRendering();
        client->SynchronizeStats();
        EXPECT_EQ(42, client->GetFrameStats().draws.drawCalls);
        client->DeleteBuffer(buffer);
        DeleteGfxDeviceObject(client);
    }
}

// Skinning through pose-buffer proxies: the backend sees its own objects and the values.
TEST(GfxDeviceThreadedClient, SkinningThroughPoseBufferProxies)
{
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded ? "threaded" : "unthreaded");
        FrameDevice* backend = EngineNew<FrameDevice>(kMemGfxDevice);
        GfxDeviceClient* client = MakeClient(threaded, backend);
        GPUSkinPoseBuffer* pose = client->CreateGPUSkinPoseBuffer();
        ASSERT_NE(nullptr, pose);
        BoneMatricesRecord bones(kMemGfxDevice);
        bones.boneCount = 3;
        client->UpdateSkinPoseBuffer(pose, bones);
        // Read before any wait, so the proxy notes the bone count on the calling thread during the
        // update.
        EXPECT_EQ(3u, static_cast<ThreadedGPUSkinPoseBuffer*>(pose)->count);
        GfxBufferDesc desc;
        desc.size = 64;
        GfxBuffer* source = client->CreateBuffer(desc, nullptr, 0);
        GfxBuffer* skin = client->CreateBuffer(desc, nullptr, 0);
        GfxBuffer* destination = client->CreateBuffer(desc, nullptr, 0);
        // Expected as "skin 1 12 5 2 7 1": backend objects, stride 12, 5 vertices, 2 bones per
        // vertex, mask 7, last call of the frame. The numbers differ enough that swapped arguments
        // would show.
        client->SkinOnGPU(VertexStreamSource{source, 12}, skin, pose, destination, 5, 2, 0x7, true);
        client->FinishRendering(); // the bone record lives until the worker has read it
        client->DeleteGPUSkinPoseBuffer(pose);
        client->DeleteBuffer(source);
        client->DeleteBuffer(skin);
        client->DeleteBuffer(destination);
        client->FinishRendering();
        // "update" and "delete" without "other" mean that the backend got its own pose object each
        // time and not the client's proxy. The order also shows that the pose was deleted after
        // the skinning that used it.
        EXPECT_EQ((std::vector<std::string>{"create", "update 3", "skin 1 12 5 2 7 1", "delete"}), backend->skinCalls);
        DeleteGfxDeviceObject(client);
    }
}
