// Screenshots: the request's path and super size, the read-back at screen size and super-sized
// (tiles interleaved by their sub-pixel offsets), the PNG the writer stores, and the names and
// links that would lead out of the persistent data folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "Modules/ScreenCapture/ScreenCapture.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/formats/ImageView.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Player/FileSystem/DataFolders/DataFolderProvider.h"
#include "Runtime/Player/PlayerLoop/PlayerFrameServices.h"

namespace
{
// Each read-back fills the image with the number of the read (1, 2, ...) in red and the column in
// green, or refuses from the read given.
class ReadbackDevice : public GfxDeviceNull
{
public:
    // The origin arguments are ignored, so each tile of a super-sized capture gets the same
    // columns and rows and differs only in red, the number of the read.
    bool ReadbackImage(int, int, int width, int height, ImageReference& image) override
    {
        // Counting comes before the refusal, so a refused read is counted too. With failFrom 2 the
        // first read succeeds, the second is refused and reads stands at 2.
        ++reads;
        if (failFrom != 0 && reads >= failFrom)
            return false;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // Rows are stepped by rowBytes, not by 4 * width, because an image may keep
                // padding at the end of a row.
                uint8_t* pixel = image.data + y * image.rowBytes + 4 * x;
                // The casts keep the low byte: on the 2048-wide screen of the oversize test,
                // column 300 is stored as 44.
                pixel[0] = uint8_t(reads);
                pixel[1] = uint8_t(x);
                pixel[2] = uint8_t(y);
                pixel[3] = 255;
            }
        return true;
    }
    // The loop step picks its behaviour by the renderer kind, so the last test switches the kind
    // on this one device.
    void SetRendererKind(int kind) { m_Renderer = kind; }
    int reads = 0;
    // Zero never refuses; a value n refuses read n and those after it, counted from 1.
    int failFrom = 0;
};

// Both folders answer with the same directory, so whichever one is asked for, the result lands in
// the test's own folder.
class FolderProvider : public DataFolderProvider
{
public:
    core::string GetDocumentsFolder() override { return documents; }
    core::string GetCachesFolder() override { return documents; }
    core::string documents;
};

// ScreenSize is a free function with no fixture to read from, so the sizes live at file scope.
// SetUp puts 100 x 50 back, or a test that changes them would pass its size on to the next.
int s_ScreenWidth = 100, s_ScreenHeight = 50;

bool ScreenSize(int32_t& width, int32_t& height)
{
    width = s_ScreenWidth;
    height = s_ScreenHeight;
    return true;
}

// A missing file gives an empty vector, because iterators over a stream that failed to open are
// already at the end. The tests read that emptiness as "nothing was written".
std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// PNG stores its integers with the high byte first: 0, 0, 0, 200 gives 200. Nothing is
// bounds-checked here, so callers assert the size first. Each byte is widened before its shift,
// since a byte of 128 or more shifted by 24 would not fit a signed int.
uint32_t BigEndian(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

class ScreenCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/screencapture-XXXXXX";
        m_Folder = mkdtemp(pattern);
        m_Provider.documents = core::string(m_Folder.c_str());
        m_PreviousProvider = SetDataFolderProvider(&m_Provider);
        SetGfxDevice(&m_Device);
        // The whole table is copied before one entry is replaced, so TearDown can restore it with
        // a single assignment.
        m_PreviousFrame = GetPlayerFrameServices();
        GetPlayerFrameServices().getScreenSize = &ScreenSize;
        s_ScreenWidth = 100;
        s_ScreenHeight = 50;
        // The module comes last: folder, device and screen size are in place before a capture can
        // ask for them.
        CreateScreenCaptureModule();
    }
    void TearDown() override
    {
        // Teardown runs the other way round. The module goes while its device and folder still
        // exist, and the directory is removed at the very end.
        DestroyScreenCaptureModule();
        GetPlayerFrameServices() = m_PreviousFrame;
        SetGfxDevice(nullptr);
        SetDataFolderProvider(m_PreviousProvider);
        std::system(("rm -rf " + m_Folder).c_str());
    }
    std::string At(const char* name) const { return m_Folder + "/" + name; }

    std::string m_Folder;
    FolderProvider m_Provider;
    DataFolderProvider* m_PreviousProvider = nullptr;
    PlayerFrameServices m_PreviousFrame;
    ReadbackDevice m_Device;
};
} // namespace

