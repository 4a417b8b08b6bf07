// The GLES device's draw path and device buffers on the scripted driver:
// attribute slots, base vertices, counters, points and buffer writes.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/ShaderPropertyNamesGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/RecordingDeviceGLES.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"

namespace
{
// One vertex attribute setup as the driver saw it.
struct AttributePointer
{
    uint64_t index;
    uint64_t offset;
};

class DeviceDrawTest : public RecordingDeviceTest
{
protected:
    void SetUp() override
    {
        RecordingDeviceTest::SetUp();
        InitDeviceWithEmptyLog();
        GetGraphicsCapsGLES().hasDrawBaseVertex = false;
        Rec().hook = [this](const RecordingGL::Call& call, uint64_t&) {
            if (std::strcmp(call.name, "glVertexAttribPointer") == 0)
                m_Pointers.push_back({call.args[0], call.args[5]});
            if (std::strcmp(call.name, "glDrawElements") == 0)
                m_IndexOffsets.push_back(call.args[3]);
            return false;
        };
    }
    void TearDown() override
    {
        for (GfxBuffer* buffer : m_Buffers)
            m_Device->DeleteBuffer(buffer);
        for (GlslGpuProgramGLES* program : m_Programs)
            m_Device->DestroyGpuProgram(program);
        Rec().hook = nullptr;
        RecordingDeviceTest::TearDown();
    }
    GfxBuffer* MakeBuffer(uint64_t size, uint32_t target = kGfxBufferTargetVertex, uint32_t usage = 0)
    {
        GfxBufferDesc desc;
        desc.size = size;
        desc.target = target;
        desc.usage = usage;
        m_Buffers.push_back(m_Device->CreateBuffer(desc, nullptr, 0));
        return m_Buffers.back();
    }
    // Channels given as {channel, stream, offset}; three floats each.
    VertexDeclaration* Declaration(std::initializer_list<std::array<int, 3>> channels)
    {
        VertexChannelsLayout layout;
        for (const auto& c : channels)
        {
            layout.channels[c[0]].stream = uint8_t(c[1]);
            layout.channels[c[0]].offset = uint8_t(c[2]);
            layout.channels[c[0]].format = 0;
            layout.channels[c[0]].dimension = 3;
        }
        return m_Device->GetVertexDeclaration(layout);
    }
    static DrawBuffersRange Range(GfxPrimitiveType topology, uint32_t count, uint32_t instances = 1,
                                  uint32_t baseVertex = 0)
    {
        DrawBuffersRange r;
        r.topology = topology;
        r.indexCount = count;
        r.vertexCount = count;
        r.instanceCount = instances;
        r.baseVertex = baseVertex;
        return r;
    }
    static GLuint NameOf(GfxBuffer* buffer) { return static_cast<BufferGLES*>(buffer)->GetDataBuffer()->GetName(); }
    // Makes current a program whose vertex text names the attributes of the
    // channels in the mask (0 position, 1 normal, 2 colour, 3 first texcoord),
    // so draws bind exactly those channels.
    GlslGpuProgramGLES* UseProgramReading(uint32_t mask, const GpuProgramParameters* layout = nullptr)
    {
        static const char* const names[] = {"_glesVertex", "_glesNormal", "_glesColor", "_glesMultiTexCoord0"};
        std::string source = "#ifdef VERTEX\n";
        for (int channel = 0; channel < 4; ++channel)
            if (mask & (1u << channel))
                source += std::string("in vec4 ") + names[channel] + ";\n";
        source += "void main(){}\n#endif\n#ifdef FRAGMENT\nvoid main(){}\n#endif\n";
        Rec().integers[GL_COMPILE_STATUS] = 1;
        Rec().integers[GL_LINK_STATUS] = 1;
        CreateGpuProgramOutput output;
        // The device destroys programs with the engine allocator.
        GlslGpuProgramGLES* program = EngineNew<GlslGpuProgramGLES>(kMemGfxDevice, m_Device->GetGLWrapper(),
                                                                    source.c_str(), "Test/Draw", output);
        m_Programs.push_back(program);
        GpuProgram* stages[6] = {nullptr, program, nullptr, nullptr, nullptr, nullptr};
        const GpuProgramParameters* layouts[6] = {nullptr, layout, nullptr, nullptr, nullptr, nullptr};
        m_Device->SetShadersThreadable(stages, layouts, nullptr);
        EXPECT_EQ(program->GetInputChannelMask(), mask);
        return program;
    }

