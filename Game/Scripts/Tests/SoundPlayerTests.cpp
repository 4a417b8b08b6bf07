// Sound players over stand-in audio sources and clips, with the engine's random numbers seeded.
#include <gtest/gtest.h>

#include <set>

#include "Game/Scripts/Common/SoundPlayer.h"
#include "Game/Scripts/Tests/PieceWorld.h"
#include "Runtime/Core/Utilities/Random.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"

namespace oe = OrvixEngine;

namespace
{
class SoundPlayerTest : public PieceWorld
{
protected:
    // A settings object with clips of lengths 1, 2, 3 ..., and a player on a stand-in source.
    SoundPlayer* NewPlayer(int32_t clipCount, bool loop = false, float volume = 0.5f)
    {
        oe::GameObject* settingsObject = NewObject("sound");
        SoundSettings* settings = settingsObject->AddComponent<SoundSettings>();
        // Clip i gets the length i + 1, so a length also tells which clip was chosen.
        for (int32_t i = 0; i < clipCount; ++i)
            settings->clips->Add(FakeComponents::NewClip(float(i + 1)));
        settings->loop = loop;
        settings->volume = volume;
        SoundPlayer* player = SoundPlayer::New();
        // The player is given the object and not its SoundSettings component, so it has to look
        // the settings up itself when it plays.
        player->settingsSource = settingsObject;
        player->source = m_Fakes->Add<oe::AudioSource>(NewObject("speaker"));
        return player;
    }
};

TEST_F(SoundPlayerTest, EveryClipOfTheListIsPlayed)
{
    // With the seed fixed, the run below gives the same result each time. If the draws are even,
    // the chance that 300 of them miss a given clip of three is (2/3)^300, which is practically
    // nothing.
    GetGlobalRand().SetSeed(1);
    SoundPlayer* player = NewPlayer(3);
    std::set<oe::AudioClip*> played;
    for (int32_t i = 0; i < 300; ++i)
    {
        player->PlayRandomClip();
        // The set drops repeats, so its size at the end is the number of different clips heard.
        played.insert(static_cast<oe::AudioClip*>(FakeComponents::Of(player->source).clip));
    }
    EXPECT_EQ(played.size(), 3u);
    EXPECT_EQ(FakeComponents::Of(player->source).plays, 300);
}

TEST_F(SoundPlayerTest, VolumeAndLoopAtTheFirstResolveOnly)
{
    SoundPlayer* player = NewPlayer(1, true, 0.25f);
    // Before the first play no clip has been chosen, and the length is 0 instead of an error.
    // After it, the length is that of the only clip, 1.
    EXPECT_EQ(player->ClipLength(), 0.0f);
    player->PlayRandomClip();
    EXPECT_EQ(FakeComponents::Of(player->source).volume, 0.25f);
    EXPECT_TRUE(FakeComponents::Of(player->source).loop);
    EXPECT_EQ(player->ClipLength(), 1.0f);
    // A source assigned later keeps its own volume; clip and loop are set at every play.
    player->source = m_Fakes->Add<oe::AudioSource>(NewObject("another"));
    // Differs from the 0.25 of the settings, so a play that wrote the volume again would show.
    FakeComponents::Of(player->source).volume = 0.9f;
    player->PlayRandomClip();
    EXPECT_EQ(FakeComponents::Of(player->source).volume, 0.9f);
    EXPECT_TRUE(FakeComponents::Of(player->source).loop);
    EXPECT_NE(FakeComponents::Of(player->source).clip, nullptr);
}

TEST_F(SoundPlayerTest, AThrowAwaySourceGoesAfterANonLoopingClipOnly)
{
    SoundPlayer* once = NewPlayer(1);
    once->destroyAfterPlay = true;
    // Kept aside because the player drops its source as soon as it has played, while the source
    // itself is due to go only after the clip's length of 1.
    oe::AudioSource* speaker = once->source;
    once->PlayRandomClip();
    EXPECT_EQ(once->source, nullptr);
    EXPECT_EQ(FakeComponents::Of(speaker).destroyedAfter, 1.0f) << "when the clip has ended";
    SoundPlayer* looping = NewPlayer(1, true);
    looping->destroyAfterPlay = true;
    looping->PlayRandomClip();
    EXPECT_NE(looping->source, nullptr);
    // The fake shows a value below zero when no destruction was asked for. A looping clip has no
    // end to wait for, so the player must keep its source.
    EXPECT_LT(FakeComponents::Of(looping->source).destroyedAfter, 0.0f);
}

TEST_F(SoundPlayerTest, MissingPartsAndAnEmptyList)
{
    SoundPlayer* empty = NewPlayer(0);
    empty->PlayRandomClip();
    // An empty list is reported in the log and raises nothing, and the source is left unplayed.
    EXPECT_EQ(CoreApiWorld::CountLogged("no clips to play"), 1);
    EXPECT_EQ(FakeComponents::Of(empty->source).plays, 0);
    SoundPlayer* unset = NewPlayer(1);
    unset->settingsSource = nullptr;
    EXPECT_EQ(CatchRaised([&] { unset->PlayRandomClip(); }).className, "Exception");
    // The settings are still missing here as well. That the error changes from Exception to
    // NullReferenceException shows that the missing source is met before the missing settings.
    unset->source = nullptr;
    EXPECT_EQ(CatchRaised([&] { unset->PlayRandomClip(); }).className, "NullReferenceException");
}
} // namespace