TEST_F(ScreenCaptureTest, RequestsJoinTheFolderAndClampTheSuperSize)
{
    // Negative sizes become 0 and sizes above 16 become 16, while 0 and 1 are stored as asked
    // although both capture at screen size.
    const struct
    {
        int32_t asked, stored;
    } cases[] = {{-3, 0}, {0, 0}, {1, 1}, {2, 2}, {16, 16}, {17, 16}};
    for (const auto& c : cases)
    {
        // No capture runs between these requests; each one replaces the request before it, so the
        // checks after the loop see the last.
        RequestScreenshot("shot.png", c.asked);
        EXPECT_EQ(GetPendingScreenshotSuperSize(), c.stored) << c.asked;
    }
    EXPECT_EQ(std::string(GetPendingScreenshotPath().c_str()), At("shot.png"));
    ASSERT_NE(GetICaptureScreenshot(), nullptr);
    EXPECT_TRUE(GetICaptureScreenshot()->IsCapturePending());
}

TEST_F(ScreenCaptureTest, ScreenSizeCaptureWritesAnRGBPNG)
{
    // All three values mean a plain capture: 0 and 1 need no tiles, and -2 is clamped to 0.
    for (int32_t superSize : {0, 1, -2})
    {
        SCOPED_TRACE(superSize);
        // The file of the previous round is removed, or a round that wrote nothing would pass on
        // the old picture.
        std::remove(At("screen.png").c_str());
        RequestScreenshot("screen.png", superSize);
        GetICaptureScreenshot()->CaptureNow();
        EXPECT_FALSE(GetICaptureScreenshot()->IsCapturePending());
        // The request is cleared by the capture itself, but the file comes from the writer, so it
        // may be read only after this wait.
        WaitForScreenshotWriter();
        const std::vector<uint8_t> png = ReadFile(At("screen.png"));
        // The header fields start after 16 bytes of signature, chunk length and chunk type: width
        // at 16, height at 20, bit depth at 24 and colour type at 25. More than 26 bytes covers
        // every index used below.
        ASSERT_GT(png.size(), 26u);
        EXPECT_EQ(BigEndian(png, 16), 100u);
        EXPECT_EQ(BigEndian(png, 20), 50u);
        EXPECT_EQ(png[24], 8) << "8 bits per channel";
        EXPECT_EQ(png[25], 2) << "RGB, no alpha";
    }
}

// Each capture after the first reads into the buffer the writer handed back.
TEST_F(ScreenCaptureTest, CapturesOfChangingSizesWriteEachAtItsOwnSize)
{
    // The sizes shrink, grow, go through a super-sized shot and grow again, so a returned buffer
    // is sometimes too large and sometimes too small. At 4 bytes a pixel the images take 20000,
    // 4800, 28800, 7200 and 28800 bytes.
    const struct
    {
        int width, height, superSize;
    } shots[] = {{100, 50, 0}, {40, 30, 0}, {120, 60, 0}, {20, 10, 3}, {120, 60, 0}};
    for (const auto& shot : shots)
    {
        SCOPED_TRACE(shot.width);
        s_ScreenWidth = shot.width;
        s_ScreenHeight = shot.height;
        std::remove(At("sized.png").c_str());
        RequestScreenshot("sized.png", shot.superSize);
        CaptureScreenshotFromScreen();
        WaitForScreenshotWriter();
        const std::vector<uint8_t> png = ReadFile(At("sized.png"));
        // Super sizes 0 and 1 leave the size alone; the 20 x 10 shot at 3 must come out as 60 x
        // 30.
        const uint32_t scale = shot.superSize >= 2 ? uint32_t(shot.superSize) : 1u;
        ASSERT_GT(png.size(), 26u);
        EXPECT_EQ(BigEndian(png, 16), uint32_t(shot.width) * scale);
        EXPECT_EQ(BigEndian(png, 20), uint32_t(shot.height) * scale);
    }
}