    std::vector<GfxBuffer*> m_Buffers;
    std::vector<GlslGpuProgramGLES*> m_Programs;
    std::vector<AttributePointer> m_Pointers;
    std::vector<uint64_t> m_IndexOffsets; // byte offsets of glDrawElements
};

TEST_F(DeviceDrawTest, CountersFollowTopologyAndInstances)
{
    struct Case
    {
        GfxPrimitiveType topology;
        uint32_t count, instances;
        int64_t primitives, vertices;
    };
    // Primitive rules: triangles n/3, strip n-2, quads (n/4)*2, lines n/2, line strip n-1, points n;
    // instance counts 0 and 1 both count once.
    const Case cases[] = {
        {kPrimitiveTriangles, 7, 1, 2, 7},  {kPrimitiveTriangles, 7, 2, 4, 14}, {kPrimitiveTriangles, 6, 0, 2, 6},
        {kPrimitiveTriangleStrip, 5, 1, 3, 5}, {kPrimitiveQuads, 8, 1, 4, 8},  {kPrimitiveLines, 5, 1, 2, 5},
        {kPrimitiveLineStrip, 4, 1, 3, 4},  {kPrimitivePoints, 3, 3, 9, 9},
    };
    GfxBuffer* vertices = MakeBuffer(1024);
    VertexStreamSource stream{vertices, 12};
    VertexDeclaration* declaration = Declaration({{0, 0, 0}});
    for (const Case& c : cases)
    {
        m_Device->GetFrameStats().ResetAll();
        const DrawBuffersRange range = Range(c.topology, c.count, c.instances);
        m_Device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, 1);
        const GfxDeviceCounters& draws = m_Device->GetFrameStats().draws;
        EXPECT_EQ(draws.triangles, c.primitives) << int(c.topology) << " x" << c.instances;
        EXPECT_EQ(draws.vertices, c.vertices) << int(c.topology) << " x" << c.instances;
        EXPECT_EQ(draws.drawCalls, 1);
        EXPECT_EQ(draws.batches, 1);
    }
    // Several records in one call: one batch, a draw call each.
    m_Device->GetFrameStats().ResetAll();
    const DrawBuffersRange two[] = {Range(kPrimitiveTriangles, 3), Range(kPrimitiveTriangles, 6)};
    m_Device->DrawBuffers(nullptr, &stream, 1, two, 2, declaration, 1);
    EXPECT_EQ(m_Device->GetFrameStats().draws.batches, 1);
    EXPECT_EQ(m_Device->GetFrameStats().draws.drawCalls, 2);
    EXPECT_EQ(m_Device->GetFrameStats().draws.triangles, 3);
}

TEST_F(DeviceDrawTest, NothingIsDrawnWithoutADeclaration)
{
    GfxBuffer* vertices = MakeBuffer(256);
    VertexStreamSource stream{vertices, 12};
    const DrawBuffersRange range = Range(kPrimitiveTriangles, 3);
    Rec().log.clear();
    m_Device->DrawBuffers(nullptr, &stream, 1, &range, 1, nullptr, 1);
    EXPECT_TRUE(Rec().Commands().empty());
    EXPECT_EQ(m_Device->GetFrameStats().draws.drawCalls, 0);
}

TEST_F(DeviceDrawTest, StereoInstancingDoublesTheInstances)
{
    GetGraphicsCaps().shaderCaps |= kShaderCapsInstancing;
    GfxBuffer* vertices = MakeBuffer(256);
    VertexStreamSource stream{vertices, 12};
    VertexDeclaration* declaration = Declaration({{0, 0, 0}});
    m_Device->SetSinglePassStereo(2);
    const DrawBuffersRange ranges[] = {Range(kPrimitiveTriangles, 3, 0), Range(kPrimitiveTriangles, 3, 3)};
    Rec().log.clear();
    m_Device->DrawBuffers(nullptr, &stream, 1, ranges, 2, declaration, 1);
    EXPECT_EQ(Rec().LinesStartingWith("glDrawArrays"),
              (std::vector<std::string>{"glDrawArraysInstanced(4, 0, 3, 2)", "glDrawArraysInstanced(4, 0, 3, 6)"}));
}

TEST_F(DeviceDrawTest, PointsAreBracketedByProgramPointSize)
{
    GfxBuffer* vertices = MakeBuffer(256);
    VertexStreamSource stream{vertices, 12};
    VertexDeclaration* declaration = Declaration({{0, 0, 0}});
    const DrawBuffersRange range = Range(kPrimitivePoints, 4);
    Rec().log.clear();
    m_Device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, 1);
    std::vector<std::string> around;
    for (const std::string& line : Rec().Commands())
        if (line.find("0x8642") != std::string::npos || line.compare(0, 12, "glDrawArrays") == 0)
            around.push_back(line);
    EXPECT_EQ(around, (std::vector<std::string>{"glEnable(0x8642)", "glDrawArrays(0, 0, 4)", "glDisable(0x8642)"}));

    // Triangles leave it alone.
    Rec().log.clear();
    const DrawBuffersRange triangles = Range(kPrimitiveTriangles, 3);
    m_Device->DrawBuffers(nullptr, &stream, 1, &triangles, 1, declaration, 1);
    EXPECT_EQ(CountCalls("glEnable(0x8642)"), 0u);
}

TEST_F(DeviceDrawTest, WithoutBaseVertexDrawsTheInputIsPointedPerBaseVertex)
{
    GfxBuffer* vertices = MakeBuffer(4096);
    GfxBuffer* indices = MakeBuffer(64, kGfxBufferTargetIndex);
    VertexStreamSource stream{vertices, 12};
    VertexDeclaration* declaration = Declaration({{0, 0, 0}});
    const DrawBuffersRange ranges[] = {Range(kPrimitiveTriangles, 3, 1, 0), Range(kPrimitiveTriangles, 3, 1, 100),
                                       Range(kPrimitiveTriangles, 3, 1, 100)};
    m_Device->DrawBuffers(indices, &stream, 1, ranges, 3, declaration, 1);
    // Base vertex 0, then 100 vertices of 12 bytes further on; the third record repeats the second's base.
    ASSERT_EQ(m_Pointers.size(), 2u);
    EXPECT_EQ(m_Pointers[0].offset, 0u);
    EXPECT_EQ(m_Pointers[1].offset, 1200u);
    // The draws themselves start at vertex 0 of the re-pointed input.
    EXPECT_EQ(CountCalls("glDrawElementsBaseVertex"), 0u);
    EXPECT_EQ(CountCalls("glDrawElements("), 3u);

    // With base-vertex draws the input is set up once for the whole call.
    GetGraphicsCapsGLES().hasDrawBaseVertex = true;
    m_Pointers.clear();
    m_Device->GetGLWrapper().Invalidate();
    Rec().log.clear();
    m_Device->DrawBuffers(indices, &stream, 1, ranges, 3, declaration, 1);
    ASSERT_EQ(m_Pointers.size(), 1u);
    EXPECT_EQ(m_Pointers[0].offset, 0u);
    EXPECT_EQ(CountCalls("glDrawElementsBaseVertex"), 2u);
}

