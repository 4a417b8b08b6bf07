// A media loader over a playback record, opening authored clips and waiting until they are ready.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platforms/iPhone/Media/AVFoundationMediaLoader.h"
#include "Platforms/iPhone/Media/AVFoundationVideoPlayback.h"
#include "Platforms/iPhone/Media/MediaMainQueue.h"
#include "Platforms/iPhone/Media/VideoDataBufferPool.h"
#include "Platforms/iPhone/TestSupport/ShellTestSupport.h"
#include "Tools/ClipAuthor/ClipAuthoring.h"

// Over any test fixture `Base`; MediaClipTest is the plain one.
template <class Base> class MediaClipTestOn : public Base
{
protected:
    void StartLoader(AVFoundationVideoPlayback* playback)
    {
        SetMediaMainThreadToCurrent();
        InitializeVideoDataBufferPool();
        priv.playback = playback;
        loader = AVFoundationMediaLoader::Create(&priv, false);
    }
    void TearDown() override
    {
        loader.reset();
        DrainMediaMainQueue();
        CleanupVideoDataBufferPool();
        Base::TearDown();
    }
    // Ten frames with the given number of audio tracks at `sampleRate`. Key loading runs on its own
    // thread; joining it bounds the wait, the main queue completes it.
    void OpenClip(int audioTracks, int sampleRate = 48000)
    {
        ClipDescription clip;
        clip.frameCount = 10;
        clip.audioTracks = audioTracks;
        clip.sampleRate = sampleRate;
        const std::string path = folder.Path() + "/audio" + std::to_string(audioTracks) + ".mov";
        ASSERT_TRUE(AuthorClip(path, clip));
        ASSERT_TRUE(loader->OpenWithFile(path.c_str(), 0, 0));
        for (int i = 0; i < 10; ++i)
        {
            loader->WaitForKeyLoading();
            if (DrainMediaMainQueue() == 0)
                break;
        }
        ASSERT_TRUE(loader->IsReady());
    }

    ScopedTempFolder folder;
    PlayerPriv priv{};
    std::shared_ptr<AVFoundationMediaLoader> loader;
};

using MediaClipTest = MediaClipTestOn<::testing::Test>;