// There is one pending request and no queue: the second name replaces the first, and one capture
// serves it.
TEST_F(ScreenCaptureTest, TwoRequestsInOneFrameWriteTheSecond)
{
    RequestScreenshot("first.png", 0);
    RequestScreenshot("second.png", 0);
    CaptureScreenshotFromScreen();
    WaitForScreenshotWriter();
    EXPECT_TRUE(ReadFile(At("first.png")).empty());
    EXPECT_FALSE(ReadFile(At("second.png")).empty());
    // Nothing pending: a capture does nothing.
    const int reads = m_Device.reads;
    CaptureScreenshotFromScreen();
    EXPECT_EQ(m_Device.reads, reads);
}

TEST_F(ScreenCaptureTest, SuperSizeInterleavesTheTilesByTheirOffsets)
{
    // Super size 2 on 100 x 50: four renders, row offset outer, column offset inner.
    RequestScreenshot("big.png", 2);
    CaptureScreenshotFromScreen();
    WaitForScreenshotWriter();
    EXPECT_EQ(m_Device.reads, 4);
    const std::vector<uint8_t> png = ReadFile(At("big.png"));
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(BigEndian(png, 16), 200u);
    EXPECT_EQ(BigEndian(png, 20), 100u);

    // Pass k (row offset k / 2, column offset k % 2) fills its tile with k: pixel (1, 0) of the result
    // comes from the pass with column offset 1 and row offset 0.
    OwnedImage result(200, 100, kTexFormatRGBA32);
    // The result is the tile size times the super size in both directions, so the four tiles fill
    // it without gaps.
    OwnedImage tile(100, 50, kTexFormatRGBA32);
    for (int pass = 0; pass < 4; ++pass)
    {
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 100; ++x)
                reinterpret_cast<uint32_t*>(tile.GetRow(y))[x] = uint32_t(pass);
        // Tile pixel (x, y) lands at (2x + column offset, 2y + row offset). Pass 3 has offsets 1
        // and 1, so its last pixel (99, 49) lands at (199, 99); the same pixel of pass 0 lands at
        // (198, 98).
        InterleaveScreenshotTile(tile, 2, pass % 2, pass / 2, result);
    }
    const auto at = [&](int x, int y) { return reinterpret_cast<const uint32_t*>(result.GetRow(y))[x]; };
    EXPECT_EQ(at(0, 0), 0u);
    EXPECT_EQ(at(1, 0), 1u);
    EXPECT_EQ(at(0, 1), 2u);
    EXPECT_EQ(at(1, 1), 3u);
    EXPECT_EQ(at(199, 99), 3u);
    EXPECT_EQ(at(198, 98), 0u);
}

TEST_F(ScreenCaptureTest, FailedReadBackWritesNothing)
{
    GfxLogCapture log;
    for (int32_t superSize : {0, 3})
    {
        SCOPED_TRACE(superSize);
        // The device outlives both rounds and failFrom is compared with the running count, so the
        // count starts again each time.
        m_Device.reads = 0;
        m_Device.failFrom = superSize == 0 ? 1 : 2; // the second tile fails
        RequestScreenshot("failed.png", superSize);
        CaptureScreenshotFromScreen();
        WaitForScreenshotWriter();
        EXPECT_TRUE(ReadFile(At("failed.png")).empty());
        // A failed capture still uses up its request; it is not tried again on the next frame.
        EXPECT_FALSE(GetICaptureScreenshot()->IsCapturePending());
        EXPECT_TRUE(log.Contains("Failed to capture screen shot"));
        // Super size 3 would take nine reads, but the refusal of the second ends the capture at 2.
        EXPECT_EQ(m_Device.reads, superSize == 0 ? 1 : 2) << "no tile is read after a failed one";
    }
}