TEST_F(DeviceDrawTest, ChannelMaskAssignsSlotsInChannelOrder)
{
    GfxBuffer* first = MakeBuffer(256);
    GfxBuffer* second = MakeBuffer(256);
    VertexStreamSource streams[] = {{first, 12}, {second, 24}};
    // Channel 0 from stream 0, channel 3 from stream 1 at byte 12; channel 1 is in the layout but not asked for.
    VertexDeclaration* declaration = Declaration({{0, 0, 0}, {1, 0, 0}, {3, 1, 12}});
    const DrawBuffersRange range = Range(kPrimitiveTriangles, 3);
    UseProgramReading((1 << 0) | (1 << 3));
    m_Device->DrawBuffers(nullptr, streams, 2, &range, 1, declaration, 1);
    ASSERT_EQ(m_Pointers.size(), 2u);
    EXPECT_EQ(m_Pointers[0].index, 0u);
    EXPECT_EQ(m_Pointers[1].index, 1u);
    EXPECT_EQ(m_Pointers[1].offset, 12u);
    EXPECT_EQ(Rec().LinesStartingWith("glVertexAttribPointer(1"), (std::vector<std::string>{"glVertexAttribPointer(1, 3, 0x1406, 0, 24, ptr)"}));

    // Channel 0's stream has no buffer: channel 3 keeps slot 1 and slot 0 is left as it was.
    m_Pointers.clear();
    m_Device->GetGLWrapper().Invalidate();
    Rec().log.clear();
    VertexStreamSource missing[] = {{nullptr, 12}, {second, 24}};
    m_Device->DrawBuffers(nullptr, missing, 2, &range, 1, declaration, 1);
    ASSERT_EQ(m_Pointers.size(), 1u);
    EXPECT_EQ(m_Pointers[0].index, 1u);
    EXPECT_EQ(CountCalls("glDisableVertexAttribArray(0)"), 0u);
}

TEST_F(DeviceDrawTest, WithoutAProgramTheDeclarationsChannelsAreBound)
{
    GfxBuffer* vertices = MakeBuffer(256);
    VertexStreamSource stream{vertices, 24};
    VertexDeclaration* declaration = Declaration({{0, 0, 0}, {2, 0, 12}});
    const DrawBuffersRange range = Range(kPrimitiveTriangles, 3);
    m_Device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, 1);
    ASSERT_EQ(m_Pointers.size(), 2u);
    EXPECT_EQ(m_Pointers[0].index, 0u);
    EXPECT_EQ(m_Pointers[1].index, 1u);
    EXPECT_EQ(m_Pointers[1].offset, 12u);
}

TEST_F(DeviceDrawTest, UnboundSlotsAreDisabledExceptSlotZero)
{
    GfxBuffer* vertices = MakeBuffer(256);
    VertexStreamSource stream{vertices, 24};
    VertexDeclaration* both = Declaration({{0, 0, 0}, {2, 0, 12}});
    const DrawBuffersRange range = Range(kPrimitiveTriangles, 3);
    UseProgramReading((1 << 0) | (1 << 2));
    m_Device->DrawBuffers(nullptr, &stream, 1, &range, 1, both, 1);
    EXPECT_EQ(CountCalls("glEnableVertexAttribArray(1)"), 1u);
    // The next program reads only the position: slot 1 goes off, slot 0 stays.
    UseProgramReading(1 << 0);
    Rec().log.clear();
    m_Device->DrawBuffers(nullptr, &stream, 1, &range, 1, both, 1);
    EXPECT_EQ(Rec().LinesStartingWith("glDisableVertexAttribArray"),
              (std::vector<std::string>{"glDisableVertexAttribArray(1)"}));
}

TEST_F(DeviceDrawTest, StreamIndexEqualToTheCountReadsDefaultValues)
{
    GfxBuffer* vertices = MakeBuffer(256);
    VertexStreamSource stream{vertices, 12};
    // Channel 1 (normal) names stream 1 of a one-stream draw: the default-vertex buffer of kind 1.
    VertexDeclaration* declaration = Declaration({{0, 0, 0}, {1, 1, 0}});
    const DrawBuffersRange range = Range(kPrimitiveTriangles, 6);
    UseProgramReading((1 << 0) | (1 << 1));
    m_Device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, 1);
    ASSERT_EQ(m_Pointers.size(), 2u);
    EXPECT_EQ(m_Pointers[1].index, 1u);
    GfxBuffer* defaults = m_Device->GetDefaultVertexBuffer(1, 6);
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(Rec().LinesStartingWith("glBindBuffer(0x8892").back(),
              "glBindBuffer(0x8892, " + std::to_string(NameOf(defaults)) + ")");
}

