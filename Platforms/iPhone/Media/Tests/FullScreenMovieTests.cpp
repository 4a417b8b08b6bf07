// Full-screen movies: the engine paused while they play and resumed once, the fill switch for
// matching aspects, the status bar and the cancel-on-touch view.
#include <gtest/gtest.h>

#include "Platforms/iPhone/Media/FullScreenMovie.h"
#include "Platforms/iPhone/Media/MediaMainQueue.h"
#include "Platforms/iPhone/TestSupport/ShellTestSupport.h"
#include "Tools/ClipAuthor/ClipAuthoring.h"

namespace
{
// Runs full-screen movies against a fake shell that records pauses, resumes, presentations and
// dismissals. The fixture installs hooks that write into this one shared record, authors small
// clips and drains the main queue by hand, so each test decides when queued work runs. The tests
// then compare the counters and the chosen scaling.
struct FullScreenShell
{
    static FullScreenShell& Get()
    {
        static FullScreenShell shell;
        return shell;
    }
    bool paused = false;
    int pauses = 0, resumes = 0, presents = 0, dismissals = 0;
    // About 1.7787 wide to high, not exactly 16:9 (1.7778), so the fill switch expected below has
    // to tolerate a small difference.
    VideoSize bounds{1334, 750};
};

class FullScreenMovieTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test thread drains the queue itself, so it has to count as the main thread.
        SetMediaMainThreadToCurrent();
        // The record is static and outlives a test; without this reset, counts would carry over
        // into the next one.
        FullScreenShell::Get() = FullScreenShell();
        FullScreenMovieHooks hooks;
        hooks.pauseEngine = [](bool paused) {
            FullScreenShell& shell = FullScreenShell::Get();
            shell.paused = paused;
            // The conditional yields the counter itself, so the increment lands on the chosen
            // field.
            ++(paused ? shell.pauses : shell.resumes);
        };
        hooks.isEnginePaused = [] { return FullScreenShell::Get().paused; };
        hooks.rootViewBounds = [] { return FullScreenShell::Get().bounds; };
        hooks.presentController = [](bool present) {
            ++(present ? FullScreenShell::Get().presents : FullScreenShell::Get().dismissals);
        };
        SetFullScreenMovieHooks(hooks);
    }
    void TearDown() override
    {
        AVKitVideoPlayback::SetCurrent(nullptr);
        MPVideoPlayback::SetCurrent(nullptr);
        DrainMediaMainQueue();
        // Removed last, so work run by the drain above still finds the test's hooks installed.
        SetFullScreenMovieHooks(FullScreenMovieHooks());
    }
    std::string Movie(int width, int height)
    {
        ClipDescription clip;
        clip.width = width;
        clip.height = height;
        // Named by width alone: two clips of equal width in one test would share a path.
        std::string path = folder.Path() + "/movie" + std::to_string(width) + ".mp4";
        EXPECT_TRUE(AuthorClip(path, clip));
        return "file://" + path;
    }
    // Start on the next main-queue pass, then key loading, then readiness.
    void Settle(VideoPlayer* player)
    {
        DrainMediaMainQueue();
        if (player != nullptr)
            player->WaitForKeyLoading();
        // Key loading reports its completion through the queue, so waiting isn't enough; a second
        // drain has to deliver it.
        DrainMediaMainQueue();
    }
    // As a fixture member it lives until after TearDown, so the clips exist as long as a playback
    // may read them.
    ScopedTempFolder folder;
};