TEST_F(ScreenCaptureTest, AnOversizedSuperSizeIsLoweredToFit)
{
    GfxLogCapture log;
    // 2048 x 2048 x 4 bytes is 16 MiB: 4 x 4 tiles (256 MiB) fit, 5 x 5 do not. The last tile's
    // read fails, so nothing is encoded: the count of reads shows the super size used.
    s_ScreenWidth = 2048;
    s_ScreenHeight = 2048;
    m_Device.failFrom = 16;
    RequestScreenshot("huge.png", 16);
    CaptureScreenshotFromScreen();
    WaitForScreenshotWriter();
    EXPECT_EQ(m_Device.reads, 16);
    // The message names the size asked for and the size used, which pins the result at 4.
    EXPECT_TRUE(log.Contains("Screen shot super size 16 lowered to 4"));
}

TEST_F(ScreenCaptureTest, NamesThatLeaveTheFolderAreRefused)
{
    ASSERT_EQ(mkdir(At("sub").c_str(), 0700), 0);
    // One link stands for a folder and one for the file itself, so an escape is tried both in the
    // middle of a path and at its last part.
    ASSERT_EQ(symlink("/tmp", At("escape").c_str()), 0);
    ASSERT_EQ(symlink("/tmp/outside.png", At("linked.png").c_str()), 0);
    const struct
    {
        // The name is a std::string so that it can carry a zero byte. The length 9 in the last
        // case counts "shot", the zero and ".png", and the check below passes data and size to
        // keep it whole.
        std::string name;
        bool inside;
    } cases[] = {
        {"shot.png", true},
        {"sub/shot.png", true},
        {"/shot.png", true}, // joined with one slash: still inside
        {"", false},
        {"../shot.png", false},
        {"sub/../../shot.png", false},
        {"..", false},
        {"escape/shot.png", false},
        {"linked.png", false},
        {"missing/shot.png", false},
        {std::string("shot\0.png", 9), false},
    };
    const core::string folder(m_Folder.c_str());
    for (const auto& c : cases)
        EXPECT_EQ(IsScreenshotPathInside(folder, core::string(c.name.data(), c.name.size())), c.inside) << c.name;
    EXPECT_FALSE(IsScreenshotPathInside(core::string(), "shot.png")) << "no folder";

    GfxLogCapture log;
    // The request itself is taken; the refusal shows when the picture is to be stored, as a logged
    // failure and no file.
    RequestScreenshot("../outside.png", 0);
    CaptureScreenshotFromScreen();
    WaitForScreenshotWriter();
    EXPECT_TRUE(log.Contains("Failed to store screen shot ("));
    EXPECT_TRUE(ReadFile(m_Folder + "/../outside.png").empty());
}

TEST_F(ScreenCaptureTest, TheLoopStepCapturesOnMetalAndOnADeviceThatPresentsNothing)
{
    // OpenGL ES captures in its present: the loop's step leaves the request pending.
    m_Device.SetRendererKind(kGfxRendererOpenGLES3x);
    RequestScreenshot("loop.png", 0);
    PlayerLoopScreenCapture();
    EXPECT_TRUE(GetICaptureScreenshot()->IsCapturePending());
    // The request left over from the OpenGL ES step is the one Metal now takes, so loop.png is
    // written without a second request.
    m_Device.SetRendererKind(kGfxRendererMetal);
    PlayerLoopScreenCapture();
    EXPECT_FALSE(GetICaptureScreenshot()->IsCapturePending());
    WaitForScreenshotWriter();
    EXPECT_FALSE(ReadFile(At("loop.png")).empty());
    // Without a renderer no present ever comes: the step takes the request (here the read works).
    m_Device.SetRendererKind(kGfxRendererNone);
    RequestScreenshot("none.png", 0);
    PlayerLoopScreenCapture();
    EXPECT_FALSE(GetICaptureScreenshot()->IsCapturePending());
    WaitForScreenshotWriter();
    EXPECT_FALSE(ReadFile(At("none.png")).empty());
}
