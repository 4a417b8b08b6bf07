// The image effects on the recording device: support checks, material creation and its log lines,
// the quads drawn, and the antialiasing modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Plugins/ImageEffects/Antialiasing.h"
#include "Game/Plugins/ImageEffects/ImageEffectDrawing.h"
#include "Game/Plugins/ImageEffects/Tests/RecordingDevice.h"
#include "StandIns/Kestrom/KestromException.h"

using OrvixEngine::Material;
using OrvixEngine::RenderTexture;
using OrvixEngine::Shader;

namespace
{
// Fixture over a device that keeps each engine call and log message as a line of text, so the
// tests compare strings and counts instead of pixels.
class ImageEffects : public ::testing::Test
{
protected:
    // The device is reached through static functions and outlives a test, so without the reset,
    // calls, log lines and object numbers would carry over into the next one.
    void SetUp() override { RecordingDevice::Reset(); }
    RecordingDevice& Device() { return RecordingDevice::Current(); }
    static ImageEffectBase* NewBase()
    {
        return static_cast<ImageEffectBase*>(RecordingDevice::NewBehaviour(ImageEffectBase::ManagedClass()));
    }
    static Antialiasing* NewAntialiasing()
    {
        return static_cast<Antialiasing*>(RecordingDevice::NewBehaviour(Antialiasing::ManagedClass()));
    }
    bool Enabled(KestromObject* behaviour) { return static_cast<OrvixEngine::Behaviour*>(behaviour)->get_enabled(); }
    // Every shader present and supported (mode 5 a copy).
    Antialiasing* ReadyAntialiasing()
    {
        Antialiasing* effect = NewAntialiasing();
        // The array order gives the names: the shader of mode 0 is shader0, and so on up to
        // shader6.
        Shader** shaders[] = {&effect->mode0Shader, &effect->mode1Shader, &effect->mode2Shader, &effect->mode3Shader,
                              &effect->mode4Shader, &effect->mode5Shader, &effect->mode6Shader};
        for (int32_t i = 0; i < 7; ++i)
            *shaders[i] = RecordingDevice::NewShader(("shader" + std::to_string(i)).c_str(), true);
        return effect;
    }
    // The frames' draws after the resource checks (the blits, temporaries and aniso levels).
    std::vector<std::string> Drawn(const std::string& prefixes = "Blit,Aniso,Release")
    {
        std::vector<std::string> lines;
        for (const std::string& call : Device().calls)
            for (size_t at = 0; at < prefixes.size();)
            {
                // Takes the next prefix up to a comma, or to the end of the string when none is
                // left. With the default, the pieces are 0 to 4, 5 to 10 and 11 to 18. A line is
                // kept when it starts with the piece.
                const size_t end = std::min(prefixes.find(',', at), prefixes.size());
                if (call.rfind(prefixes.substr(at, end - at), 0) == 0)
                    lines.push_back(call);
                at = end + 1;
            }
        return lines;
    }
};

// Counts the lines that start with the prefix. "Blit" would also match "BlitMaterial", so callers
// that want plain copies pass "Blit " with the space.
int32_t CountPrefix(const std::vector<std::string>& lines, const std::string& prefix)
{
    int32_t count = 0;
    for (const std::string& line : lines)
        count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}
} // namespace

TEST_F(ImageEffects, SupportCheckOnADeviceWithoutImageEffectsSwitchesOffButWritesTheFlags)
{
    Device().imageEffects = false;
    // Half textures are turned off as well, so the flag checked below shows that the device was
    // asked even though the check as a whole fails.
    Device().formats[2] = false;
    ImageEffectBase* effect = NewBase();
    EXPECT_FALSE(effect->CheckSupport());
    EXPECT_FALSE(Enabled(effect));
    EXPECT_FALSE(effect->isSupported);
    EXPECT_FALSE(effect->supportsHalfTextures);
    EXPECT_TRUE(effect->supportsCompute);
}

TEST_F(ImageEffects, ComputeNeedsShaderLevelFifty)
{
    // A level of 45 lowers the compute flag only. The check still answers true, so lacking compute
    // does not make an effect unsupported.
    Device().shaderLevel = 45;
    ImageEffectBase* effect = NewBase();
    EXPECT_TRUE(effect->CheckSupport());
    EXPECT_FALSE(effect->supportsCompute);
}

