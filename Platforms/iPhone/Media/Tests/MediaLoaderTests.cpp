// The media loader on clips authored at test time: key loading, properties, frames, rates and close.
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "Platforms/iPhone/Media/AVFoundationMediaLoader.h"
#include "Platforms/iPhone/Media/FFmpegLibrary.h"
#include "Platforms/iPhone/Media/MediaLoadingRequest.h"
#include "Platforms/iPhone/Media/MediaMainQueue.h"
#include "Platforms/iPhone/Media/MediaPixelBuffer.h"
#include "Platforms/iPhone/Media/Tests/MediaTestHttpServer.h"
#include "Platforms/iPhone/Media/VideoDataBufferPool.h"
#include "Platforms/iPhone/TestSupport/ShellTestSupport.h"
#include "Tools/ClipAuthor/ClipAuthoring.h"

namespace
{
// Takes a loader from opening through key loading, playback and seeks to close, on clips the tests
// write themselves. The fixture makes the test thread the media main thread, replaces the clock
// with one that moves only when a test changes it, and points the loader's callbacks at plain
// counters. Key loading runs on its own thread and completes on the main queue, so a test opens,
// settles and only then reads properties. Seek completions and errors from other threads also need
// a drain before they show. Stopping output before that drain drops them.
struct LoaderEvents
{
    int ready = 0;
    int reachedEnd = 0;
    int seeks = 0;
    std::vector<std::string> errors;
    // The loader hands back the untyped pointer it was registered with, which must be a
    // LoaderEvents. The counters are not atomic, so callbacks have to arrive on the test thread,
    // as they do when it drains the main queue.
    static void Ready(void* target) { ++static_cast<LoaderEvents*>(target)->ready; }
    static void End(void* target) { ++static_cast<LoaderEvents*>(target)->reachedEnd; }
    static void Seek(void* target) { ++static_cast<LoaderEvents*>(target)->seeks; }
    static void Error(void* target, const core::string& message)
    {
        // Copied into a std::string, so the text does not depend on the message after the callback
        // returns.
        static_cast<LoaderEvents*>(target)->errors.push_back(message.c_str());
    }
};

// Any non-null record stands for the engine's player; the loader only tests it for null.
PlayerPriv* FakePlayerPriv()
{
    // Only an int lies behind the pointer, so no PlayerPriv field may be read through it; a test
    // that needs a playback object must supply a real record. Being static, it keeps one address
    // for the whole run.
    static int record;
    return reinterpret_cast<PlayerPriv*>(&record);
}

class MediaLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before the loader exists, so that its work for the main queue belongs to the
        // thread that later drains it.
        SetMediaMainThreadToCurrent();
        InitializeVideoDataBufferPool();
        loader = AVFoundationMediaLoader::Create(FakePlayerPriv(), false);
        // Makes positions exact instead of timing-dependent: adding 0.5 to now moves a clip
        // playing at rate 1 by exactly 0.5 s.
        loader->SetClock([this] { return now; });
        loader->SetErrorCallback(LoaderEvents::Error, &events);
        loader->SetReadyCallback(LoaderEvents::Ready, &events);
        loader->SetReachedEndCallback(LoaderEvents::End, &events);
    }
    void TearDown() override
    {
        // The order matters: the loader goes first, then the work it left queued is run off, and
        // the buffer pool is cleaned up last, when neither can use it any more.
        loader.reset();
        DrainMediaMainQueue();
        CleanupVideoDataBufferPool();
    }
    std::string Author(const char* name, const ClipDescription& clip)
    {
        std::string path = folder.Path() + "/" + name;
        std::string error;
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function with a result. The path comes back even on failure, and the test
        // then fails at the open.
        EXPECT_TRUE(AuthorClip(path, clip, &error)) << error;
        return path;
    }
    // Key loading runs on its own thread; joining it bounds the wait, the main queue completes it.
    void Settle()
    {
        // One round is not enough, as a completion may start another load: a file that cannot be
        // read is tried five times. A drain that ran nothing means all is settled, and the limit
        // of ten keeps a loader that never settles from hanging the test.
        for (int i = 0; i < 10; ++i)
        {
            loader->WaitForKeyLoading();
            if (DrainMediaMainQueue() == 0)
                return;
        }
    }

    ScopedTempFolder folder;
    std::shared_ptr<AVFoundationMediaLoader> loader;
    LoaderEvents events;
    double now = 100.0;
};

