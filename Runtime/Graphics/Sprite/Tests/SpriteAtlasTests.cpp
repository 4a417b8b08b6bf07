// Sprite atlases and late binding: lookup by render-data key, the stored form and
// its references, and the manager's registry by tag (duplicate registrations, the
// lowest instance ID among several matches, waiting sprites bound in arrival
// order, requests to the scripts in byte order, stale atlases purged).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Graphics/Sprite/SpriteAtlas.h"
#include "Runtime/Graphics/Sprite/SpriteAtlasManager.h"
#include "Runtime/Graphics/Sprite/TestSupport/SpriteTestSupport.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"

namespace
{
// Records what its sprite tells it into a log shared by several users.
class LoggingUser : public SpriteUser
{
public:
    // The log is held by reference, so the vector must outlive the user; tests declare it first.
    LoggingUser(const char* name, std::vector<std::string>& log) : m_Name(name), m_Log(log) {}
    void OnSpriteDestroyed() override {}
    // The only callback that logs, so the order of names in the shared log is the order in which
    // the sprites reported a change.
    void OnSpriteChanged() override { m_Log.push_back(m_Name); }
    void UpdateSprite(bool) override {}

private:
    std::string m_Name;
    std::vector<std::string>& m_Log;
};

// The manager receives RecordRequest as a plain function without a context argument, so its record
// and its answer live at file scope. SetUp resets both, otherwise one test would see the requests
// of another.
std::vector<std::string> s_Requests;
SpriteAtlasRequestResult s_Answer = SpriteAtlasRequestResult::kListened;

SpriteAtlasRequestResult RecordRequest(const core::string& tag)
{
    s_Requests.push_back(tag.c_str());
    return s_Answer;
}

// x serves as the marker that tells placements apart once they come back out of an atlas or a
// sprite. The transform is likewise recognisable, so a test can see that it reached the sprite's
// render data.
SpriteAtlasData PlacementAt(float x)
{
    SpriteAtlasData data;
    data.textureRect = Rectf(x, 0.0f, 16.0f, 16.0f);
    data.uvTransform = Vector4f(100.0f, 8.0f, 100.0f, 8.0f);
    data.settingsRaw = 1;
    return data;
}

class SpriteAtlasTest : public SpriteObjectTest
{
protected:
    void RegisterExtraClasses() override
    {
        // The base fixture's classes are kept and the atlas class is added to them, since
        // Produce<SpriteAtlas>() is used throughout these tests.
        SpriteObjectTest::RegisterExtraClasses();
        RegisterSpriteAtlasClass();
    }
    void SetUp() override
    {
        SpriteObjectTest::SetUp();
        // The manager is created after the base fixture is up, and TearDown undoes the steps in
        // reverse, so the manager never outlives the fixture it was created in.
        CreateSpriteAtlasManager();
        s_Requests.clear();
        s_Answer = SpriteAtlasRequestResult::kListened;
        SetSpriteAtlasRequestFunction(&RecordRequest);
    }
    void TearDown() override
    {
        SetSpriteAtlasRequestFunction(nullptr);
        DestroySpriteAtlasManager();
        SpriteObjectTest::TearDown();
    }

    // The atlas is not registered here. Registration looks at the tag and binds waiting sprites,
    // so a test adds its placements first and then calls Register itself.
    SpriteAtlas* NewAtlas(const char* tag)
    {
        SpriteAtlas* atlas = Produce<SpriteAtlas>();
        atlas->SetName("atlas");
        atlas->SetTag(tag);
        return atlas;
    }
    Sprite* NewTaggedSprite(const char* name, std::vector<core::string> tags, int64_t key)
    {
        Sprite* sprite = NewSprite(name);
        sprite->SetAtlasTags(tags);
        // All sprites made here share one GUID, so only the ID tells their keys apart. Two sprites
        // given the same ID would share one atlas entry.
        sprite->SetRenderDataKey(SpriteRenderDataKey(GUID(1, 2, 3, 4), key));
        return sprite;
    }
    // Looks the manager up on each call, so it stays right after a test destroys and recreates the
    // manager. It may be used only while a manager exists, as the result is dereferenced
    // unchecked.
    static SpriteAtlasManager& Manager() { return *GetSpriteAtlasManager(); }
};
} // namespace

