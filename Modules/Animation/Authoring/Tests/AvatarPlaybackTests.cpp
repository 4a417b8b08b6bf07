// The animator's frame recorder: the ring of frames, the frame chosen for a time, and recording
// without a frame buffer.
#include <gtest/gtest.h>

#include <vector>

#include "Modules/Animation/Animator/AvatarPlayback.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
// Collects the slot indices from the oldest frame to the newest, last one included. With capacity
// 3, first 2 and last 1 it gives 2, then (2 + 1) % 3 = 0, then 1.
std::vector<int32_t> Walk(const AvatarPlayback& playback)
{
    std::vector<int32_t> order;
    const int32_t capacity = playback.GetFrameCapacity();
    // Capacity 0 means no wrapping, so the index just counts up and the modulo by zero is avoided.
    for (int32_t i = playback.GetFirstFrame();; i = capacity > 0 ? (i + 1) % capacity : i + 1)
    {
        order.push_back(i);
        // The size test ends the walk if the last frame is never met, so a broken ring fails the
        // comparison instead of looping forever.
        if (i == playback.GetLastFrame() || order.size() > playback.GetFrames().size())
            break;
    }
    return order;
}

// Gives only the time of the chosen frame; the memory pointers that PlayFrame fills in are
// dropped.
float Play(AvatarPlayback& playback, float time)
{
    motivra::AvatarMemory* avatar = nullptr;
    motivra::ControllerMemory* controller = nullptr;
    return playback.PlayFrame(time, avatar, controller);
}
} // namespace

TEST(AvatarPlaybackTest, ARingOfThreeAfterFiveFrames)
{
    AvatarPlayback playback(kMemAnimation);
    playback.SetFrameCapacity(3);
    motivra::AvatarMemory memory;
    // The first frame is stamped 0, not 0.5, so five frames span 0 to 2. Frames 3 and 4 overwrite
    // slots 0 and 1, which leaves the oldest in slot 2.
    for (int i = 0; i < 5; ++i)
        playback.RecordFrame(memory, nullptr, 0.5f);
    EXPECT_EQ(playback.GetFirstFrame(), 2);
    EXPECT_EQ(playback.GetLastFrame(), 1);
    EXPECT_EQ(Walk(playback), (std::vector<int32_t>{2, 0, 1}));
    // Times 0 to 2 were recorded; the ring keeps 1, 1.5 and 2.
    EXPECT_EQ(playback.GetLastFrameTime(), 2.0f);
    // A time before the oldest frame gives the oldest, one past the newest gives the newest, and
    // one between two frames gives the earlier: 1.2 lies between 1 and 1.5 and gives 1.
    const struct
    {
        float time;
        float chosen;
    } cases[] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.2f, 1.0f}, {1.5f, 1.5f}, {2.0f, 2.0f}, {9.0f, 2.0f}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(Play(playback, c.time), c.chosen) << c.time;
        // Playing also moves the current time, to the stamp of the chosen frame and not to the
        // time asked for.
        EXPECT_EQ(playback.GetCurrentFrameTime(), c.chosen) << c.time;
    }
}

TEST(AvatarPlaybackTest, CapacityZeroOnlyGrows)
{
    AvatarPlayback playback(kMemAnimation);
    playback.SetFrameCapacity(0);
    motivra::AvatarMemory memory;
    for (int i = 0; i < 5; ++i)
        playback.RecordFrame(memory, nullptr, 0.25f);
    EXPECT_EQ(playback.GetFrames().size(), 5u);
    EXPECT_EQ(playback.GetFirstFrame(), 0);
    EXPECT_EQ(playback.GetLastFrame(), 4);
    // The stamps are 0, 0.25, 0.5, 0.75 and 1, so 0.6 falls back to 0.5.
    EXPECT_EQ(Play(playback, 0.6f), 0.5f);
    motivra::AvatarMemory* avatar = nullptr;
    motivra::ControllerMemory* controller = nullptr;
    playback.PlayFrame(0.0f, avatar, controller);
    EXPECT_NE(avatar, nullptr) << "each frame keeps its copy";
    EXPECT_EQ(controller, nullptr) << "none was given";
}

TEST(AvatarPlaybackTest, WithoutAFrameBufferRecordingIsRefused)
{
    // The capture must exist before the recording call, or the message would be missed. The whole
    // list is compared, so exactly one message is allowed.
    LogCapture log;
    AvatarPlayback playback(kMemAnimation);
    motivra::AvatarMemory memory;
    playback.RecordFrame(memory, nullptr, 0.1f);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Could not record Animator. Frame allocation has failed."}));
    EXPECT_EQ(playback.GetFirstFrame(), -1);
    EXPECT_EQ(playback.GetCurrentFrameTime(), -1.0f);
    EXPECT_EQ(playback.GetLastFrameTime(), -1.0f);
    EXPECT_EQ(Play(playback, 1.0f), 0.0f) << "nothing recorded";
}