TEST_F(DeviceDrawTest, TooManyAttributesAreReportedNotBound)
{
    GfxBuffer* vertices = MakeBuffer(256);
    VertexStreamSource stream{vertices, 24};
    VertexDeclaration* declaration = Declaration({{0, 0, 0}, {2, 0, 12}});
    const DrawBuffersRange range = Range(kPrimitiveTriangles, 3);
    UseProgramReading((1 << 0) | (1 << 2));
    GetGraphicsCapsGLES().maxVertexAttributes = 1;
    GfxLogCapture log;
    m_Device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, 1);
    EXPECT_EQ(log.Console(), "OpenGL warning: Trying to bind too many vertex attributes (got 1 max is 1).\n");
    ASSERT_EQ(m_Pointers.size(), 1u);
    EXPECT_EQ(m_Pointers[0].index, 0u);
}

TEST_F(DeviceDrawTest, DrawsWithoutGeometry)
{
    GetGraphicsCaps().shaderCaps |= kShaderCapsInstancing;
    GfxBuffer* indices = MakeBuffer(64, kGfxBufferTargetIndex);
    const uint8_t zeros[64] = {};
    m_Device->UpdateBuffer(indices, zeros, 0); // storage gets its GL name when first written
    m_Device->GetGLWrapper().Invalidate(); // forget the binding made while filling the buffer
    Rec().log.clear();
    m_Device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    m_Device->DrawNullGeometry(kPrimitiveLines, 4, 5);
    // Indices from the start of the buffer; base vertex 10 where the driver has base-vertex draws.
    m_Device->DrawIndexedNullGeometry(kPrimitiveTriangles, indices, 6, 1, 0);
    GetGraphicsCapsGLES().hasDrawBaseVertex = true;
    m_Device->DrawIndexedNullGeometry(kPrimitiveTriangles, indices, 6, 1, 10);
    m_Device->DrawIndexedNullGeometry(kPrimitiveTriangles, nullptr, 6, 1, 0); // no index buffer: nothing
    std::vector<std::string> draws;
    for (const std::string& line : Rec().Commands())
        if (line.compare(0, 6, "glDraw") == 0)
            draws.push_back(line);
    EXPECT_EQ(draws, (std::vector<std::string>{"glDrawArrays(4, 0, 3)", "glDrawArraysInstanced(1, 0, 4, 5)",
                                               "glDrawElements(4, 6, 0x1403, 0)",
                                               "glDrawElementsBaseVertex(4, 6, 0x1403, 0, 10)"}));
    EXPECT_EQ(m_IndexOffsets, (std::vector<uint64_t>{0}));
    EXPECT_EQ(Rec().LinesStartingWith("glBindBuffer(0x8893"),
              (std::vector<std::string>{"glBindBuffer(0x8893, " + std::to_string(NameOf(indices)) + ")"}));
}

// The six built-in matrices as the driver received them: location and 16 floats.
struct SentMatrix
{
    int64_t location;
    std::array<float, 16> values;
};

class DeviceBuiltinMatrixTest : public DeviceDrawTest
{
protected:
    void SetUp() override
    {
        DeviceDrawTest::SetUp();
        Rec().hook = [this](const RecordingGL::Call& call, uint64_t&) {
            const bool matrix = std::strcmp(call.name, "glUniformMatrix4fv") == 0;
            const bool vectors = std::strcmp(call.name, "glUniform4fv") == 0;
            if (matrix || vectors)
            {
                SentMatrix sent{int64_t(int32_t(call.args[0])), {}};
                std::memcpy(sent.values.data(), reinterpret_cast<const float*>(uintptr_t(call.args[matrix ? 3 : 2])),
                            64);
                m_Sent.push_back(sent);
            }
            return false;
        };
    }
    void Draw()
    {
        m_Sent.clear();
        const DrawBuffersRange range = Range(kPrimitiveTriangles, 3);
        m_Device->DrawBuffers(nullptr, &m_Stream, 1, &range, 1, m_Declaration, 1);
    }
    std::vector<int64_t> SentLocations() const
    {
        std::vector<int64_t> locations;
        for (const SentMatrix& sent : m_Sent)
            locations.push_back(sent.location);
        return locations;
    }
    static std::array<float, 16> Values(const Matrix4x4f& m)
    {
        std::array<float, 16> values;
        std::memcpy(values.data(), m.GetPtr(), 64);
        return values;
    }
    static Matrix4x4f Translation(float x, float y, float z)
    {
        Matrix4x4f m = Matrix4x4f::identity;
        m[12] = x;
        m[13] = y;
        m[14] = z;
        return m;
    }

    std::vector<SentMatrix> m_Sent;
    VertexStreamSource m_Stream{nullptr, 12};
    VertexDeclaration* m_Declaration = nullptr;
};

