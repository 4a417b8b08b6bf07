// Metal GPU programs: the remap prelude, functions per remap key, failures, and programs made from
// a shader's stored data through the constructor the device installs.
#include <cstring>
#include <string>

#include "Runtime/GfxDevice/metal/Tests/MetalDeviceTestSupport.h"

using MetalGpuProgramTest = MetalDeviceTest;

// A key packs sixteen 4-bit entries, lowest nibble first: the low 32 bits fill XLT_REMAP_I and the
// high 32 bits XLT_REMAP_O. In 0x1000000300000002 the low half 00000002 gives {2,0,0,0,0,0,0,0}
// and the high half 10000003 gives {3,0,0,0,0,0,0,1}.
TEST_F(MetalGpuProgramTest, RemapKeysPrefixTheSourceWithTheirTables)
{
    struct Case
    {
        uint64_t key;
        const char* prelude;
    } cases[] = {
        {kMetalNoRemapKey, ""},
        {0x0000000076543210ull, "#define XLT_REMAP_I {0,1,2,3,4,5,6,7}\n#define XLT_REMAP_O {0,0,0,0,0,0,0,0}\n"},
        {0x1000000300000002ull, "#define XLT_REMAP_I {2,0,0,0,0,0,0,0}\n#define XLT_REMAP_O {3,0,0,0,0,0,0,1}\n"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(MetalRemapPrelude(c.key), c.prelude);
        MTLRef<MTLLibrary> library = CreateMetalLibrary(Mtl(), "fragment", true, c.key);
        ASSERT_TRUE(library);
        // The prelude sits directly in front of the source with nothing between them, and under
        // kMetalNoRemapKey the source stays unchanged.
        EXPECT_EQ(library->source(), std::string(c.prelude) + "fragment");
    }
}

TEST_F(MetalGpuProgramTest, FunctionsAreBuiltPerKeyAndAMissingEntryPointFails)
{
    GpuProgramMetal program(Mtl(), 2, "fragment", "fragment", "Label");
    EXPECT_TRUE(program.IsSupported());
    MTLRef<MTLFunction> plain = program.GetFunction(kMetalNoRemapKey);
    ASSERT_TRUE(plain);
    // Equality here means the same function object, not an equal one. MetalShaderPassTests.cpp
    // relies on this when it compares a pipeline's functions by address.
    EXPECT_EQ(program.GetFunction(kMetalNoRemapKey), plain); // cached
    MTLRef<MTLFunction> remapped = program.GetFunction(0x0000000076543210ull);
    ASSERT_TRUE(remapped);
    EXPECT_NE(remapped, plain);

    // Capturing starts after the first program is built, so the console text checked below belongs
    // to the missing entry point alone.
    GfxLogCapture log;
    GpuProgramMetal missing(Mtl(), 1, "fragment only", "vertex");
    EXPECT_FALSE(missing.IsSupported());
    EXPECT_EQ(log.Console(), "Metal: Failed to get shader entry point 'vertex'\n");
}

namespace
{
// A stored program block: the source offset word, the entry name (NUL-terminated, padded to 4
// bytes), then the source.
core::string StoredProgram(const char* entry, const char* source)
{
    // Reserves the offset word with zeros. Its value is known once the entry name has been added
    // and padded, so it is patched in afterwards.
    std::string block(4, '\0');
    block += entry;
    block += '\0';
    // Rounds the size up to a multiple of 4. For "vertexMain" that is 4 + 10 + 1 = 15, padded to
    // 16; for "fragmentMain" it is 4 + 12 + 1 = 17, padded to 20.
    block.resize((block.size() + 3) & ~size_t(3), '\0');
    const uint32_t offset = uint32_t(block.size());
    std::memcpy(&block[0], &offset, 4);
    block += source;
    // The length is passed explicitly because the block contains NUL bytes, at which a plain C
    // string would end.
    return core::string(block.data(), block.size());
}
} // namespace

TEST_F(MetalGpuProgramTest, StoredProgramsTakeTheirStageFromTheTypeAndTheirEntryFromTheBlock)
{
    // Both functions are declared in the one source, so the result of a case depends on its type
    // and its entry name and not on which source it was given.
    const char* source = "vertex float4 vertexMain();\nfragment half4 fragmentMain();\n";
    struct Case
    {
        const char* name;
        int type;
        core::string data;
        // Being supported and having a function are separate answers. An empty program reports
        // true yet yields no function, while an entry name that cannot be found reports false.
        bool supported;
        const char* function; // null: the program has none
        MTLFunctionType kind;
        const char* console;
    };
    const core::string tooShort("\x05\x00", size_t(2));
    // With an empty source the offset word equals the block size, 16 for both, so it points just
    // past the last byte.
    const core::string noSource = StoredProgram("vertexMain", "");
    const Case cases[] = {
        {"vertex", 23, StoredProgram("vertexMain", source), true, "vertexMain", MTLFunctionTypeVertex, ""},
        {"fragment", 24, StoredProgram("fragmentMain", source), true, "fragmentMain", MTLFunctionTypeFragment, ""},
        {"undeclared entry", 23, StoredProgram("mainVS", source), false, nullptr, MTLFunctionTypeVertex,
         "Metal: Failed to get shader entry point 'mainVS'\n"},
        // Blocks whose source offset is not inside them make an empty program, silently.
        {"offset at the end", 23, noSource, true, nullptr, MTLFunctionTypeVertex, ""},
        {"shorter than the offset word", 24, tooShort, true, nullptr, MTLFunctionTypeVertex, ""},
        {"empty", 24, core::string(), true, nullptr, MTLFunctionTypeVertex, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A capture per case keeps the message of the undeclared entry out of the cases after it,
        // which expect an empty console.
        GfxLogCapture log;
        CreateGpuProgramOutput output;
        // Through the device, which installs its program constructor.
        GpuProgram* made = device->CreateGpuProgram(c.type, c.data, output);
        GpuProgramMetal* program = dynamic_cast<GpuProgramMetal*>(made);
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(program->IsSupported(), c.supported);
        EXPECT_EQ(log.Console(), c.console);
        MTLRef<MTLFunction> function = program->GetFunction(kMetalNoRemapKey);
        if (c.function != nullptr)
        {
            ASSERT_TRUE(function);
            EXPECT_EQ(function->name(), c.function);
            EXPECT_EQ(function->functionType(), c.kind);
        }
        else
            EXPECT_FALSE(function);
        device->DestroyGpuProgram(made);
    }
}

TEST_F(MetalGpuProgramTest, NoDeviceNoStoredPrograms)
{
    CreateGpuProgramOutput output;
    const core::string block = StoredProgram("vertexMain", "vertex float4 vertexMain();\n");
    // Calls the renderer-level entry point instead of the device's method, so the result depends
    // on whether a Metal constructor is installed at that moment.
    GpuProgram* made = CreateGpuProgramForRenderer(kGfxRendererMetal, 23, block, output);
    EXPECT_NE(made, nullptr);
    // The program goes while its device still exists, because the device is deleted next.
    device->DestroyGpuProgram(made);
    // The device takes its constructor along: Metal programs are null again without it.
    DeleteGfxDeviceObject(device);
    // TearDown passes this member to DeleteGfxDeviceObject again, so it must not keep pointing at
    // the deleted device.
    device = nullptr;
    // The block and type are the ones that succeeded above, so the null result comes from the
    // absent constructor and not from the data.
    EXPECT_EQ(CreateGpuProgramForRenderer(kGfxRendererMetal, 23, block, output), nullptr);
}