TEST_F(FullScreenMovieTest, AVKitMoviesPauseTheEngineAndFinishingTwiceResumesItOnce)
{
    auto playback = std::make_shared<AVKitVideoPlayback>(Movie(64, 36), 0, false, kVideoGravityResizeAspect, false);
    AVKitVideoPlayback::SetCurrent(playback);
    // Checked before any drain: the pause must happen at once, not in queued work.
    EXPECT_TRUE(FullScreenShell::Get().paused);
    EXPECT_TRUE(AVKitVideoPlayback::PrefersStatusBarHidden()); // controls hidden
    // The argument of Settle is evaluated before Settle drains, so the queued start gets its pass
    // here, ahead of asking for the player.
    DrainMediaMainQueue();
    Settle(playback->GetVideoPlayer());
    EXPECT_EQ(1, FullScreenShell::Get().presents);
    EXPECT_TRUE(playback->GetVideoPlayer()->IsPlaying());
    // 64 x 36 is 16:9 like the 1334 x 750 screen: resize-aspect becomes aspect fill.
    EXPECT_EQ(kVideoGravityResizeAspectFill, playback->GetController().gravity);

    playback->Finish();
    // The repeat must change nothing: one resume and one dismissal are expected after both calls.
    playback->Finish();
    EXPECT_EQ(1, FullScreenShell::Get().resumes);
    EXPECT_EQ(1, FullScreenShell::Get().dismissals);
    EXPECT_EQ(nullptr, AVKitVideoPlayback::GetCurrent());
    EXPECT_TRUE(AVKitVideoPlayback::PrefersStatusBarHidden()); // none current
}

TEST_F(FullScreenMovieTest, ShownControlsKeepTheStatusBarAndOtherAspectsKeepTheirGravity)
{
    // 64 x 48 is 4:3, far from the screen's shape, so the gravity passed in has to survive.
    auto playback = std::make_shared<AVKitVideoPlayback>(Movie(64, 48), 0, true, kVideoGravityResizeAspect, false);
    AVKitVideoPlayback::SetCurrent(playback);
    EXPECT_FALSE(AVKitVideoPlayback::PrefersStatusBarHidden());
    DrainMediaMainQueue();
    Settle(playback->GetVideoPlayer());
    EXPECT_EQ(kVideoGravityResizeAspect, playback->GetController().gravity);
}

TEST_F(FullScreenMovieTest, ATouchThatEndsOnTheCancelViewFinishesTheMovie)
{
    auto playback = std::make_shared<MPVideoPlayback>(Movie(64, 36), 0, 0, MPVideoPlayback::kScalingModeAspectFit, true);
    MPVideoPlayback::SetCurrent(playback);
    DrainMediaMainQueue();
    Settle(playback->GetMoviePlayer());
    EXPECT_EQ(MPVideoPlayback::kScalingModeAspectFill, playback->GetScalingMode());
    CancelOnTouchView* cancel = playback->GetCancelOnTouchView();
    ASSERT_NE(nullptr, cancel);
    EXPECT_EQ(1334.0, cancel->GetFrame().width);
    cancel->TouchesBegan();
    cancel->TouchesMoved();
    cancel->TouchesCancelled();
    // Beginning, moving and cancelling a touch must leave the movie running; only the end of a
    // touch finishes it.
    EXPECT_EQ(0, FullScreenShell::Get().resumes);
    cancel->TouchesEnded();
    EXPECT_EQ(1, FullScreenShell::Get().resumes);
    EXPECT_EQ(nullptr, MPVideoPlayback::GetCurrent());
    // The local shared pointer keeps the playback alive after it stops being current, so a late
    // Finish can be tried.
    playback->Finish();
    EXPECT_EQ(1, FullScreenShell::Get().resumes);
}

TEST_F(FullScreenMovieTest, AFourByThreeMovieKeepsAspectFit)
{
    // Never made current, yet expected to play after the drains: starting doesn't depend on
    // SetCurrent.
    MPVideoPlayback playback(Movie(64, 48), 0, 0, MPVideoPlayback::kScalingModeAspectFit, false);
    DrainMediaMainQueue();
    Settle(playback.GetMoviePlayer());
    EXPECT_EQ(MPVideoPlayback::kScalingModeAspectFit, playback.GetScalingMode());
    EXPECT_TRUE(playback.GetMoviePlayer()->IsPlaying());
}
} // namespace