TEST_F(DeviceBuiltinMatrixTest, SentWhenTheirSourceChangesAndOnlyThoseTheProgramReads)
{
    m_Stream.buffer = MakeBuffer(256);
    m_Declaration = Declaration({{0, 0, 0}});
    // Object-to-world and world-to-object as plain matrices, the view as four
    // vectors, the view-projection inside a registered 80-byte constant buffer
    // at byte 16; the inverse view and projection are not read.
    const int kGlobalsName = 900;
    m_Device->GetDeviceState().ConstantBuffers().Register(kGlobalsName, 80, nullptr);
    GpuProgramParameters layout;
    const int globals = layout.AddConstantBuffer(kGlobalsName, 0, 0);
    layout.SetConstantBufferSize(globals, 80);
    ASSERT_TRUE(layout.AddValueParam("orvix_ObjectToWorld", 1, 5, 0, 4, 4, 1, -1));
    ASSERT_TRUE(layout.AddValueParam("orvix_WorldToObject", 2, 6, 0, 4, 4, 1, -1));
    ASSERT_TRUE(layout.AddValueParam("orvix_MatrixV", 3, 7, 0, 4, 4, 1 | 2, -1));
    ASSERT_TRUE(layout.AddValueParam("orvix_MatrixVP", 4, 16, 0, 4, 4, 1, globals));
    layout.FinishLayout();
    UseProgramReading(1 << 0, &layout);
    EXPECT_FALSE(m_Device->GetBuiltinMatrixBinding(kBuiltinInstanceInvView).present);
    ASSERT_GE(m_Device->GetBuiltinMatrixBinding(kBuiltinInstanceViewProjection).constantBuffer, 0);

    const Matrix4x4f world = Translation(1, 2, 3);
    const Matrix4x4f view = Translation(0, 0, -10);
    m_Device->SetViewMatrix(view); // resets the world matrix
    m_Device->SetWorldMatrix(world);
    Draw();
    // The inverse of a translation is the opposite translation.
    ASSERT_EQ(SentLocations(), (std::vector<int64_t>{5, 6, 7}));
    EXPECT_EQ(m_Sent[0].values, Values(world));
    EXPECT_EQ(m_Sent[1].values, Values(Translation(-1, -2, -3)));
    EXPECT_EQ(m_Sent[2].values, Values(view));
    const int cb = m_Device->GetBuiltinMatrixBinding(kBuiltinInstanceViewProjection).constantBuffer;
    std::array<float, 16> inBuffer;
    std::memcpy(inBuffer.data(), m_Device->GetDeviceState().ConstantBuffers().GetData(cb) + 16, 64);
    EXPECT_EQ(inBuffer, Values(m_Device->GetBuiltinState().matrices[kBuiltinMatViewProjection]));

    // Nothing changed: nothing is sent.
    Draw();
    EXPECT_TRUE(m_Sent.empty());
    // A new world matrix sends only the object matrices.
    m_Device->SetWorldMatrix(Translation(4, 0, 0));
    Draw();
    EXPECT_EQ(SentLocations(), (std::vector<int64_t>{5, 6}));
    // A projection change sends the view-projection (into the buffer), not the view.
    m_Device->SetProjectionMatrix(Matrix4x4f::identity);
    Draw();
    EXPECT_TRUE(m_Sent.empty());
    std::memcpy(inBuffer.data(), m_Device->GetDeviceState().ConstantBuffers().GetData(cb) + 16, 64);
    EXPECT_EQ(inBuffer, Values(m_Device->GetBuiltinState().matrices[kBuiltinMatViewProjection]));
    // Another program gets every matrix it reads with its first draw.
    UseProgramReading(1 << 0, &layout);
    Draw();
    EXPECT_EQ(SentLocations(), (std::vector<int64_t>{5, 6, 7}));
    // Without a layout no matrix is sent.
    UseProgramReading(1 << 0);
    m_Device->SetWorldMatrix(world);
    Draw();
    EXPECT_TRUE(m_Sent.empty());
}

class DeviceStereoTest : public DeviceDrawTest
{
protected:
    // Program and stereo buffer names resolve through the registry; it exists before the device.
    PropertyNameRegistryTestScope m_PropertyNames;

    void SetUp() override
    {
        DeviceDrawTest::SetUp();
        m_Stream.buffer = MakeBuffer(256);
        m_Stream.stride = 12;
        m_Declaration = Declaration({{0, 0, 0}});
        Rec().hook = [this](const RecordingGL::Call& call, uint64_t&) {
            if (std::strcmp(call.name, "glViewport") == 0)
                m_ViewportX = int64_t(int32_t(call.args[0]));
            if (std::strcmp(call.name, "glDrawArrays") == 0 || std::strcmp(call.name, "glDrawArraysInstanced") == 0)
            {
                m_DrawViewports.push_back(m_ViewportX);
                m_EyeBlockAtDraw.assign(EyeBlock(), EyeBlock() + 1088);
            }
            if (std::strcmp(call.name, "glViewport") == 0)
                ++m_ViewportCalls;
            return false;
        };
    }
    void Draw()
    {
        const DrawBuffersRange range = Range(kPrimitiveTriangles, 3);
        m_Device->DrawBuffers(nullptr, &m_Stream, 1, &range, 1, m_Declaration, 1);
    }
    // The constant buffer "OrvixStereoGlobals_LeftRight" as the device will upload it.
    const uint8_t* EyeBlock()
    {
        ConstantBuffersGLES& buffers = m_Device->GetDeviceState().ConstantBuffers();
        return buffers.GetData(buffers.Find(GetShaderPropertyIDGLES("OrvixStereoGlobals_LeftRight"), 1088));
    }
    static std::vector<uint8_t> Bytes(const Matrix4x4f& m)
    {
        const uint8_t* at = reinterpret_cast<const uint8_t*>(m.GetPtr());
        return std::vector<uint8_t>(at, at + 64);
    }
    static std::vector<uint8_t> Slice(const uint8_t* block, int offset) { return {block + offset, block + offset + 64}; }