TEST_F(ImageEffects, DepthCheckAddsTheDepthBit)
{
    // The bit is combined with what the camera already has: 1 stays 1, 2 becomes 3 and 0 becomes
    // 1. Overwriting would turn 2 into 1, and plain addition would turn 1 into 2.
    for (const auto& [before, after] : {std::pair{1, 1}, std::pair{2, 3}, std::pair{0, 1}})
    {
        // The reset comes first in each round, because the camera and its depth mode belong to the
        // device state it clears.
        RecordingDevice::Reset();
        Device().camera = RecordingDevice::NewCamera();
        Device().depthModes[Device().camera] = before;
        EXPECT_TRUE(NewBase()->CheckSupport(true));
        EXPECT_EQ(Device().depthModes[Device().camera], after) << before;
    }
    Device().camera = nullptr;
    EXPECT_THROW(NewBase()->CheckSupport(true), KestromException) << "no camera";
    Device().formats[2] = false;
    ImageEffectBase* halves = NewBase();
    // The device still has no camera here. Depth is not asked for, so the check fails on the half
    // textures instead of raising.
    EXPECT_FALSE(halves->CheckSupport(false, true));
    EXPECT_FALSE(Enabled(halves));
}

TEST_F(ImageEffects, MaterialCreationOfANullShader)
{
    ImageEffectBase* quiet = NewBase();
    // Both creation methods answer null for a null shader. The plain one leaves the effect on,
    // while the checked one switches it off.
    EXPECT_EQ(quiet->CreateMaterial(nullptr, nullptr), nullptr);
    EXPECT_TRUE(Enabled(quiet));
    // Asserted rather than expected, because the next line reads the first entry.
    ASSERT_EQ(Device().log.size(), 1u);
    EXPECT_EQ(Device().log[0], "3 Missing shader in effect (ImageEffectBase)");
    ImageEffectBase* checked = NewBase();
    EXPECT_EQ(checked->CreateCheckedMaterial(nullptr, nullptr), nullptr);
    EXPECT_FALSE(Enabled(checked));
    EXPECT_TRUE(checked->isSupported) << "switched off, isSupported kept";
}

TEST_F(ImageEffects, MaterialsAreMadeOnceForTheSameSupportedShader)
{
    ImageEffectBase* effect = NewBase();
    Shader* shader = RecordingDevice::NewShader("edge", true);
    Material* made = effect->CreateMaterial(shader, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Device().Count("HideFlags"), 1);
    EXPECT_EQ(Device().calls.back(), "HideFlags material1 52");
    // Passing the made material back with the same shader returns it, which lets an effect ask
    // every frame without piling up materials. The count of one below covers both methods.
    EXPECT_EQ(effect->CreateMaterial(shader, made), made);
    EXPECT_EQ(effect->CreateCheckedMaterial(shader, made), made);
    EXPECT_EQ(Device().materialsMade, 1);
    Shader* unsupported = RecordingDevice::NewShader("heavy", false);
    // An unsupported shader also gives null, but the plain method writes nothing, unlike its
    // answer to a null shader. The checked method logs a line and switches the effect off.
    EXPECT_EQ(effect->CreateMaterial(unsupported, nullptr), nullptr);
    EXPECT_TRUE(Device().log.empty()) << "quietly";
    EXPECT_EQ(effect->CreateCheckedMaterial(unsupported, nullptr), nullptr);
    EXPECT_FALSE(Enabled(effect));
    EXPECT_EQ(Device().log.back(),
              "3 The shader heavy on effect effect (ImageEffectBase) is not supported on this platform.");
}

TEST_F(ImageEffects, ShaderCheckLogsAndAnswersFalse)
{
    ImageEffectBase* effect = NewBase();
    // A supported shader gets false too and the effect stays on, so the answer does not tell
    // whether the shader can run.
    EXPECT_FALSE(effect->CheckShader(RecordingDevice::NewShader("edge", true)));
    EXPECT_TRUE(Enabled(effect));
    EXPECT_EQ(Device().log.back(), "3 The shader edge on effect effect (ImageEffectBase) was checked.");
    // A null shader raises here, where the material methods log it and answer null.
    EXPECT_THROW(effect->CheckShader(nullptr), KestromException);
    // The call goes through the object's own class, here the base itself. Nothing has switched the
    // effect off, so isSupported is still true.
    EXPECT_TRUE(effect->CheckResourcesVirtual()) << "the base warns and answers isSupported";
    EXPECT_EQ(Device().log.back(), "2 CheckResources () for effect (ImageEffectBase) should be overwritten.");
}