TEST_F(SpriteAtlasTest, RenderDataIsFoundByTheSpritesKeyOnly)
{
    SpriteAtlas* atlas = NewAtlas("ui");
    Sprite* packed = NewTaggedSprite("packed", {"ui"}, 7);
    Sprite* other = NewTaggedSprite("other", {"ui"}, 8);
    Sprite* unkeyed = NewSprite("unkeyed");
    atlas->AddPackedSprite(*packed, PlacementAt(32.0f));
    atlas->AddPackedSprite(*unkeyed, PlacementAt(64.0f));
    ASSERT_NE(nullptr, atlas->GetRenderData(*packed));
    EXPECT_EQ(32.0f, atlas->GetRenderData(*packed)->textureRect.x);
    // This sprite has the same tag and GUID as the packed one and differs only in ID 8 against 7,
    // so the tag plays no part in finding render data.
    EXPECT_EQ(nullptr, atlas->GetRenderData(*other));
    // The all-zero key marks empty buckets: never stored, never found.
    EXPECT_EQ(nullptr, atlas->GetRenderData(*unkeyed));
    // Two sprites were added, but the one without a key left no entry behind.
    EXPECT_EQ(1u, atlas->GetRenderDataMap().GetCount());
}

TEST_F(SpriteAtlasTest, StoredFormRoundTripsAndEachEntryTakesOneHundredFourBytes)
{
    SpriteAtlas* empty = Produce<SpriteAtlas>();
    // An atlas without contents gives the fixed cost of the stored form, including the length
    // words of its strings and arrays. The size check below then has to count only what the
    // contents add.
    const size_t emptySize = WriteObjectBytes(*empty).size();

    SpriteAtlas* atlas = NewAtlas("t");
    atlas->SetName("atlas");
    atlas->SetIsVariant(true);
    Sprite* a = NewTaggedSprite("a", {"t"}, 1);
    Sprite* b = NewTaggedSprite("b", {"t"}, 2);
    atlas->AddPackedSprite(*a, PlacementAt(1.0f));
    atlas->AddPackedSprite(*b, PlacementAt(2.0f));
    ByteArray bytes = WriteObjectBytes(*atlas);
    // Name "atlas" (8 with padding), two 12-byte references, names "a" and "b" (8 each),
    // two entries, tag "t" (4 with padding).
    EXPECT_EQ(emptySize + 8 + 24 + 16 + 2 * 104 + 4, bytes.size());

    SpriteAtlas* binaryCopy = Produce<SpriteAtlas>();
    ReadObjectBytes(*binaryCopy, bytes);
    TypeTree tree;
    // The tree is built from the original atlas and describes the layout of its bytes; the safe
    // read is guided by it, while the binary read relies on the layout alone.
    BuildObjectTypeTree(*atlas, tree);
    SpriteAtlas* safeCopy = Produce<SpriteAtlas>();
    SafeReadObjectBytes(*safeCopy, tree, bytes);
    // Both ways of reading must give the same atlas, down to writing identical bytes again.
    for (SpriteAtlas* copy : {binaryCopy, safeCopy})
    {
        EXPECT_STREQ("atlas", copy->GetName());
        EXPECT_EQ(core::string("t"), copy->GetTag());
        EXPECT_TRUE(copy->IsVariant());
        ASSERT_EQ(2u, copy->GetPackedSprites().size());
        EXPECT_EQ(core::string("b"), copy->GetPackedSpriteNames()[1]);
        ASSERT_NE(nullptr, copy->GetRenderData(*b));
        EXPECT_EQ(2.0f, copy->GetRenderData(*b)->textureRect.x);
        EXPECT_EQ(ToVector(bytes), ToVector(WriteObjectBytes(*copy)));
    }
}

TEST_F(SpriteAtlasTest, RemapVisitsThePackedSpritesAndEveryEntrysTwoTextures)
{
    SpriteAtlas* atlas = NewAtlas("t");
    Sprite* a = NewTaggedSprite("a", {"t"}, 1);
    SpriteAtlasData placement = PlacementAt(1.0f);
    placement.texture.SetInstanceID(1000);
    placement.alphaTexture.SetInstanceID(2000);
    atlas->AddPackedSprite(*a, placement);
    // The functor records each ID it is shown and, as the checks below bear out, answers with the
    // ID plus 10: 1000 becomes 1010.
    RecordingIDFunctor functor(10);
    InstanceIDRemapTransfer remap(&functor, true);
    atlas->TransferInstanceIDRemap(remap);
    // One packed sprite plus the two textures of its single entry. The sprite list is visited
    // before the map.
    ASSERT_EQ(3u, functor.seen.size());
    EXPECT_EQ(a->GetInstanceID(), functor.seen[0].first);
    EXPECT_EQ(1000, functor.seen[1].first);
    EXPECT_EQ(2000, functor.seen[2].first);
    // The lookup still works after the remap because the entry is found by the sprite's
    // render-data key, which does not contain instance IDs.
    EXPECT_EQ(1010, atlas->GetRenderData(*a)->texture.GetInstanceID());
    EXPECT_EQ(a->GetInstanceID() + 10, atlas->GetPackedSprites()[0].GetInstanceID());
}