    VertexStreamSource m_Stream{nullptr, 12};
    VertexDeclaration* m_Declaration = nullptr;
    int64_t m_ViewportX = -1;
    size_t m_ViewportCalls = 0;
    std::vector<int64_t> m_DrawViewports;
    std::vector<uint8_t> m_EyeBlockAtDraw;
};

TEST_F(DeviceStereoTest, SideBySideDrawsAlternateTheEyeOrder)
{
    m_Device->SetStereoViewport(0, RectInt(0, 0, 32, 64));
    m_Device->SetStereoViewport(1, RectInt(32, 0, 32, 64));
    m_Device->SetSinglePassStereo(1);
    Draw();
    Draw();
    // Left, right, then right, left: each call starts on the eye the last one ended on.
    EXPECT_EQ(m_DrawViewports, (std::vector<int64_t>{0, 32, 32, 0}));
    // With only the left eye active, one draw per call.
    m_DrawViewports.clear();
    m_Device->SetStereoActiveEye(1);
    Draw();
    EXPECT_EQ(m_DrawViewports, (std::vector<int64_t>{0}));
}

TEST_F(DeviceStereoTest, LeavingSideBySideRestoresTheDeviceViewportInstancedDoesNot)
{
    m_Device->SetViewport(RectInt(5, 0, 64, 64));
    Draw(); // the pending target is applied
    m_Device->SetStereoViewport(0, RectInt(0, 0, 32, 64));
    m_Device->SetSinglePassStereo(1);
    EXPECT_EQ(m_ViewportX, 0);
    m_Device->SetSinglePassStereo(0);
    EXPECT_EQ(m_ViewportX, 5);
    m_Device->SetSinglePassStereo(2);
    const size_t calls = m_ViewportCalls;
    m_Device->SetSinglePassStereo(0);
    EXPECT_EQ(m_ViewportCalls, calls);
}

TEST_F(DeviceStereoTest, InstancedWithOneEyeMaskedShowsIdentityForTheOtherDuringTheDraw)
{
    Matrix4x4f projection = Matrix4x4f::identity;
    projection[0] = 2.0f;
    m_Device->SetStereoMatrix(1, 0, projection);
    m_Device->SetStereoMatrix(1, 1, Matrix4x4f::identity);
    const std::vector<uint8_t> rightProjection = Slice(EyeBlock(), 64);
    const std::vector<uint8_t> rightViewProjection = Slice(EyeBlock(), 448);
    ASSERT_NE(rightProjection, Bytes(Matrix4x4f::identity));
    m_Device->SetSinglePassStereo(2);
    m_Device->SetStereoActiveEye(1); // left only
    Draw();
    EXPECT_EQ(Slice(m_EyeBlockAtDraw.data(), 64), Bytes(Matrix4x4f::identity));
    EXPECT_EQ(Slice(m_EyeBlockAtDraw.data(), 448), Bytes(Matrix4x4f::identity));
    // Afterwards the right eye's matrices are back.
    EXPECT_EQ(Slice(EyeBlock(), 64), rightProjection);
    EXPECT_EQ(Slice(EyeBlock(), 448), rightViewProjection);
}

TEST_F(DeviceStereoTest, MatricesReachTheirBlockAndRestoreAfterSaveIsExact)
{
    Matrix4x4f view = Matrix4x4f::identity;
    view[12] = 3.0f;
    // Eye 2 writes the mono block only.
    const std::vector<uint8_t> eyesBefore(EyeBlock(), EyeBlock() + 1088);
    m_Device->SetStereoMatrix(2, 1, view);
    EXPECT_EQ(std::vector<uint8_t>(EyeBlock(), EyeBlock() + 1088), eyesBefore);
    EXPECT_EQ(Slice(m_Device->GetStereoBlock(0), 128), Bytes(view));
    // The kind-5 matrix's translation is the eye position, w = 1.
    Matrix4x4f cameraToWorld = Matrix4x4f::identity;
    cameraToWorld[12] = 1.0f;
    cameraToWorld[13] = 2.0f;
    cameraToWorld[14] = 3.0f;
    m_Device->SetStereoMatrix(1, 5, cameraToWorld);
    float position[4];
    std::memcpy(position, EyeBlock() + 1040, 16);
    EXPECT_EQ(std::vector<float>(position, position + 4), (std::vector<float>{1, 2, 3, 1}));

    m_Device->SetStereoMatrix(0, 1, view);
    const std::vector<uint8_t> saved(EyeBlock(), EyeBlock() + 1088);
    m_Device->SaveStereoConstants();
    m_Device->SetStereoMatrix(0, 1, Matrix4x4f::identity);
    m_Device->SetStereoMatrix(1, 16, view);
    m_Device->RestoreStereoConstants();
    EXPECT_EQ(std::vector<uint8_t>(EyeBlock(), EyeBlock() + 1088), saved);

    // Unknown kinds and eyes are refused and change nothing.
    const struct
    {
        int eye, kind;
    } refused[] = {{0, 2}, {0, 9}, {3, 1}, {-1, 0}};
    for (const auto& r : refused)
    {
        GfxLogCapture log;
        m_Device->SetStereoMatrix(r.eye, r.kind, Matrix4x4f::identity);
        EXPECT_TRUE(log.Contains("Invalid param to SetStereoMatrix()")) << r.eye << " " << r.kind;
        EXPECT_EQ(std::vector<uint8_t>(EyeBlock(), EyeBlock() + 1088), saved) << r.eye << " " << r.kind;
    }
}