TEST_F(ImageEffects, BorderWithTwoPassesDrawsTwoBatchesOfFourQuads)
{
    // A side of 256 makes the strip width 1/256, which a float holds exactly and which prints as
    // 0.00390625.
    RenderTexture* destination = RecordingDevice::NewRenderTexture(256, 256);
    ImageEffectBase::DrawBorder(destination, RecordingDevice::NewMaterial(2));
    EXPECT_EQ(Device().Count("Begin 7"), 2);
    // Two passes of four quads with four corners each give 32 vertices, all between a single push
    // and pop.
    EXPECT_EQ(Device().Count("Vertex"), 32);
    EXPECT_EQ(Device().Count("PushMatrix"), 1);
    EXPECT_EQ(Device().Count("PopMatrix"), 1);
    // The left strip: (0, 0), (1/256, 0), (1/256, 1), (0, 1).
    const std::vector<std::string>& calls = Device().calls;
    // Each corner records its texture coordinate and then its vertex. After the Begin line,
    // offsets 1 and 2 are the first corner, 3 and 4 the second, 5 and 6 the third.
    const auto first = std::find(calls.begin(), calls.end(), "Begin 7");
    ASSERT_NE(first, calls.end());
    EXPECT_EQ(*(first + 1), "TexCoord 0 1");
    EXPECT_EQ(*(first + 2), "Vertex 0 0 0.1");
    EXPECT_EQ(*(first + 4), "Vertex 0.00390625 0 0.1");
    EXPECT_EQ(*(first + 5), "TexCoord 1 0");
    EXPECT_EQ(*(first + 6), "Vertex 0.00390625 1 0.1");
}

TEST_F(ImageEffects, AFailureAfterTheMatricesWerePushedPopsThem)
{
    // The three calls fail at different points after the push: a null material in the pass loop, a
    // null destination when its size is read, and a null camera at the start of the drawing. The
    // last call needs a real material, since a null one would raise before the push and leave the
    // counts at two.
    EXPECT_THROW(ImageEffectDrawing::DrawBorder(RecordingDevice::NewRenderTexture(8, 8), nullptr), KestromException);
    EXPECT_THROW(ImageEffectDrawing::DrawBorder(nullptr, RecordingDevice::NewMaterial(1)), KestromException);
    EXPECT_THROW(ImageEffectDrawing::DrawFarQuad(nullptr, nullptr, RecordingDevice::NewMaterial(1), nullptr, 10.0f),
                 KestromException);
    EXPECT_EQ(Device().Count("PushMatrix"), 3);
    EXPECT_EQ(Device().Count("PopMatrix"), 3);
}

TEST_F(ImageEffects, QuadsCoverWhatTheyAreGivenOncePerPass)
{
    // The corner (1, 1) occurs once in a full quad, so its count equals the number of passes.
    ImageEffectDrawing::DrawQuad(nullptr, RecordingDevice::NewRenderTexture(64, 64), RecordingDevice::NewMaterial(3), 0,
                                 1, 0, 1);
    EXPECT_EQ(Device().Count("Begin 7"), 3);
    EXPECT_EQ(Device().Count("Vertex 1 1 0.1"), 3);
    RecordingDevice::Reset();
    // A material without passes opens no batch, yet the matrices are still pushed and popped once.
    ImageEffectDrawing::DrawQuad(nullptr, RecordingDevice::NewRenderTexture(64, 64), RecordingDevice::NewMaterial(0), 0,
                                 1, 0, 1);
    EXPECT_EQ(Device().Count("Begin"), 0);
    EXPECT_EQ(Device().Count("PushMatrix"), 1);
    EXPECT_EQ(Device().Count("PopMatrix"), 1);
}

TEST_F(ImageEffects, FarQuadSpansTheViewAtTheDistance)
{
    ImageEffectDrawing::DrawFarQuad(nullptr, RecordingDevice::NewRenderTexture(64, 64), RecordingDevice::NewMaterial(1),
                                    RecordingDevice::NewCamera(), 10.0f);
    std::vector<std::string> vertices;
    for (const std::string& call : Device().calls)
        if (call.rfind("Vertex", 0) == 0)
            vertices.push_back(call);
    // The half height is 10 times the tangent of 30 degrees, 5.7735, and the half width is twice
    // that, so the recording camera has a 60 degree view and an aspect of 2. The order runs from
    // the lower left corner round to the upper left.
    EXPECT_EQ(vertices, (std::vector<std::string>{"Vertex -11.547 -5.7735 -10", "Vertex 11.547 -5.7735 -10",
                                                  "Vertex 11.547 5.7735 -10", "Vertex -11.547 5.7735 -10"}));
}

