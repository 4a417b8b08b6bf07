// The player on copies of the demo bundle whose first scene has damaged links between its objects
// (each a few bytes of the demo's own "level0" changed): every run names the file in an error and
// ends normally, never with a crash or a sanitizer report, in the awake, the activation, the frames
// or the teardown. A damage names the object by its path ID and the bytes by their place in its
// data, which the scene's own object table locates, so the recipes hold as the scene grows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "Classes/TestSupport/PlayerProcess.h"
#include "Classes/Tests/BundleFolderTest.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESBackend.h"
#include "Runtime/Serialize/Persistence/SerializedFile.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"

namespace
{
struct DamagedScene
{
    const char* name;
    int64_t pathID;
    // From the start of the object's data; with pathID 0, from the start of the file.
    size_t offset;
    std::vector<uint8_t> bytes;
    // What the error says about the object whose links were cut.
    const char* expected;
};

std::ostream& operator<<(std::ostream& out, const DamagedScene& c)
{
    return out << c.name;
}

// Every object of a serialized file with where its data starts, from the file's own object table
// (empty when the file cannot be opened).
std::vector<FileObjectRecord> ReadObjectTable(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    const uint8_t* first = reinterpret_cast<const uint8_t*>(text.data());
    bytes.assign(first, first + text.size());
    MemoryCacheReader source(bytes);
    SerializedFile* file = EngineNew<SerializedFile>(kMemSerialization, kMemSerialization);
    std::vector<FileObjectRecord> objects;
    if (file->InitializeReadFromSource(&source, core::string("level0"), 0) == kSerializedFileOpened)
        objects.assign(file->GetObjects().begin(), file->GetObjects().end());
    file->Release();
    return objects;
}

// Copies the bundle and writes the bytes over the copy's first scene; empty when that failed.
std::string WriteDamagedCopy(const std::string& bundle, const DamagedScene& damage)
{
    const std::string copy = bundle + "-" + damage.name;
    if (system(("rm -rf '" + copy + "' && cp -r '" + bundle + "' '" + copy + "'").c_str()) != 0)
        return std::string();
    const std::string scene = copy + "/Data/level0";
    size_t at = damage.offset;
    if (damage.pathID != 0)
    {
        const std::vector<FileObjectRecord> objects = ReadObjectTable(scene);
        const auto object = std::find_if(objects.begin(), objects.end(),
                                         [&](const FileObjectRecord& o) { return o.pathID == damage.pathID; });
        if (object == objects.end() || damage.offset + damage.bytes.size() > object->byteSize)
            return std::string();
        at += object->byteStart;
    }
    std::fstream level(scene, std::ios::in | std::ios::out | std::ios::binary);
    level.seekp(std::streamoff(at));
    level.write(reinterpret_cast<const char*>(damage.bytes.data()), std::streamsize(damage.bytes.size()));
    return level ? copy : std::string();
}

class DamagedSceneBundle : public BundleFolderTest
{
protected:
    static void SetUpTestSuite() { MakeBundle("orvix-damaged-scene", ""); }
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
    const DamagedScene damage{"MeshTopology", 214, 20, {0xFF, 0xFF, 0xFF, 0xFF}, ""};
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
    // Objects of the demo's "level0" by path ID.
    ::testing::Values(
        // The header's data offset moved back: every object is read from the wrong place, and the
        // components found then belong to no game object.
        DamagedScene{"DataOffset", 0, 12, {0x00, 0x00, 0x00, 0x14}, "belongs to no game object"},
        // A game object's transform entry names nothing: its collider would find no transform.
        DamagedScene{"ColliderWithoutTransform", 110, 8, {0xFF, 0xFF, 0xFF, 0xFF}, "Transform 'Rope Link 2'"},
        // A component list entry names another object: the collider's game object is not its own.
        DamagedScene{"ComponentOfAnotherObject", 101, 4, {0x21}, "belongs to no game object"},
        // The sprite renderer's sprite names a game object.
        DamagedScene{"SpriteIsNoSprite", 272, 124, {0x32}, "refers to a GameObject where a Sprite belongs"},
        // A renderer whose game object does not list it: teardown would reach the freed game object.
        DamagedScene{"RendererOutsideItsObject",
                     60,
                     24,
                     {0xFF, 0xFF, 0xFF, 0xFF},
                     "MeshRenderer 'Level Label' (object 63) names a game object that does not hold it"},
        // Likewise a body, whose destruction follows its transform.
        DamagedScene{"BodyOutsideItsObject",
                     100,
                     44,
                     {0x02},
                     "Rigidbody2D 'Rope Link 1' (object 104) names a game object that does not hold it"},
        // One component in two game objects' lists: it would be destroyed twice.
        DamagedScene{"ComponentListedTwice", 7600, 20, {0x17, 0x00, 0x00, 0x00}, "Canvas 'Canvas'"}),
    [](const ::testing::TestParamInfo<DamagedScene>& info) { return info.param.name; });
} // namespace