// A crafted file can declare tables of gigabytes in a few bytes (the fuzzer's find: a 2 GB
// reallocation while a demuxer opened a 7 KB file): once loaded, FFmpeg refuses any single block over
// the limit, so the open fails instead; ordinary blocks are unaffected.
TEST(MediaFFmpegTest, NoSingleAllocationPastTheLimit)
{
    const FFmpegFunctions* ff = LoadFFmpeg();
    ASSERT_NE(ff, nullptr);
    // 64 MiB in one block has to succeed, which shows that the limit leaves ordinary sizes alone.
    void* ordinary = ff->av_malloc(size_t(64) << 20);
    EXPECT_NE(ordinary, nullptr);
    ff->av_freep(&ordinary);
    // One byte past the limit is the smallest size that must be refused, with null as the answer.
    void* over = ff->av_malloc(kFFmpegMaxAllocation + 1);
    EXPECT_EQ(over, nullptr);
    ff->av_freep(&over);
}

TEST_F(MediaLoaderTest, AuthoredClipsReportTheirExactProperties)
{
    struct Case
    {
        const char* name;
        ClipDescription::VideoCodec codec;
        int width, height, fps, frames;
        // Chooses between OpenWithFile and OpenWithURL, so both ways of opening are covered.
        bool fromFileRange;
        // 1 for the clip with alpha, 0 for the two without.
        int pixelFormat;
    } cases[] = {
        {"opaque.mp4", ClipDescription::kVideoMpeg4, 64, 48, 25, 50, true, 0},
        {"alpha.mov", ClipDescription::kVideoQtrle, 32, 16, 30, 15, true, 1},
        {"rgb.mov", ClipDescription::kVideoQtrleRGB, 40, 20, 10, 20, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClipDescription clip;
        clip.videoCodec = c.codec;
        clip.width = c.width;
        clip.height = c.height;
        clip.frameRateNumerator = c.fps;
        clip.frameCount = c.frames;
        std::string path = Author(c.name, clip);
        // Holds on each pass, so it also checks that the previous pass's Close put the duration
        // back to 0.
        EXPECT_EQ(1000000000, loader->GetTimeScale());
        EXPECT_EQ(0.0, loader->GetDuration());
        ASSERT_TRUE(c.fromFileRange ? loader->OpenWithFile(path.c_str(), 0, 0) : loader->OpenWithURL(path.c_str()));
        // Set on each pass before Settle, since readiness is delivered while the queue is drained
        // there.
        loader->SetErrorCallback(LoaderEvents::Error, &events);
        loader->SetReadyCallback(LoaderEvents::Ready, &events);
        Settle();
        ASSERT_TRUE(loader->IsReady());
        EXPECT_EQ(static_cast<uint32_t>(c.width), loader->GetWidth());
        EXPECT_EQ(static_cast<uint32_t>(c.height), loader->GetHeight());
        // Frames over rate: 50 / 25 = 2 s, 15 / 30 = 0.5 s and 20 / 10 = 2 s.
        EXPECT_DOUBLE_EQ(static_cast<double>(c.frames) / c.fps, loader->GetDuration());
        EXPECT_DOUBLE_EQ(c.fps, loader->GetFrameRate());
        EXPECT_EQ(c.pixelFormat, loader->GetPixelFormat());
        loader->Close();
    }
    // One ready call for each of the three clips, counted across the whole loop.
    EXPECT_EQ(3, events.ready);
    EXPECT_TRUE(events.errors.empty());
}

TEST_F(MediaLoaderTest, FramesComeOutAsBGRAForTheItemTime)
{
    ClipDescription clip;
    clip.videoCodec = ClipDescription::kVideoQtrle;
    clip.width = 16;
    clip.height = 8;
    clip.frameRateNumerator = 10;
    clip.frameCount = 20;
    ASSERT_TRUE(loader->OpenWithFile(Author("frames.mov", clip).c_str(), 0, 0));
    Settle();
    ASSERT_TRUE(loader->IsReady());

    // Frame 7 lies at 0.7 s; 0.75 s still shows it. Lossless frames keep their exact colour.
    MediaTime time = MediaTime::FromSeconds(0.75, 1000);
    // The time goes in by address because the loader may rewrite it, as the compressed case below
    // shows. A frame that comes back belongs to the caller and must be released; null means there
    // is no new one.
    MediaPixelBuffer* frame = loader->CopyPixelBufferForItemTime(&time);
    ASSERT_NE(nullptr, frame);
    uint8_t expected[4];
    ClipFrameColour(7, expected);
    EXPECT_EQ(16, frame->width);
    // Looks at row 3, pixel 5. Rows are stepped by bytesPerRow, since a row may be longer than
    // width * 4 bytes.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(expected[c], frame->pixels[frame->bytesPerRow * 3 + 4 * 5 + c]) << c;
    frame->Release();
    // The same frame again: nothing new.
    time = MediaTime::FromSeconds(0.79, 1000);
    // At 10 frames a second frame 7 covers 0.7 s up to 0.8 s, so 0.79 s asks for the frame already
    // handed out.
    EXPECT_EQ(nullptr, loader->CopyPixelBufferForItemTime(&time));
    // Back in time seeks back.
    time = MediaTime::FromSeconds(0.2, 1000);
    frame = loader->CopyPixelBufferForItemTime(&time);
    ASSERT_NE(nullptr, frame);
    ClipFrameColour(2, expected);
    // The frame carries its own start time, not the time that was asked for.
    EXPECT_DOUBLE_EQ(0.2, frame->presentationSeconds);
    EXPECT_EQ(expected[0], frame->pixels[0]);
    frame->Release();

    // With the clip compressed four times, the caller's time becomes a quarter (item time) and the
    // frame is the one at the media time asked for.
    loader->SetEffectivePlayerRate(3.0f);
    ASSERT_EQ(4, loader->GetCompositionRateMultiplier());
    time = MediaTime::FromSeconds(1.2, 1000);
    frame = loader->CopyPixelBufferForItemTime(&time);
    // 1.2 s is 1200 at scale 1000, and 1200 / 4 = 300. The picture is still the one at 1.2 s of
    // media, frame 12.
    EXPECT_EQ(300, time.value);
    ASSERT_NE(nullptr, frame);
    ClipFrameColour(12, expected);
    EXPECT_EQ(expected[0], frame->pixels[0]);
    frame->Release();
}

TEST_F(MediaLoaderTest, RatesPickThePowerOfTwoMultiplierAndAOneSidedTolerance)
{
    ClipDescription clip;
    clip.frameCount = 50;
    ASSERT_TRUE(loader->OpenWithURL(Author("rates.mp4", clip).c_str()));
    Settle();
    ASSERT_TRUE(loader->IsReady());
    struct Case
    {
        float startRate; // applied first (0: none), its seek completed
        float rate;
        int32_t multiplier;
        // Rate divided by multiplier: 3 / 4 = 0.75 and -4 / 4 = -1.
        float playerRate;
        // Half the player rate's size in seconds, on the side playback is heading for: 0.75
        // forwards gives 0.375 after, -1 gives 0.5 before, and a stopped player gives 0 on both
        // sides.
        double toleranceBefore, toleranceAfter;
    } cases[] = {
        {0.0f, 1.5f, 1, 1.5f, 0.0, 0.75},
        {0.0f, 3.0f, 4, 0.75f, 0.0, 0.375},
        {0.0f, -4.0f, 4, -1.0f, 0.5, 0.0},
        {3.0f, 0.25f, 1, 0.25f, 0.0, 0.125},
        {3.0f, 0.0f, 1, 0.0f, 0.0, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rate);
        // Returns to multiplier 1 and completes the seek. A change still in progress would hold
        // its multiplier over into the next case.
        loader->SetEffectivePlayerRate(1.0f);
        DrainMediaMainQueue();
        // Starting from 3.0 puts multiplier 4 in place, so the last two cases test the way back
        // down to 1.
        if (c.startRate != 0.0f)
        {
            loader->SetEffectivePlayerRate(c.startRate);
            DrainMediaMainQueue();
        }
        loader->SetEffectivePlayerRate(c.rate);
        // Read before the drain: multiplier, player rate and tolerances are set at once, while the
        // seek is still pending.
        EXPECT_EQ(c.multiplier, loader->GetCompositionRateMultiplier());
        EXPECT_FLOAT_EQ(c.playerRate, loader->GetPlayerRate());
        EXPECT_DOUBLE_EQ(c.toleranceBefore, loader->GetLastSeekToleranceBefore().Seconds());
        EXPECT_DOUBLE_EQ(c.toleranceAfter, loader->GetLastSeekToleranceAfter().Seconds());
        DrainMediaMainQueue();
    }
}

TEST_F(MediaLoaderTest, ARateDuringAMultiplierChangeUsesTheOldMultiplierUntilTheSeekCompletes)
{
    ClipDescription clip;
    ASSERT_TRUE(loader->OpenWithURL(Author("change.mp4", clip).c_str()));
    Settle();
    loader->SetPlaybackRate(3.0f);
    // Play applies the stored rate 3.0, which starts the change to multiplier 4; its seek waits on
    // the main queue.
    loader->Play();
    EXPECT_TRUE(loader->IsChangingCompositionRateMultiplier());
    loader->SetPlaybackRate(10.0f); // stays at multiplier 4 while the change is in progress
    EXPECT_EQ(4, loader->GetCompositionRateMultiplier());
    // 10 / 4 = 2.5 for now. After the seek it is 10 / 8 = 1.25, so multiplier times player rate
    // gives 10 both times.
    EXPECT_FLOAT_EQ(2.5f, loader->GetPlayerRate());
    DrainMediaMainQueue(); // the seek completes and the stored rate is applied again
    EXPECT_EQ(8, loader->GetCompositionRateMultiplier());
    EXPECT_FLOAT_EQ(1.25f, loader->GetPlayerRate());
}

TEST_F(MediaLoaderTest, PlayBeforeReadinessStartsAtRateOneAndTheClockDrivesTime)
{
    ClipDescription clip;
    clip.frameCount = 25; // one second
    ASSERT_TRUE(loader->OpenWithURL(Author("play.mp4", clip).c_str()));
    // Unlike the loop setting below, a play request made this early is kept and takes effect once
    // the clip is ready.
    loader->Play();
    loader->SetLoop(true); // before readiness: no effect
    Settle();
    EXPECT_TRUE(loader->IsPlaying());
    EXPECT_FALSE(loader->GetLoop());
    EXPECT_FLOAT_EQ(1.0f, loader->GetPlaybackRate());
    now += 0.5;
    EXPECT_DOUBLE_EQ(0.5, loader->GetCurrentTime().Seconds());
    // The clock now stands 2.5 s after the start of a one-second clip, well past its end.
    now += 2.0;
    MediaTime time = MediaTime::FromSeconds(1.0, 1000);
    MediaPixelBuffer* frame = loader->CopyPixelBufferForItemTime(&time);
    // Whether a frame comes is not what is tested, but one that does must be released.
    if (frame != nullptr)
        frame->Release();
    DrainMediaMainQueue();
    EXPECT_EQ(1, events.reachedEnd);
}

TEST_F(MediaLoaderTest, TracksThatFailFiveTimesEndInStatusTwoAndTheLoadError)
{
    std::string path = folder.Path() + "/not-a-movie.mp4";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    std::fputs("this is not a movie", file);
    std::fclose(file);
    ASSERT_TRUE(loader->OpenWithURL(path.c_str()));
    Settle();
    // All five attempts fit into Settle's ten rounds, and together they report a single error.
    EXPECT_EQ(5, loader->GetKeyLoadCount());
    EXPECT_EQ(AVFoundationMediaLoader::kStatusFailed, loader->GetStatus());
    ASSERT_EQ(1u, events.errors.size());
    EXPECT_EQ("Player failed to load \"file://" + path + "\"", events.errors[0]);
    EXPECT_FALSE(loader->IsReady());
}

TEST_F(MediaLoaderTest, OpeningRules)
{
    ClipDescription clip;
    std::string path = Author("open.mp4", clip);
    {
        // Scoped to this block, so the message count below covers this one open.
        ShellLogRecord log;
        std::string withBackslashes = path;
        for (char& c : withBackslashes)
            if (c == '/')
                c = '\\';
        ASSERT_TRUE(loader->OpenWithURL(withBackslashes.c_str()));
        // Backslashes have become slashes and the plain path has gained its scheme.
        EXPECT_EQ("file://" + path, std::string(loader->GetAssetURL().c_str()));
        EXPECT_EQ(1u, ShellLogRecord::Messages().size());
        EXPECT_TRUE(ShellLogRecord::Has("explicitly forbidden by RFC 2396"));
    }
    // A second open without Close fails; for a file range it also sets status 2 and closes.
    EXPECT_FALSE(loader->Open("file:///elsewhere.mp4"));
    loader->Close();
    // An upper-case scheme is accepted for a file and stored in lower case.
    ASSERT_TRUE(loader->OpenWithURL(("FILE://" + path).c_str()));
    EXPECT_EQ("file://" + path, std::string(loader->GetAssetURL().c_str()));
    loader->Close();
    ASSERT_TRUE(loader->OpenWithFile(path.c_str(), 0, 0));
    // Position 0 means the URL starts with the custom scheme, whose requests the loader answers
    // itself from the file range.
    EXPECT_EQ(0, std::string(loader->GetAssetURL().c_str()).find("vodovezezo://"));
    EXPECT_FALSE(loader->OpenWithFile(path.c_str(), 0, 0));
    EXPECT_EQ(AVFoundationMediaLoader::kStatusFailed, loader->GetStatus());
    // The refused file open above has already closed the loader, so the empty names are turned
    // down for being empty, not because a clip is open.
    EXPECT_FALSE(loader->OpenWithURL(""));
    EXPECT_FALSE(loader->OpenWithFile("", 0, 0));
}

TEST_F(MediaLoaderTest, SeeksCompleteOnTheMainQueueAndStopDropsTheStoredCallback)
{
    ClipDescription clip;
    clip.frameCount = 50;
    ASSERT_TRUE(loader->OpenWithURL(Author("seek.mp4", clip).c_str()));
    Settle();
    ASSERT_TRUE(loader->IsReady());
    loader->SeekTo(MediaTime::FromSeconds(1.5, 1000), true, LoaderEvents::Seek, &events, MediaTime::Zero(),
                   MediaTime::Zero());
    // Even on the main thread the completion does not run inside SeekTo; it waits for the drain.
    EXPECT_EQ(0, events.seeks);
    DrainMediaMainQueue();
    EXPECT_EQ(1, events.seeks);
    EXPECT_DOUBLE_EQ(1.5, loader->GetCurrentTime().Seconds());
    // A seek without callbacks keeps the stored one but does not call it.
    loader->SeekTo(MediaTime::FromSeconds(0.5, 1000));
    DrainMediaMainQueue();
    EXPECT_EQ(1, events.seeks);
    loader->Stop(); // asks for callbacks with none: the stored callback goes
    DrainMediaMainQueue();
    EXPECT_EQ(1, events.seeks);
    // Stop also takes the clip back to its start.
    EXPECT_DOUBLE_EQ(0.0, loader->GetCurrentTime().Seconds());
    loader->SeekTo(MediaTime::FromSeconds(1.0, 1000), true, LoaderEvents::Seek, &events, MediaTime::Zero(),
                   MediaTime::Zero());
    loader->StopOutput(); // terminated before the completion runs: it is dropped
    DrainMediaMainQueue();
    EXPECT_EQ(1, events.seeks);
}

TEST_F(MediaLoaderTest, LoopingSeeksBackAtTheEndAndStillReportsIt)
{
    ClipDescription clip;
    clip.frameCount = 25;
    ASSERT_TRUE(loader->OpenWithURL(Author("loop.mp4", clip).c_str()));
    Settle();
    // Set after Settle, because the setting has no effect before the clip is ready.
    loader->SetLoop(true);
    EXPECT_TRUE(loader->GetLoop());
    loader->Play();
    // 1.5 s into a one-second clip, so the end has been passed.
    now += 1.5;
    MediaTime time = MediaTime::FromSeconds(0.9, 1000);
    if (MediaPixelBuffer* frame = loader->CopyPixelBufferForItemTime(&time))
        frame->Release();
    DrainMediaMainQueue();
    EXPECT_EQ(1, events.reachedEnd);
    // Exactly 0, not 0.5: the overshoot is not carried into the next round, and the clock has not
    // moved since the seek.
    EXPECT_DOUBLE_EQ(0.0, loader->GetCurrentTime().Seconds());
}

TEST_F(MediaLoaderTest, AStallLogsTheWarningAndSeeksToWhereThePlayerStands)
{
    ClipDescription clip;
    clip.frameCount = 50;
    ASSERT_TRUE(loader->OpenWithURL(Author("stall.mp4", clip).c_str()));
    Settle();
    loader->Play();
    now += 1.25;
    ShellLogRecord log;
    // Called directly, as no real stall can be brought about on a clock that stands still.
    loader->HandleStallNotification();
    EXPECT_TRUE(ShellLogRecord::Has("Video playback stalled at 1.25s. Forcing resume.\n\nUnable to maintain "
                                    "real-time playback of clip."));
    EXPECT_TRUE(loader->IsPlaying());
    // The forced seek aims at the current position, so playback neither jumps nor loses time.
    EXPECT_DOUBLE_EQ(1.25, loader->GetCurrentTime().Seconds());
}

TEST_F(MediaLoaderTest, ErrorsFromOtherThreadsArriveOnTheMainQueueUnlessTerminated)
{
    // Joined at once, so the error is certainly queued when the next line checks that it has not
    // been delivered.
    std::thread([this] { loader->ReportError("from %s", "elsewhere"); }).join();
    EXPECT_TRUE(events.errors.empty());
    DrainMediaMainQueue();
    ASSERT_EQ(1u, events.errors.size());
    EXPECT_EQ("from elsewhere", events.errors[0]);
    std::thread([this] { loader->ReportError("late"); }).join();
    loader->StopOutput();
    DrainMediaMainQueue();
    // The second error was queued before the stop and is dropped all the same: termination stops
    // delivery, not only new reports.
    EXPECT_EQ(1u, events.errors.size());
}

TEST_F(MediaLoaderTest, AClipWithoutVideoNeverBecomesReady)
{
    ClipDescription clip;
    clip.videoCodec = ClipDescription::kVideoNone;
    clip.audioTracks = 1;
    std::string path = Author("audio-only.mov", clip);
    ASSERT_TRUE(loader->OpenWithURL(path.c_str()));
    Settle();
    // The audio track loads, but without a video track the clip ends in one error and keeps width
    // 0.
    ASSERT_EQ(1u, events.errors.size());
    EXPECT_EQ("No video tracks found in file://" + path, events.errors[0]);
    EXPECT_FALSE(loader->IsReady());
    EXPECT_EQ(0u, loader->GetWidth());
}

TEST_F(MediaLoaderTest, SplitAlphaHalvesTheWidthAndReportsAlpha)
{
    // Split alpha is chosen at creation, so the fixture's loader cannot serve here. Alpha is
    // reported before any clip is open.
    auto split = AVFoundationMediaLoader::Create(FakePlayerPriv(), true);
    EXPECT_EQ(1, split->GetPixelFormat());
    ClipDescription clip;
    clip.width = 64;
    ASSERT_TRUE(split->OpenWithURL(Author("split.mp4", clip).c_str()));
    // Settle works on the fixture's loader, so this one is waited for and drained by hand.
    split->WaitForKeyLoading();
    DrainMediaMainQueue();
    DrainMediaMainQueue();
    // Half of the 64 stored pixels; the picture and its alpha share each row.
    EXPECT_EQ(32u, split->GetWidth());
    EXPECT_TRUE(split->HasSplitAlpha());
}

TEST_F(MediaLoaderTest, HttpURLsOpenUnchangedAndBecomeReady)
{
    ClipDescription clip;
    clip.width = 48;
    MediaTestHttpServer server(Author("remote.mp4", clip));
    std::string url = server.URL("remote.mp4");
    // Only the case of the scheme changes. Unlike FILE, which is rewritten, an HTTP URL has to be
    // kept as given.
    url.replace(0, 4, "HTTP");
    ASSERT_TRUE(loader->OpenWithURL(url.c_str()));
    EXPECT_EQ(url, std::string(loader->GetAssetURL().c_str()));
    Settle();
    ASSERT_TRUE(loader->IsReady());
    EXPECT_EQ(48u, loader->GetWidth());
    // Closed here because the server goes at the end of the test body, before TearDown resets the
    // loader.
    loader->Close();
}

TEST_F(MediaLoaderTest, CloseTwiceAndCloseDuringKeyLoadingReleaseNothingTwice)
{
    ClipDescription clip;
    std::string path = Author("close.mp4", clip);
    ASSERT_TRUE(loader->OpenWithFile(path.c_str(), 0, 0));
    loader->Close(); // while the probe may still be reading through the provider
    loader->Close();
    EXPECT_EQ(0u, loader->GetWidth());
    // Opening again shows that two closes leave the loader usable, not merely closed.
    ASSERT_TRUE(loader->OpenWithFile(path.c_str(), 0, 0));
    Settle();
    EXPECT_TRUE(loader->IsReady());
    loader->Close();
    loader->Close();
    DrainMediaMainQueue();
    EXPECT_FALSE(loader->IsReady());
}

TEST_F(MediaLoaderTest, CloseDuringRequestsFromAnotherThreadNeverReadsAFreedProvider)
{
    ClipDescription clip;
    std::string path = Author("racing.mp4", clip);
    ASSERT_TRUE(loader->OpenWithFile(path.c_str(), 0, 0));
    Settle();
    const std::string url = std::string(loader->GetAssetURL().c_str());
    std::atomic<int> answered{0};
    std::thread requester([&] {
        for (int i = 0; i < 400; ++i)
        {
            MediaLoadingRequest request(url, true, true, 0, 1048576);
            // True while the provider is there, false once Close has taken it away; both answers
            // are expected during the race.
            if (loader->ShouldWaitForLoadingOfRequestedResource(request))
                answered.fetch_add(1, std::memory_order_relaxed);
        }
    });
    // Waits for one answered request, so that Close does not simply win before the other thread
    // has begun.
    for (int spin = 0; spin < 1000000 && answered.load(std::memory_order_relaxed) == 0; ++spin)
        std::this_thread::yield();
    loader->Close();
    requester.join();
    EXPECT_GT(answered.load(), 0);
    // The same URL after the close: with no provider the request is declined.
    MediaLoadingRequest after(url, true, true, 0, 10);
    EXPECT_FALSE(loader->ShouldWaitForLoadingOfRequestedResource(after));
}

TEST_F(MediaLoaderTest, ATerminatedLoaderIgnoresItsPendingMainQueueWork)
{
    ClipDescription clip;
    ASSERT_TRUE(loader->OpenWithURL(Author("stop.mp4", clip).c_str()));
    // Joined but not drained, so the completion is still in the queue when the stop comes.
    loader->WaitForKeyLoading();
    loader->StopOutput();
    EXPECT_TRUE(loader->IsTerminated());
    DrainMediaMainQueue();
    EXPECT_FALSE(loader->IsReady());
    EXPECT_EQ(0, events.ready);
}
} // namespace