TEST_F(DeviceStereoTest, TheMonoBlockFollowsTheDevicesMatrices)
{
    Matrix4x4f projection = Matrix4x4f::identity;
    projection[0] = 2.0f;
    projection[14] = -1.0f;
    Matrix4x4f view = Matrix4x4f::identity;
    view[12] = 3.0f;
    const std::vector<uint8_t> eyesBefore(EyeBlock(), EyeBlock() + 1088);
    m_Device->SetProjectionMatrix(projection);
    m_Device->SetViewMatrix(view);
    m_Device->UpdateViewProjectionMatrix();
    const GfxDeviceState& state = m_Device->GetBuiltinState();
    const uint8_t* mono = m_Device->GetStereoBlock(0);
    EXPECT_EQ(Slice(mono, 0), Bytes(state.matrices[kBuiltinMatProjection]));
    EXPECT_EQ(Slice(mono, 128), Bytes(view));
    Matrix4x4f inverse = Matrix4x4f::identity;
    inverse[12] = -3.0f;
    // Compared as values: the inverse may hold negative zeros.
    float inverseRead[16];
    std::memcpy(inverseRead, mono + 256, 64);
    EXPECT_EQ(std::vector<float>(inverseRead, inverseRead + 16),
              std::vector<float>(inverse.GetPtr(), inverse.GetPtr() + 16));
    EXPECT_EQ(Slice(mono, 384), Bytes(state.matrices[kBuiltinMatProjection] * view));
    // What the device uploads is the same, and the eye block is left alone.
    ConstantBuffersGLES& buffers = m_Device->GetDeviceState().ConstantBuffers();
    const uint8_t* uploaded = buffers.GetData(buffers.Find(GetShaderPropertyIDGLES("OrvixStereoGlobals"), 1088));
    EXPECT_EQ(std::vector<uint8_t>(uploaded, uploaded + 1088), std::vector<uint8_t>(mono, mono + 1088));
    EXPECT_EQ(std::vector<uint8_t>(EyeBlock(), EyeBlock() + 1088), eyesBefore);
}

TEST_F(DeviceStereoTest, StereoScissorRectanglesApplyPerEye)
{
    m_Device->SetStereoViewport(0, RectInt(0, 0, 32, 64));
    m_Device->SetStereoViewport(1, RectInt(32, 0, 32, 64));
    Draw(); // the pending target is applied
    m_Device->SetSinglePassStereo(1);
    const RectInt rects[2] = {RectInt(1, 2, 3, 4), RectInt(33, 2, 3, 4)};
    Rec().log.clear();
    m_Device->SetStereoScissorRects(rects);
    EXPECT_TRUE(m_Device->IsScissorEnabled());
    EXPECT_EQ(Rec().LinesStartingWith("glScissor"), (std::vector<std::string>{"glScissor(1, 2, 3, 4)"}));
    EXPECT_EQ(CountCalls("glEnable(0xC11"), 0u); // the scissor test itself is not switched on here
    // The next side-by-side draw moves to each eye's rectangle in turn.
    Rec().log.clear();
    Draw();
    EXPECT_EQ(Rec().LinesStartingWith("glScissor"), (std::vector<std::string>{"glScissor(33, 2, 3, 4)"}));
}

class DeviceBufferWriteTest : public DeviceDrawTest
{
};

TEST_F(DeviceBufferWriteTest, MappedWritesByMode)
{
    ASSERT_TRUE(GetGraphicsCapsGLES().hasMapBufferRange);
    struct Case
    {
        uint32_t usage;
        size_t offset, size;
        const char* map; // the glMapBufferRange line, or null when the write is refused
    };
    // Access bits: write 0x2, invalidate-buffer 0x8, flush-explicit 0x10, unsynchronized 0x20 (58 and 50).
    // Pooled storage is written through the copy-write binding.
    const Case cases[] = {
        {1, 64, 0, "glMapBufferRange(0x8F37, 64, 192, 58)"}, // size 0: from the offset to the end
        {1, 0, 16, "glMapBufferRange(0x8F37, 0, 16, 58)"},
        {2, 0, 0, "glMapBufferRange(0x8F37, 0, 256, 50)"},
        {0, 0, 16, nullptr}, // static buffers cannot be mapped for writing
    };
    for (const Case& c : cases)
    {
        GfxBuffer* buffer = MakeBuffer(256, kGfxBufferTargetVertex, c.usage);
        Rec().log.clear();
        void* p = m_Device->BeginBufferWrite(buffer, c.offset, c.size);
        if (c.map == nullptr)
        {
            EXPECT_EQ(p, nullptr);
            EXPECT_EQ(CountCalls("glMapBufferRange"), 0u);
            continue;
        }
        ASSERT_NE(p, nullptr) << c.map;
        EXPECT_EQ(Rec().LinesStartingWith("glMapBufferRange"), (std::vector<std::string>{c.map}));
        m_Device->EndBufferWrite(buffer, 8);
        EXPECT_EQ(Rec().LinesStartingWith("glFlushMappedBufferRange"),
                  (std::vector<std::string>{"glFlushMappedBufferRange(0x8F37, 0, 8)"}));
        EXPECT_EQ(CountCalls("glUnmapBuffer"), 1u);
    }
}

