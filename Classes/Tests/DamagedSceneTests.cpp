// The player on copies of the demo bundle whose first scene has damaged links between its objects
// (each a few bytes of the demo's own "level0" changed): every run names the file in an error and
// ends normally, never with a crash or a sanitizer report, in the awake, the activation, the frames
// or the teardown. The offsets are those of the demo's scene as its writer makes it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "Classes/TestSupport/DemoBundleFolder.h"
#include "Classes/TestSupport/PlayerProcess.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESBackend.h"

namespace
{
struct DamagedScene
{
    const char* name;
    size_t offset;
    std::vector<uint8_t> bytes;
    // What the error says about the object whose links were cut.
    const char* expected;
};

std::ostream& operator<<(std::ostream& out, const DamagedScene& c)
{
    return out << c.name;
}

// Copies the bundle and writes the bytes over the copy's first scene; empty when that failed.
std::string WriteDamagedCopy(const std::string& bundle, const DamagedScene& damage)
{
    const std::string copy = bundle + "-" + damage.name;
    if (system(("rm -rf '" + copy + "' && cp -r '" + bundle + "' '" + copy + "'").c_str()) != 0)
        return std::string();
    std::fstream level(copy + "/Data/level0", std::ios::in | std::ios::out | std::ios::binary);
    level.seekp(std::streamoff(damage.offset));
    level.write(reinterpret_cast<const char*>(damage.bytes.data()), std::streamsize(damage.bytes.size()));
    return level ? copy : std::string();
}

class DamagedSceneBundle : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = WriteDemoBundleFolder("orvix-damaged-scene");
        ASSERT_FALSE(s_Bundle.empty());
    }
    static void TearDownTestSuite() { EXPECT_TRUE(RemoveDemoBundleFolder(s_Bundle)); }

    static inline std::string s_Bundle;
};

class DamagedSceneTest : public DamagedSceneBundle, public ::testing::WithParamInterface<DamagedScene>
{
};

TEST_P(DamagedSceneTest, NamesTheFileAndRunsToTheEnd)
{
    const DamagedScene& damage = GetParam();
    const std::string copy = WriteDamagedCopy(s_Bundle, damage);
    ASSERT_FALSE(copy.empty());
    // The splash holds the first scene back for about 60 frames; the teardown follows the last.
    const PlayerProcess run = RunPlayerProcess(copy, {"-headless", "-force-gfx-null", "-frames", "100"});
    EXPECT_TRUE(RemoveDemoBundleFolder(copy));
    EXPECT_EQ(run.status, 0) << run.text;
    EXPECT_NE(run.text.find("The file 'level0' is damaged: "), std::string::npos) << run.text;
    EXPECT_NE(run.text.find(damage.expected), std::string::npos) << run.text;
    EXPECT_EQ(run.text.find("runtime error"), std::string::npos) << run.text;
    EXPECT_EQ(run.text.find("Sanitizer"), std::string::npos) << run.text;
}

// A mesh's stored topology out of range is refused where the mesh is read, so the draws never see
// it; only a real device draws it, so the run is on OpenGL ES.
TEST_F(DamagedSceneBundle, AMeshTopologyOutOfRangeEmptiesTheMeshBeforeItIsDrawn)
{
    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context can be made here";
    const DamagedScene damage{"MeshTopology", 57140, {0xFF, 0xFF, 0xFF, 0xFF}, ""};
    const std::string copy = WriteDamagedCopy(s_Bundle, damage);
    ASSERT_FALSE(copy.empty());
    const PlayerProcess run = RunPlayerProcess(copy, {"-headless", "-frames", "100"});
    EXPECT_TRUE(RemoveDemoBundleFolder(copy));
    EXPECT_EQ(run.status, 0) << run.text;
    EXPECT_NE(run.text.find("data is damaged: a sub-mesh has an unknown topology"), std::string::npos) << run.text;
    EXPECT_NE(run.text.find("of the file 'level0')"), std::string::npos) << run.text;
    EXPECT_EQ(run.text.find("runtime error"), std::string::npos) << run.text;
    EXPECT_EQ(run.text.find("Sanitizer"), std::string::npos) << run.text;
}

// The built-in resources cut short: the resources are missing, and the file is named with why.
TEST_F(DamagedSceneBundle, ADamagedBuiltinResourceFileIsNamedOnce)
{
    const std::string copy = s_Bundle + "-builtin";
    const std::string file = copy + "/Data/orvix default resources";
    ASSERT_EQ(system(("rm -rf '" + copy + "' && cp -r '" + s_Bundle + "' '" + copy + "' && head -c 5000 '" + s_Bundle +
                      "/Data/orvix default resources' > '" + file + "'")
                         .c_str()),
              0);
    const PlayerProcess run = RunPlayerProcess(copy, {"-headless", "-force-gfx-null", "-frames", "100"});
    EXPECT_TRUE(RemoveDemoBundleFolder(copy));
    EXPECT_EQ(run.status, 0) << run.text;
    const std::string line = "The resource file '" + file + "' cannot be read: ";
    const size_t found = run.text.find(line);
    EXPECT_NE(found, std::string::npos) << run.text;
    EXPECT_EQ(run.text.find(line, found + 1), std::string::npos) << run.text;
    EXPECT_EQ(run.text.find("Sanitizer"), std::string::npos) << run.text;
}

INSTANTIATE_TEST_SUITE_P(
    Recipes, DamagedSceneTest,
    // Byte positions in the demo's "level0"; those past the rope's line renderer lie 8 bytes further on
    // since the line gained its point at the pentagon, and all past the header 224 further since the
    // camera gained its audio listener; since the ground and the square gained their audio sources,
    // all 2360 further (the sources' type), those past the square 232 more, those past the ground 480 more.
    ::testing::Values(
        // The header's data offset moved back: every object is read from the wrong place, and the
        // components found then belong to no game object.
        DamagedScene{"DataOffset", 12, {0x00, 0x00, 0x00, 0x14}, "belongs to no game object"},
        // A game object's transform entry names nothing: its collider would find no transform.
        DamagedScene{"ColliderWithoutTransform", 53952, {0xFF, 0xFF, 0xFF, 0xFF}, "Transform 'Rope Link 2'"},
        // A component list entry names another object: the collider's game object is not its own.
        DamagedScene{"ComponentOfAnotherObject", 53524, {0x21}, "belongs to no game object"},
        // The sprite renderer's sprite names a game object.
        DamagedScene{"SpriteIsNoSprite", 62252, {0x32}, "refers to a GameObject where a Sprite belongs"},
        // A renderer whose game object does not list it: teardown would reach the freed game object.
        DamagedScene{"RendererOutsideItsObject",
                     52800,
                     {0xFF, 0xFF, 0xFF, 0xFF},
                     "MeshRenderer 'Level Label' (object 63) names a game object that does not hold it"},
        // Likewise a body, whose destruction follows its transform.
        DamagedScene{"BodyOutsideItsObject",
                     53460,
                     {0x02},
                     "Rigidbody2D 'Rope Link 1' (object 104) names a game object that does not hold it"},
        // One component in two game objects' lists: it would be destroyed twice.
        DamagedScene{"ComponentListedTwice", 64388, {0x17, 0x00, 0x00, 0x00}, "Canvas 'Canvas'"}),
    [](const ::testing::TestParamInfo<DamagedScene>& info) { return info.param.name; });
} // namespace
