// Metal GPU programs: the remap prelude, functions per remap key, failures.
#include "Runtime/GfxDevice/metal/Tests/MetalDeviceTestSupport.h"

using MetalGpuProgramTest = MetalDeviceTest;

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
        EXPECT_EQ(library->source(), std::string(c.prelude) + "fragment");
    }
}

TEST_F(MetalGpuProgramTest, FunctionsAreBuiltPerKeyAndAMissingEntryPointFails)
{
    GpuProgramMetal program(Mtl(), 2, "fragment", "fragment", "Label");
    EXPECT_TRUE(program.IsSupported());
    MTLRef<MTLFunction> plain = program.GetFunction(kMetalNoRemapKey);
    ASSERT_TRUE(plain);
    EXPECT_EQ(program.GetFunction(kMetalNoRemapKey), plain); // cached
    MTLRef<MTLFunction> remapped = program.GetFunction(0x0000000076543210ull);
    ASSERT_TRUE(remapped);
    EXPECT_NE(remapped, plain);

    GfxLogCapture log;
    GpuProgramMetal missing(Mtl(), 1, "fragment only", "vertex");
    EXPECT_FALSE(missing.IsSupported());
    EXPECT_EQ(log.Console(), "Metal: Failed to get shader entry point 'vertex'\n");
}