TEST_F(SpriteAtlasTest, RegisteringTwiceKeepsOneEntryAndAnEmptyTagIsNeverFound)
{
    SpriteAtlas* atlas = NewAtlas("ui");
    Manager().Register(atlas->GetInstanceID());
    Manager().Register(atlas->GetInstanceID());
    // Instance ID 0 is ignored and leaves the list as it was.
    Manager().Register(0);
    EXPECT_EQ(std::vector<int32_t>{atlas->GetInstanceID()}, Manager().GetAtlasIDs("ui"));

    SpriteAtlas* untagged = NewAtlas("");
    Manager().Register(untagged->GetInstanceID());
    // Both of the sprite's tags are reserved, so the lookup fails although an atlas was just
    // registered under one of them.
    Sprite* sprite = NewTaggedSprite("s", {"", "~"}, 1);
    EXPECT_EQ(nullptr, Manager().FindAtlasForSprite(sprite->GetInstanceID()));
    // The reserved tags are not requested either.
    EXPECT_TRUE(Manager().GetRequestQueue().empty());
}

TEST_F(SpriteAtlasTest, SeveralMatchingAtlasesGiveTheLowestInstanceIDWithAWarning)
{
    // In-memory objects count down: the one made last has the lower instance ID.
    SpriteAtlas* a = NewAtlas("a");
    SpriteAtlas* b = NewAtlas("b");
    // The rest of the test depends on this order: b must have the lower ID although it is
    // registered second and its tag comes second on the sprite.
    ASSERT_LT(b->GetInstanceID(), a->GetInstanceID());
    Manager().Register(a->GetInstanceID());
    Manager().Register(b->GetInstanceID());
    Sprite* sprite = NewTaggedSprite("hero", {"a", "b"}, 1);
    LogRecorder log;
    EXPECT_EQ(b, Manager().FindAtlasForSprite(sprite->GetInstanceID()));
    ASSERT_EQ(1u, log.Entries().size());
    // The list shows tags, since both atlases are named "atlas". It runs by ascending instance ID,
    // not in the sprite's tag order, and each tag is followed by a comma, the last one included.
    EXPECT_EQ("Sprite hero matches more than one atlases (b,a,). Default to first atlas.", log.Entries()[0].message);
    EXPECT_EQ(kLogTypeWarning, log.Entries()[0].type);
}

TEST_F(SpriteAtlasTest, WaitingSpritesAreRequestedOnceAndBoundInArrivalOrder)
{
    std::vector<std::string> changes;
    LoggingUser firstUser("first", changes), secondUser("second", changes);
    Sprite* first = NewTaggedSprite("first", {"ui"}, 1);
    Sprite* second = NewTaggedSprite("second", {"ui"}, 2);
    first->AddUser(firstUser);
    second->AddUser(secondUser);
    // Binding at load asks the manager, which finds nothing and queues the sprite.
    first->AwakeAfterLoad(0);
    EXPECT_EQ(std::vector<core::string>{"ui"}, Manager().GetRequestQueue());
    // The recorder answers kListened, so this update sends the tag and empties the queue. The
    // sprite itself goes on waiting under the tag.
    Manager().Update();
    EXPECT_EQ(std::vector<std::string>{"ui"}, s_Requests);
    EXPECT_TRUE(Manager().GetRequestQueue().empty());
    // A second sprite with the tag joins the waiting entry; nothing is requested again.
    EXPECT_EQ(nullptr, Manager().FindAtlasForSprite(second->GetInstanceID()));
    Manager().Update();
    EXPECT_EQ(1u, s_Requests.size());
    EXPECT_EQ((std::vector<int32_t>{first->GetInstanceID(), second->GetInstanceID()}),
              Manager().GetWaitingSprites("ui"));

    SpriteAtlas* atlas = NewAtlas("ui");
    // Placements must be in the atlas before Register, because registering binds the waiting
    // sprites at once from whatever the atlas holds then.
    atlas->AddPackedSprite(*first, PlacementAt(32.0f));
    atlas->AddPackedSprite(*second, PlacementAt(48.0f));
    Manager().Register(atlas->GetInstanceID());
    // No Update has run since Register, so binding happened inside that call. The exact match also
    // shows that loading and queueing the sprites had reported no change before.
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), changes);
    EXPECT_TRUE(Manager().GetWaitingSprites("ui").empty());
    EXPECT_EQ(atlas->GetInstanceID(), first->GetSpriteAtlas().GetInstanceID());
    EXPECT_EQ(48.0f, second->GetRenderData().textureRect.x);
    EXPECT_EQ(Vector4f(100.0f, 8.0f, 100.0f, 8.0f), second->GetRenderData().uvTransform);
    // Found directly from now on.
    EXPECT_EQ(atlas, Manager().FindAtlasForSprite(second->GetInstanceID()));
}

