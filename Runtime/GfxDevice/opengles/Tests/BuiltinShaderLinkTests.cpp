// The built-in shader texts of Tools/BuiltinShaders/ compiled and linked on Mesa by the OpenGL ES
// device itself: as written (GLSL ES 3.00, program type 4, on an ES 3 device) and converted
// (GLSL ES 1.00, program type 5, on the ES 2 device the player runs without a graphics API list).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaDeviceGLES.h"
#include "Runtime/Graphics/Shaders/Authoring/BuiltinShaderList.h"
#include "Runtime/Graphics/Shaders/Authoring/BuiltinShaderSet.h"
#include "Runtime/Graphics/Shaders/Authoring/GlslES1Conversion.h"
#include "Runtime/Graphics/Shaders/Authoring/ShaderAuthoring.h"
#include "Runtime/Graphics/Shaders/Serialized/SerializedProgram.h"
#include "Runtime/Graphics/Shaders/ShaderProgramData.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"

namespace
{
// Each test runs with a property name registry of its own, held as a member for the whole life of
// the fixture.
class BuiltinShaderLinkTest : public MesaDeviceTest
{
protected:
    PropertyNameRegistryTestScope m_PropertyNames;

    // Without the environment variable the path is ./Tools/BuiltinShaders, relative to the
    // directory the test is run from.
    static std::string Folder()
    {
        const char* root = std::getenv("ENGINE_TEST_FIXTURES");
        return std::string(root != nullptr ? root : ".") + "/Tools/BuiltinShaders";
    }
};

TEST_F(BuiltinShaderLinkTest, EveryTextLinksAsES100AndES300)
{
    std::vector<BuiltinShaderSource> shaders;
    {
        // The captured log supplies the failure text. The empty check matters because indexing an
        // empty message list is undefined.
        GfxLogCapture log;
        ASSERT_TRUE(ReadBuiltinShaderList(Folder(), shaders)) << (log.Messages().empty() ? "" : log.Messages()[0]);
    }
    // Pins the length of the shader list, so a shortened list can't make the loops below pass by
    // linking less. Adding or removing a built-in shader means changing this number.
    ASSERT_EQ(shaders.size(), 22u);
    // Shaders that need GLSL ES 3.00 have no ES 2 programs to link.
    std::vector<BuiltinShaderAsset> assets;
    // The assets carry what the plain texts lack: the needsES3 flag read just below, and the
    // passes with keywords from which the variants are built at the end of each round.
    ASSERT_TRUE(MakeBuiltinShaderAssets(Folder(), assets));
    // A name without an asset counts as not needing ES 3, so its text is still converted and
    // linked rather than silently skipped.
    auto needsES3 = [&assets](const std::string& name)
    {
        for (const BuiltinShaderAsset& asset : assets)
            if (asset.shader.name == name)
                return asset.shader.needsES3;
        return false;
    };

    struct Target
    {
        int renderer;
        int api; // the shell's selected rendering API
        int programType;
        bool convert;
    };
    const Target targets[] = {
        {kGfxRendererOpenGLES20, 2, 5, true},
        {kGfxRendererOpenGLES3x, 3, 4, false},
    };
    for (const Target& target : targets)
    {
        // The hook's lambda captures nothing and can read the value only because it is static. A
        // static's initialiser would run in the first round alone, hence the separate assignment.
        static int s_Api;
        s_Api = target.api;
        GetGfxDeviceHooks().getSelectedRenderingAPI = []() { return s_Api; };
        GfxDevice* device;
        {
            GfxLogCapture quiet;
            device = CreateGfxDeviceGLES(target.renderer);
        }
        // Only device creation needs the hook. It is cleared before the assertions, which may
        // leave the test early, so that it can't stay set for later tests.
        GetGfxDeviceHooks().getSelectedRenderingAPI = nullptr;
        ASSERT_NE(device, nullptr) << target.renderer;
        // A device of another level would compile the texts under the wrong rules and make the
        // results below meaningless.
        ASSERT_EQ(device->GetRenderer(), target.renderer);

        // The needsES3 test sits in the inner loop's condition, so on the converting target such a
        // shader runs no pass at all, while on the ES 3 target it runs them all.
        for (const BuiltinShaderSource& shader : shaders)
            for (size_t pass = 0; pass < shader.passTexts.size() && !(target.convert && needsES3(shader.name)); ++pass)
            {
                const std::string where = shader.name + " pass " + std::to_string(pass) + " (" +
                                          shader.passFiles[pass] + "), type " + std::to_string(target.programType);
                core::string text(shader.passTexts[pass].c_str());
                if (target.convert)
                {
                    core::string converted;
                    ASSERT_TRUE(ConvertGlslES3ToES1(text, converted)) << where;
                    text = converted;
                }
                // A new capture for each program keeps the failure output down to that program's
                // own messages.
                GfxLogCapture log;
                CreateGpuProgramOutput output;
                GpuProgram* program = device->CreateGpuProgram(target.programType, text.c_str(), output);
                // A null program ends the test because the next lines use it. One that exists but
                // is unsupported is only recorded, so a single run lists every text that fails to
                // link.
                ASSERT_NE(program, nullptr) << where;
                EXPECT_TRUE(program->IsSupported()) << where << "\n" << log.Console();
                // Every text reads the vertex position (channel 0).
                EXPECT_NE(output.value & 1, 0) << where;
                device->DestroyGpuProgram(program);
            }
        // Keyword variants exist only as authored program data: every vertex entry (the whole
        // text on OpenGL ES) of a shader with keywords links too.
        for (const BuiltinShaderAsset& asset : assets)
        {
            bool keywords = false;
            for (const AuthoredPass& pass : asset.shader.passes)
                keywords |= !pass.keywords.empty();
            if (!keywords)
                continue;
            std::vector<uint8_t> block;
            // The platform number is not the program type: the ES 3 target uses type 4 but
            // platform 9, while the ES 2 target has 5 for both.
            ASSERT_TRUE(BuildAuthoredProgramData(asset.shader, *FindAuthoredPlatform(target.convert ? 5 : 9), block));
            const uint8_t* entry = nullptr;
            size_t length = 0;
            // Takes entries 0, 2, 4 and so on until the lookup finds none. The odd entries are
            // passed over, as the even ones already hold the whole text.
            for (uint32_t index = 0; FindProgramDataEntry(block.data(), block.size(), index, entry, length); index += 2)
            {
                const std::string where = asset.shader.name + " entry " + std::to_string(index);
                SerializedSubProgram* record = ReadBinarySubProgram(entry, length);
                ASSERT_NE(record, nullptr) << where;
                // The code is copied into a string before the record is deleted. The string also
                // supplies the terminating null that CreateGpuProgram's character pointer relies
                // on.
                const std::string text(record->m_ProgramCode.begin(), record->m_ProgramCode.end());
                EngineDelete(record, kMemShader);
                GfxLogCapture log;
                CreateGpuProgramOutput output;
                GpuProgram* program = device->CreateGpuProgram(target.programType, text.c_str(), output);
                ASSERT_NE(program, nullptr) << where;
                EXPECT_TRUE(program->IsSupported()) << where << "\n" << log.Console();
                device->DestroyGpuProgram(program);
            }
        }
        // The device goes after its last program, and the global caps are then reset so that
        // nothing recorded for the ES 2 device carries over into the ES 3 round.
        DeleteGfxDeviceObject(device);
        ResetGraphicsCaps();
        ResetGraphicsCapsGLES();
    }
}
} // namespace
