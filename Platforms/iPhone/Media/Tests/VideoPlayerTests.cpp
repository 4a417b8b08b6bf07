// The shell's movie player: loading, readiness, texture playback timed by the player's clock, seeks,
// route changes and the aspect check the full-screen forms use.
#include <gtest/gtest.h>

#include "Platforms/iPhone/Media/MediaMainQueue.h"
#include "Platforms/iPhone/Media/MediaPixelBuffer.h"
#include "Platforms/iPhone/Media/Tests/MediaTestHttpServer.h"
#include "Platforms/iPhone/Media/VideoPlayer.h"
#include "Platforms/iPhone/TestSupport/ShellTestSupport.h"
#include "Tools/ClipAuthor/ClipAuthoring.h"

namespace
{
// Counts the player's callbacks. An error reported with a null pointer is counted apart in
// textErrors, which is how the refused HTTP texture playback arrives.
struct RecordingVideoDelegate : VideoPlayerDelegate
{
    int ready = 0, finished = 0, errors = 0, textErrors = 0;
    void OnPlayerReady() override { ++ready; }
    void OnPlayerDidFinishPlayingVideo() override { ++finished; }
    void OnPlayerError(const VideoPlayerError* error) override { ++(error != nullptr ? errors : textErrors); }
};

// Runs a player on an authored clip with a clock moved by hand: time passes for the player only
// when a test adds to now.
class VideoPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetMediaMainThreadToCurrent();
        // Route changes are reported through a static call, not to one player, so a change left
        // over from one test could reach the player of the next.
        VideoPlayer::ResetAudioRouteChangesForTests();
        player.SetDelegate(&delegate);
        player.SetClock([this] { return now; });
        ClipDescription clip;
        clip.videoCodec = ClipDescription::kVideoQtrle;
        clip.width = 32;
        clip.height = 16;
        // At ten frames a second frame n is due at n / 10 s, so the fifty frames start at 0 to 4.9
        // s.
        clip.frameRateNumerator = 10;
        clip.frameCount = 50; // five seconds
        path = folder.Path() + "/movie.mov";
        ASSERT_TRUE(AuthorClip(path, clip));
    }
    void TearDown() override { DrainMediaMainQueue(); }
    void Load(const std::string& url)
    {
        ASSERT_TRUE(player.LoadVideo(url));
        // The load must be over before the queue is drained, or the drain could run before
        // readiness or an error has been queued.
        player.WaitForKeyLoading();
        DrainMediaMainQueue();
    }

    ScopedTempFolder folder;
    std::string path;
    RecordingVideoDelegate delegate;
    // Declared after the delegate and the folder, so it is destroyed before them and its delegate
    // pointer stays valid for its whole life.
    VideoPlayer player;
    // The start is not zero, so a movie position has to come from the difference of two clock
    // readings, not from the reading itself.
    double now = 50.0;
};

// Scaled to the screen's height, 1920x1080 is 1333.3 wide on 1334x750, within a pixel of the
// screen. 1280x720 on 1136x640 comes to 1137.8, almost two pixels too wide, so it does not fill.
TEST(VideoPlayerAspect, FillIsChosenOnlyWhenTheAspectsMatchToAPixel)
{
    struct Case
    {
        double w, h, W, H;
        bool fill;
    } cases[] = {
        {1920, 1080, 1334, 750, true},
        {1920, 1080, 2208, 1242, true},
        {1440, 1080, 1334, 750, false},
        {1280, 720, 1136, 640, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fill, VideoPlayer::CheckScalingModeAspectFill(VideoSize{c.w, c.h}, VideoSize{c.W, c.H}))
            << c.w << "x" << c.h << " on " << c.W << "x" << c.H;
    EXPECT_TRUE(VideoPlayer::CanPlayToTexture("file:///movie.mov"));
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture("http://host/movie.mov"));
}