TEST_F(DeviceBufferWriteTest, WithoutMappingTheCopyIsUploadedAtTheOffset)
{
    GetGraphicsCapsGLES().hasMapBufferRange = false;
    GfxBuffer* buffer = MakeBuffer(256, kGfxBufferTargetVertex, 1);
    uint8_t* p = static_cast<uint8_t*>(m_Device->BeginBufferWrite(buffer, 32, 16));
    ASSERT_NE(p, nullptr);
    std::memset(p, 7, 16);
    Rec().log.clear();
    m_Device->EndBufferWrite(buffer, 16);
    EXPECT_EQ(Rec().LinesStartingWith("glBufferSubData"),
              (std::vector<std::string>{"glBufferSubData(0x8F37, 32, 16, ptr)"}));
    EXPECT_EQ(CountCalls("glMapBufferRange"), 0u);
}

TEST_F(DeviceBufferWriteTest, RangesOutsideTheBufferAreRefused)
{
    // A write past the end would hand out memory the buffer does not own.
    GfxBuffer* buffer = MakeBuffer(256, kGfxBufferTargetVertex, 1);
    GfxLogCapture log;
    EXPECT_EQ(m_Device->BeginBufferWrite(buffer, 300, 0), nullptr);
    EXPECT_EQ(m_Device->BeginBufferWrite(buffer, 200, 100), nullptr);
    EXPECT_TRUE(log.Contains("BeginBufferWrite: the range lies outside the buffer"));
    EXPECT_EQ(CountCalls("glMapBufferRange"), 0u);
}

TEST_F(DeviceBufferWriteTest, CreationUpdateDeletionAndNativeNames)
{
    const uint8_t bytes[16] = {1, 2, 3};
    GfxBufferDesc desc;
    desc.size = sizeof(bytes);
    desc.target = kGfxBufferTargetIndex;
    Rec().log.clear();
    GfxBuffer* buffer = m_Device->CreateBuffer(desc, bytes, 0);
    EXPECT_TRUE(buffer->IsInList());
    const GLuint name = NameOf(buffer);
    EXPECT_EQ(m_Device->GetNativeIndexBufferPointer(buffer), reinterpret_cast<void*>(uintptr_t(name)));
    EXPECT_EQ(m_Device->GetNativeVertexBufferPointer(nullptr), nullptr);
    // The initial bytes reach the pooled storage (which may be larger than asked).
    EXPECT_EQ(Rec().LinesStartingWith("glBufferSubData"),
              (std::vector<std::string>{"glBufferSubData(0x8F37, 0, 16, ptr)"}));
    Rec().log.clear();
    m_Device->UpdateBuffer(buffer, bytes, 0);
    EXPECT_EQ(Rec().LinesStartingWith("glBufferSubData"),
              (std::vector<std::string>{"glBufferSubData(0x8F37, 0, 16, ptr)"}));
    EXPECT_EQ(NameOf(buffer), name); // not in flight: the same storage is rewritten
    // Bytes counted under the buffer's kind: created with data, then updated.
    const GfxBufferTraffic& traffic = m_Device->GetFrameStats().buffers[kGfxBufferTrafficIndex];
    EXPECT_EQ(traffic.createdCount, 1);
    EXPECT_EQ(traffic.createdBytes, 16);
    EXPECT_EQ(traffic.updatedCount, 1);
    EXPECT_EQ(traffic.updatedBytes, 16);
    EXPECT_EQ(m_Device->GetFrameStats().buffers[kGfxBufferTrafficVertex].createdCount, 0);
    const GfxListLink* head = &m_Device->GetBufferListHead();
    m_Device->DeleteBuffer(buffer);
    EXPECT_TRUE(head->next == head || head->next == nullptr);
}
} // namespace

namespace
{
// The device's frame end is the buffer pool's: storage that was drawn from goes back to the pool once
// the GPU is done with it, so a buffer rewritten every frame cycles through a few storages instead of
// taking fresh ones frame after frame. Without fences the completed frame trails four behind.
TEST_F(DeviceBufferWriteTest, StorageDrawnFromComesBackAfterTheDeviceFrameEnds)
{
    GfxBuffer* buffer = MakeBuffer(256, kGfxBufferTargetVertex, 1);
    const uint32_t firstFrame = BufferManagerGLES::Get().GetCurrentFrame();
    std::set<GLuint> names;
    const int kFrames = 24;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        ASSERT_NE(m_Device->BeginBufferWrite(buffer, 0, 64), nullptr) << frame;
        m_Device->EndBufferWrite(buffer, 64);
        static_cast<BufferGLES*>(buffer)->GetDataBuffer()->MarkUsed(); // as a draw from it does
        names.insert(NameOf(buffer));
        m_Device->EndFrame();
    }
    EXPECT_EQ(BufferManagerGLES::Get().GetCurrentFrame(), firstFrame + kFrames);
    // Each storage is in flight for the four frames the completed frame trails, then free again.
    EXPECT_LE(names.size(), 6u);
}
} // namespace