TEST_F(ImageEffects, NewAntialiasingHasItsDefaults)
{
    Antialiasing* effect = NewAntialiasing();
    EXPECT_EQ(effect->mode, 1);
    // Exact comparison holds because the fields are expected to carry the same float literals,
    // with no arithmetic in between.
    EXPECT_EQ(effect->mode1ValueA, 0.05f);
    EXPECT_EQ(effect->mode1ValueB, 0.2f);
    EXPECT_EQ(effect->mode1ValueC, 4.0f);
    EXPECT_EQ(effect->mode4ValueA, 0.2f);
    EXPECT_EQ(effect->mode4ValueB, 18.0f);
    EXPECT_FALSE(effect->mode4PassFlag);
    EXPECT_FALSE(effect->mode6PassFlag);
    EXPECT_TRUE(effect->isSupported);
    EXPECT_TRUE(effect->supportsHalfTextures);
}

TEST_F(ImageEffects, ModesDrawThroughTheirMaterials)
{
    struct Case
    {
        int32_t mode;
        bool passFlag;
        std::vector<std::string> drawn;
    };
    // The last figure of a material blit is its pass. Materials are numbered in the order they are
    // made, not by mode, so mode 1 draws with material4. Mode 7 has no material of its own and
    // copies. Mode 6 goes through a temporary, with pass 0 into it and pass 2 out of it.
    const Case cases[] = {
        {1, false, {"BlitMaterial texture8x8 texture8x8 material4 -1"}},
        {7, false, {"Blit texture8x8 texture8x8"}},
        {2, false, {"Aniso texture8x8 4", "BlitMaterial texture8x8 texture8x8 material1 -1", "Aniso texture8x8 0"}},
        {6,
         true,
         {"Aniso texture8x8 0", "BlitMaterial texture8x8 temporary material7 0",
          "BlitMaterial temporary texture8x8 material7 2", "ReleaseTemporary"}},
        {4, true, {"Aniso texture8x8 0", "BlitMaterial texture8x8 texture8x8 material5 1"}},
    };
    for (const Case& c : cases)
    {
        RecordingDevice::Reset();
        Antialiasing* effect = ReadyAntialiasing();
        effect->mode = c.mode;
        // One field feeds both flags, since no case needs them to differ.
        effect->mode4PassFlag = c.passFlag;
        effect->mode6PassFlag = c.passFlag;
        RenderTexture* image = RecordingDevice::NewRenderTexture(8, 8);
        // Drops the calls made during set-up, so the comparison sees only what RenderImage did.
        // The image is both source and destination, which is why both print the same name.
        Device().calls.clear();
        effect->RenderImage(image, image);
        EXPECT_EQ(Drawn(), c.drawn) << "mode " << c.mode;
        // Each temporary taken during the frame must have been given back by its end.
        EXPECT_EQ(Device().temporariesHeld, 0) << "mode " << c.mode;
        EXPECT_TRUE(Device().log.empty()) << "mode " << c.mode << ": " << Device().log.size();
    }
}

TEST_F(ImageEffects, WithoutTheCopyShaderNothingIsEverDrawnThroughAMaterial)
{
    for (bool missing : {false, true})
    {
        RecordingDevice::Reset();
        Antialiasing* effect = ReadyAntialiasing();
        // The copy shader is first present but unsupported, then null. Both end with the effect
        // off, but only the null one adds a missing-shader line.
        effect->mode5Shader = missing ? nullptr : RecordingDevice::NewShader("copy", false);
        RenderTexture* image = RecordingDevice::NewRenderTexture(8, 8);
        // The frames are driven directly, so they go on after the first one has switched the
        // effect off, and each must still copy the image.
        for (int32_t frame = 0; frame < 3; ++frame)
            effect->RenderImage(image, image);
        EXPECT_EQ(CountPrefix(Drawn(), "BlitMaterial"), 0);
        EXPECT_EQ(CountPrefix(Drawn(), "Blit "), 3) << "each frame copied unchanged";
        EXPECT_FALSE(Enabled(effect));
        EXPECT_FALSE(effect->isSupported);
        // One disabled warning, and (for a missing shader) one missing-shader line, not one a frame.
        EXPECT_EQ(Device().log.size(), missing ? 2u : 1u) << missing;
    }
}

TEST_F(ImageEffects, AMissingShaderOfAModeIsReportedOnceAndCopies)
{
    Antialiasing* effect = ReadyAntialiasing();
    // Mode 1 is the default, so this is the shader the effect needs for its drawing.
    effect->mode1Shader = nullptr;
    RenderTexture* image = RecordingDevice::NewRenderTexture(8, 8);
    for (int32_t frame = 0; frame < 4; ++frame)
        effect->RenderImage(image, image);
    // The whole log is compared: four frames give one line and no disabled warning, unlike the
    // loss of the copy shader.
    EXPECT_EQ(Device().log, std::vector<std::string>{"3 Missing shader in effect (Antialiasing)"});
    EXPECT_EQ(CountPrefix(Drawn(), "Blit "), 4);
}