TEST_F(VideoPlayerTest, TexturePlaybackShowsTheNewestFrameWhoseTimeHasCome)
{
    Load("file://" + path);
    ASSERT_TRUE(player.ReadyToPlay());
    EXPECT_EQ(1, delegate.ready);
    EXPECT_EQ(32.0, player.GetVideoSize().width);
    EXPECT_FLOAT_EQ(5.0f, player.DurationSeconds());
    ASSERT_TRUE(player.PlayToTexture());
    EXPECT_TRUE(player.IsPlaying());

    // Decoding runs ahead to the first sample after the player's time and shows it: at 0.35 s that
    // is frame 4 (0.4 s).
    now += 0.35;
    intptr_t texture = player.CurFrameTexture();
    ASSERT_NE(0, texture);
    // The texture handle is the address of a pixel buffer here, which lets the test read the
    // frame's time and pixels directly.
    const MediaPixelBuffer* frame = reinterpret_cast<const MediaPixelBuffer*>(texture);
    EXPECT_DOUBLE_EQ(0.4, frame->presentationSeconds);
    uint8_t colour[4];
    ClipFrameColour(4, colour);
    EXPECT_EQ(colour[1], frame->pixels[1]);
    // Within the same player time: the same texture, nothing decoded.
    EXPECT_EQ(texture, player.CurFrameTexture());

    // seekTo: works in whole seconds: 2.6 s goes to 3 s.
    player.SeekTo(2.6f);
    EXPECT_DOUBLE_EQ(3.0, player.GetCurrentSeconds());
    player.Pause();
    EXPECT_FALSE(player.IsPlaying());
    player.Resume();
    EXPECT_TRUE(player.IsPlaying());
}

TEST_F(VideoPlayerTest, ARouteChangeRestartsAPausedTexturePlayerOnce)
{
    Load("file://" + path);
    ASSERT_TRUE(player.PlayToTexture());
    player.Pause();
    VideoPlayer::AudioRouteChanged();
    now += 0.1;
    player.CurFrameTexture();
    EXPECT_EQ(1.0f, player.GetRate());
    // Paused again by the user: the same change does not restart it on every later frame.
    player.Pause();
    now += 0.1;
    player.CurFrameTexture();
    EXPECT_EQ(0.0f, player.GetRate());
    // A new change counts again. The clock has not moved since the last frame request, so the
    // restart does not depend on a new frame being due.
    VideoPlayer::AudioRouteChanged();
    player.CurFrameTexture();
    EXPECT_EQ(1.0f, player.GetRate());
}

TEST_F(VideoPlayerTest, ASecondLoadReplacesTheItemAndReportsReadinessAgain)
{
    Load("file://" + path);
    ASSERT_EQ(1, delegate.ready);
    Load("file://" + path);
    EXPECT_EQ(2, delegate.ready);
    // The generation goes up with each load, so it tells the second item from the first although
    // both come from the same path.
    EXPECT_EQ(2, player.GetItemGeneration());
    EXPECT_TRUE(player.HasPlayer());
    player.UnloadPlayer();
    EXPECT_FALSE(player.ReadyToPlay());
    EXPECT_FALSE(player.PlayVideoPlayer());
    EXPECT_FALSE(player.SetAudioVolume(0.5f));
}

TEST_F(VideoPlayerTest, TheEndOfTheMovieIsReportedOncePerPlaythrough)
{
    Load("file://" + path);
    ASSERT_TRUE(player.PlayVideoPlayer());
    // Six seconds is past the end of the five-second clip. The second Tick at the same time must
    // not report the end again, and the count is read only after the queue has delivered its
    // calls.
    now += 6.0;
    player.Tick();
    player.Tick();
    DrainMediaMainQueue();
    EXPECT_EQ(1, delegate.finished);
    // Rewinding makes the end reportable again, so the next six seconds count as a second
    // playthrough.
    player.Rewind();
    now += 6.0;
    player.Tick();
    DrainMediaMainQueue();
    EXPECT_EQ(2, delegate.finished);
}

TEST_F(VideoPlayerTest, HttpMoviesPlayButNotIntoATexture)
{
    MediaTestHttpServer server(path);
    Load(server.URL("movie.mov"));
    ASSERT_TRUE(player.ReadyToPlay());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(player.PlayToTexture());
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ("[prepareReader]Error: non-file url. no video to texture.\n", printed);
    EXPECT_EQ(1, delegate.textErrors);
    EXPECT_FALSE(player.IsPlaying());
    // Refusing the texture leaves the loaded item usable, so ordinary playback of the same movie
    // still starts.
    EXPECT_TRUE(player.PlayVideoPlayer());
}

TEST_F(VideoPlayerTest, UnreadableMoviesReportThroughTheDelegate)
{
    testing::internal::CaptureStdout();
    // Load asserts that LoadVideo returned true: a missing file is accepted at first and fails
    // later through the delegate, while the empty URL below is refused at once.
    Load("file://" + folder.Path() + "/missing.mov");
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(0u, printed.find("[prepareAsset]Error: "));
    EXPECT_EQ(1, delegate.errors);
    EXPECT_FALSE(player.ReadyToPlay());
    EXPECT_FALSE(player.LoadVideo(""));
}
} // namespace