TEST_F(SpriteAtlasTest, UnansweredRequestsKeepTheQueueForTheNextNewRequest)
{
    // A null warning means that the manager is expected to log nothing itself.
    struct Case
    {
        const char* name;
        SpriteAtlasRequestResult answer;
        const char* warning;
    };
    const Case cases[] = {
        {"nobody listens", SpriteAtlasRequestResult::kNotListened,
         "SpriteAtlasManager.atlasRequested wasn't listened to while Alpha requested."},
        // The layer that ran the scripts has logged the exception itself.
        {"the handler threw", SpriteAtlasRequestResult::kRaised, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The previous case leaves four recorded requests and an answer of kListened, so both are
        // set anew for each case.
        s_Requests.clear();
        s_Answer = c.answer;
        // The tags are given out of byte order on purpose: 'A' (0x41) sorts before 'b' (0x62), so
        // the queue must hand out Alpha first.
        Sprite* sprite = NewTaggedSprite("s", {"beta", "Alpha"}, 1);
        Manager().RequestLateBinding(sprite->GetInstanceID());
        {
            // The recorder lives only for this one update, so the count below covers the messages
            // of a single dispatch.
            LogRecorder log;
            Manager().Update();
            // Byte order puts upper case first; the dispatch stops at the first unanswered tag.
            EXPECT_EQ(std::vector<std::string>{"Alpha"}, s_Requests);
            ASSERT_EQ(c.warning != nullptr ? 1u : 0u, log.Entries().size());
            if (c.warning != nullptr)
            {
                EXPECT_EQ(c.warning, log.Entries()[0].message);
            }
        }
        // The unanswered tag stays in the queue along with the one never sent. HasRequests is
        // nevertheless false, so the following update sends nothing and an absent listener is not
        // asked on every update.
        EXPECT_EQ((std::vector<core::string>{"Alpha", "beta"}), Manager().GetRequestQueue());
        EXPECT_FALSE(Manager().HasRequests());
        Manager().Update();
        EXPECT_EQ(1u, s_Requests.size());

        // A request for a new tag sends the whole queue again.
        s_Answer = SpriteAtlasRequestResult::kListened;
        Sprite* other = NewTaggedSprite("o", {"gamma"}, 2);
        Manager().RequestLateBinding(other->GetInstanceID());
        Manager().Update();
        // The record was not cleared since the failed dispatch: the first Alpha is from that
        // attempt, the other three are the full queue sent in byte order.
        EXPECT_EQ((std::vector<std::string>{"Alpha", "Alpha", "beta", "gamma"}), s_Requests);
        EXPECT_TRUE(Manager().GetRequestQueue().empty());
        Destroy(sprite);
        Destroy(other);
        // A tag that already has waiting sprites is not requested again, so the next case, which
        // uses the same tags, needs a manager without waiting entries. The request function is not
        // set again and stays installed.
        DestroySpriteAtlasManager();
        CreateSpriteAtlasManager();
    }
}

TEST_F(SpriteAtlasTest, AtlasesThatWentAwayArePurgedAtTheNextUpdate)
{
    SpriteAtlas* kept = NewAtlas("ui");
    SpriteAtlas* gone = NewAtlas("ui");
    SpriteAtlas* alone = NewAtlas("solo");
    Manager().Register(kept->GetInstanceID());
    Manager().Register(gone->GetInstanceID());
    Manager().Register(alone->GetInstanceID());
    // The IDs are read while the atlases still exist; after Destroy the objects can no longer be
    // asked.
    const int32_t goneID = gone->GetInstanceID(), aloneID = alone->GetInstanceID();
    Destroy(gone);
    Destroy(alone);
    Sprite* sprite = NewTaggedSprite("s", {"ui", "solo"}, 1);
    // The destroyed atlas was made later and so has the lower ID. A lookup that took the lowest ID
    // without checking that its object still exists would pick that one instead of the surviving
    // atlas.
    EXPECT_EQ(kept, Manager().FindAtlasForSprite(sprite->GetInstanceID()));
    // Kept sorted by instance ID.
    EXPECT_EQ((std::vector<int32_t>{std::min(kept->GetInstanceID(), goneID), std::max(kept->GetInstanceID(), goneID)}),
              Manager().GetAtlasIDs("ui"));
    // The lookup only passes over dead atlases; their IDs stay registered until Update removes
    // them.
    EXPECT_EQ(std::vector<int32_t>{aloneID}, Manager().GetAtlasIDs("solo"));
    Manager().Update();
    EXPECT_EQ(std::vector<int32_t>{kept->GetInstanceID()}, Manager().GetAtlasIDs("ui"));
    // When the last atlas of a tag is purged, asking for the tag gives an empty list.
    EXPECT_TRUE(Manager().GetAtlasIDs("solo").empty());
}
