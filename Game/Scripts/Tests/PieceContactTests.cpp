// Pieces in contact over stand-in bodies and colliders: mass from the outline, the merge of equal
// denominators (who absorbs, how long it takes, one merge only), red flashes for mismatches, and
// the merging pieces that cancel amounts.
#include <gtest/gtest.h>

#include <string>

#include "Game/Scripts/Amounts/FractionTable.h"
#include "Game/Scripts/Cutting/PieceCutter.h"
#include "Game/Scripts/Pieces/CutInterfaces.h"
#include "Game/Scripts/Pieces/FractionPiece.h"
#include "Game/Scripts/Pieces/MergingPiece.h"
#include "Game/Scripts/Pieces/PieceBehaviour.h"
#include "Game/Scripts/Pieces/SoundingPiece.h"
#include "Game/Scripts/Tests/PieceWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Collider2D.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace oe = OrvixEngine;

namespace
{
const char* const kQuarters = R"(<fractions><default name="default"/>
<set name="default"><entries><fraction numerator="1" denominator="4"/><fraction numerator="2" denominator="4"/>
<fraction numerator="3" denominator="4"/><fraction numerator="1" denominator="2"/></entries></set>
</fractions>)";

// Tags as the test gives them: objects named "unblocker..." carry the unblocking tag.
KestromString* TagByName(oe::GameObject* object)
{
    const bool unblocker = KestromStringToUTF8(object->get_name()).rfind("unblocker", 0) == 0;
    return KestromStringFromUTF8(unblocker ? PieceBehaviour::kUnblockTag : "Untagged");
}

class PieceContactTest : public PieceWorld
{
protected:
    void SetUp() override
    {
        PieceWorld::SetUp();
        m_Resources->Put(FractionTable::kResourcePath, kQuarters);
    }
    void TearDown() override
    {
        // Pieces that have not started yet read the table in this frame; it goes after them.
        RunFrame();
        FractionTable::ClearInstance();
        PieceWorld::TearDown();
    }

    // A square piece of numerator/denominator with a body, built; the behaviour of class T added last.
    template <class T> T* NewPiece(const char* name, int32_t numerator, int32_t denominator)
    {
        PolygonShape* shape = NewShapeObject(name);
        shape->drawOutline = false;
        oe::GameObject* object = shape->get_gameObject();
        m_Fakes->Add<oe::Rigidbody2D>(object);
        FractionPiece* piece = object->AddComponent<FractionPiece>();
        piece->shape = shape;
        piece->spec->numerator = numerator;
        piece->spec->denominator = denominator;
        shape->Build();
        piece->SetAmount();
        return object->AddComponent<T>();
    }
    static std::string AmountText(oe::Component* on)
    {
        FractionAmount* amount = on->get_gameObject()->GetComponent<FractionPiece>()->GetAmount();
        return amount == nullptr
                   ? "none"
                   : std::to_string(amount->get_Numerator()) + "/" + std::to_string(amount->get_Denominator());
    }
    static bool Alive(oe::Component* on) { return oe::Object::op_Implicit(on); }
    // Both handlers run, as the physics step sends the message to each body.
    static void Touch(PieceBehaviour* a, PieceBehaviour* b)
    {
        a->Contact(b->get_gameObject());
        b->Contact(a->get_gameObject());
    }
    // Frames of 0.02 s until the piece is gone; the count, or -1 after the limit.
    int32_t FramesUntilGone(oe::Component* piece, int32_t limit = 100)
    {
        for (int32_t frame = 1; frame <= limit; ++frame)
        {
            RunFrame();
            if (!Alive(piece))
                return frame;
        }
        return -1;
    }
};

TEST_F(PieceContactTest, MassIsTheOutlinesAreaTimesTheDensityWhateverItsWinding)
{
    auto* physics = NewPiece<PiecePhysics>("whole", 1, 1);
    FakeRecord& body = FakeComponents::Of(physics->get_gameObject()->GetComponent<oe::Rigidbody2D>());
    physics->Prepare();
    EXPECT_NEAR(body.mass, 16.0f, 1e-3f);
    physics->SetDensity(2.0f);
    EXPECT_NEAR(body.mass, 32.0f, 1e-3f);
    // A clockwise outline gives a negative computed mass; the body gets its size.
    FakeRecord& collider = ColliderOf(physics->get_gameObject()->GetComponent<PolygonShape>());
    collider.paths = {{{-2, -2}, {-2, 2}, {2, 2}, {2, -2}}};
    physics->SetDensity(1.0f);
    EXPECT_NEAR(body.mass, 16.0f, 1e-3f);
    // Turned off, the mass is left alone.
    physics->autoMass = false;
    physics->SetDensity(3.0f);
    EXPECT_NEAR(body.mass, 16.0f, 1e-3f);

    // A cut's halves each weigh half.
    auto* whole = NewPiece<PiecePhysics>("cut", 1, 1);
    auto* a = NewPiece<PiecePhysics>("a", 1, 1);
    auto* b = NewPiece<PiecePhysics>("b", 1, 1);
    ICutTarget::ApplyCut(whole->get_gameObject()->GetComponent<PolygonShape>(), a->get_gameObject(),
                         b->get_gameObject(), 0, -2, 0, 2);
    for (PiecePhysics* half : {a, b})
    {
        half->UpdateMass();
        EXPECT_NEAR(FakeComponents::Of(half->get_gameObject()->GetComponent<oe::Rigidbody2D>()).mass, 8.0f, 1e-3f);
    }
}

TEST_F(PieceContactTest, TheLargerOfEqualRanksAbsorbsOnceAfterTheMergeTime)
{
    struct Case
    {
        int32_t aNumerator, bNumerator;
        bool quick;
        const char* sum;
        int32_t frames;
    };
    // 0.5 s is 25 frames of 0.02 s, 0.1 s five.
    const Case cases[] = {{1, 2, false, "3/4", 25}, {2, 1, false, "3/4", 25}, {1, 1, true, "2/4", 5}};
    for (const Case& c : cases)
    {
        auto* a = NewPiece<PieceBehaviour>("a", c.aNumerator, 4);
        auto* b = NewPiece<PieceBehaviour>("b", c.bNumerator, 4);
        a->quickMerge = b->quickMerge = c.quick;
        RunFrame();
        Touch(a, b);
        // Equal values: the first handler absorbs and the absorbed piece ignores contacts from then on,
        // its own handler included.
        PieceBehaviour* absorbing = c.aNumerator >= c.bNumerator ? a : b;
        PieceBehaviour* absorbed = absorbing == a ? b : a;
        EXPECT_TRUE(absorbed->ignoreContacts);
        EXPECT_FALSE(FakeComponents::Of(absorbed->get_gameObject()->GetComponent<oe::Collider2D>()).enabled);
        EXPECT_TRUE(absorbed->get_gameObject()->GetComponent<oe::Rigidbody2D>()->get_isKinematic());
        absorbed->Contact(absorbing->get_gameObject());
        EXPECT_NEAR(FramesUntilGone(absorbed), c.frames, 1) << c.sum;
        EXPECT_EQ(AmountText(absorbing), c.sum);
        for (int32_t i = 0; i < 30; ++i)
            RunFrame();
        EXPECT_EQ(AmountText(absorbing), c.sum) << "one merge only";
        oe::Object::Destroy(absorbing->get_gameObject());
    }
}

TEST_F(PieceContactTest, AHigherRankAbsorbsWhateverTheValues)
{
    auto* small = NewPiece<PieceBehaviour>("small", 1, 4);
    auto* large = NewPiece<PieceBehaviour>("large", 2, 4);
    small->rank = 1;
    small->quickMerge = large->quickMerge = true;
    RunFrame();
    Touch(small, large);
    EXPECT_GT(FramesUntilGone(large), 0);
    EXPECT_EQ(AmountText(small), "3/4");
}

TEST_F(PieceContactTest, AMismatchFlashesOncePerNewPartnerInARow)
{
    auto* piece = NewPiece<PieceBehaviour>("piece", 1, 4);
    auto* half = NewPiece<PieceBehaviour>("half", 1, 2);
    auto* other = NewPiece<PieceBehaviour>("other", 1, 2);
    RunFrame();
    piece->Contact(half->get_gameObject());
    EXPECT_EQ(piece->lastMismatch, half->get_gameObject());
    piece->Contact(other->get_gameObject());
    EXPECT_EQ(piece->lastMismatch, other->get_gameObject());
    piece->Contact(half->get_gameObject());
    EXPECT_EQ(piece->lastMismatch, half->get_gameObject());
    // No merge started between different denominators.
    EXPECT_FALSE(half->ignoreContacts);
    // A piece whose first piece behaviour is another kind never flashes.
    auto* merging = NewPiece<MergingPiece>("merging", 1, 4);
    auto* behind = merging->get_gameObject()->AddComponent<PieceBehaviour>();
    behind->Contact(half->get_gameObject());
    EXPECT_EQ(behind->lastMismatch, nullptr);
}

TEST_F(PieceContactTest, MergingPiecesCancelTheirAmounts)
{
    // Equal amounts both vanish with one effect where they met.
    oe::GameObject* effect = NewObject("Effect");
    auto* quarter = NewPiece<MergingPiece>("quarter", 1, 4);
    quarter->mergeEffect = effect;
    auto* partner = NewPiece<PieceBehaviour>("partner", 1, 4);
    RunFrame();
    EXPECT_TRUE(quarter->Meet(partner->get_gameObject(), oe::Vector3{1, 2, 0}));
    EXPECT_FALSE(quarter->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(partner->get_gameObject()->get_activeSelf());
    RunFrame();
    EXPECT_FALSE(Alive(quarter));
    EXPECT_FALSE(Alive(partner));
    int32_t effects = 0;
    ManagedArray<oe::GameObject*>* all = oe::Object::FindObjectsOfType<oe::GameObject>();
    for (uint64_t i = 0; i < all->Length(); ++i)
        if (KestromStringToUTF8(all->Elements()[i]->get_name()) == "Effect(Clone)")
        {
            ++effects;
            EXPECT_EQ(all->Elements()[i]->get_transform()->get_position().y, 2.0f);
        }
    EXPECT_EQ(effects, 1);

    // 3/4 against 1/4 leaves 1/2 whichever of the two is the merging piece.
    for (bool mergingIsLarger : {true, false})
    {
        auto* merging = NewPiece<MergingPiece>("merging", mergingIsLarger ? 3 : 1, 4);
        auto* absorbing = NewPiece<PieceBehaviour>("absorbing", mergingIsLarger ? 1 : 3, 4);
        RunFrame();
        EXPECT_TRUE(merging->Meet(absorbing->get_gameObject(), oe::Vector3{0, 0, 0}));
        RunFrame();
        oe::Component* survivor = mergingIsLarger ? static_cast<oe::Component*>(merging) : absorbing;
        oe::Component* gone = mergingIsLarger ? static_cast<oe::Component*>(absorbing) : merging;
        ASSERT_TRUE(Alive(survivor));
        EXPECT_FALSE(Alive(gone));
        // The table's first fraction of that value: 2/4 here.
        EXPECT_DOUBLE_EQ(survivor->get_gameObject()->GetComponent<FractionPiece>()->GetAmount()->get_Value(), 0.5);
    }
    // A partner without an absorbing piece is no partner.
    auto* lone = NewPiece<MergingPiece>("lone", 1, 4);
    auto* plain = NewPiece<PiecePhysics>("plain", 1, 4);
    EXPECT_FALSE(lone->Meet(plain->get_gameObject(), oe::Vector3{0, 0, 0}));
}

TEST_F(PieceContactTest, ASoundingPieceFallsSilentWhenAnAbsorbingPieceHitsIt)
{
    PolygonShape* shape = NewShapeObject("sounding");
    shape->drawOutline = false;
    oe::GameObject* object = shape->get_gameObject();
    auto* source = m_Fakes->Add<oe::AudioSource>(object);
    oe::GameObject* effect = NewObject(SoundingPiece::kEffectChildName, object);
    object->SetActive(false);
    auto* sounding = object->AddComponent<SoundingPiece>();
    EXPECT_TRUE(sounding->removeChildOnHit);
    EXPECT_FLOAT_EQ(sounding->labelScale, 0.7f);
    sounding->sounds->Add(FakeComponents::NewClip(2.0f));
    object->SetActive(true);
    RunFrame();
    EXPECT_EQ(sounding->effectChild, effect);
    EXPECT_EQ(FakeComponents::Of(source).plays, 1);
    // A plain object is no hit; an absorbing piece is.
    sounding->Hit(NewObject("plain"));
    EXPECT_EQ(FakeComponents::Of(source).stops, 0);
    sounding->Hit(NewPiece<PieceBehaviour>("absorbing", 1, 4)->get_gameObject());
    RunFrame();
    EXPECT_EQ(FakeComponents::Of(source).stops, 1);
    EXPECT_FALSE(oe::Object::op_Implicit(effect));
}

TEST_F(PieceContactTest, CuttersAreLockedThroughAMergeAndACutInProgressBlocksIt)
{
    auto* a = NewPiece<PieceBehaviour>("a", 2, 4);
    auto* b = NewPiece<PieceBehaviour>("b", 1, 4);
    a->quickMerge = b->quickMerge = true;
    RunFrame();
    PieceCutter* cutters[2];
    for (int32_t i = 0; i < 2; ++i)
    {
        oe::GameObject* object = (i == 0 ? a : b)->get_gameObject();
        // Inactive while it is added, so the cutter does not start; only its flags are read here.
        object->SetActive(false);
        cutters[i] = object->AddComponent<PieceCutter>();
        cutters[i]->set_enabled(false);
        object->SetActive(true);
    }
    cutters[1]->cutting = true;
    a->Contact(b->get_gameObject());
    EXPECT_FALSE(b->ignoreContacts);
    cutters[1]->cutting = false;
    a->Contact(b->get_gameObject());
    EXPECT_TRUE(cutters[0]->IsLocked());
    EXPECT_TRUE(cutters[1]->IsLocked());
    EXPECT_GT(FramesUntilGone(b), 0);
    // The absorbing piece's cutter is free again; the absorbed one went locked.
    EXPECT_FALSE(cutters[0]->IsLocked());
    EXPECT_EQ(AmountText(a), "3/4");
}

TEST_F(PieceContactTest, AContactWithTheUnblockingTagOnlyClearsTheBlockWhenAsked)
{
    const InternalCallEntry calls[] = {InternalCallOf("OrvixEngine.GameObject::get_tag", &TagByName)};
    RegisterInternalCallTable(calls);
    InternalCallSlot::ForgetAllResolved();
    const struct
    {
        bool unblockOnTag;
        const char* other;
        bool blockedAfter, merges;
    } cases[] = {
        // The tag clears the block and nothing more: the tagged partner is not merged with.
        {true, "unblocker", false, false},
        // Not asked to: the tag means nothing and the contact goes on to the merge.
        {false, "unblocker", true, true},
        {true, "plain", true, true},
    };
    for (const auto& c : cases)
    {
        auto* piece = NewPiece<PieceBehaviour>("piece", 2, 4);
        auto* other = NewPiece<PieceBehaviour>(c.other, 1, 4);
        piece->unblockOnTag = c.unblockOnTag;
        piece->pairBlocked = true;
        RunFrame();
        piece->Contact(other->get_gameObject());
        EXPECT_EQ(piece->pairBlocked, c.blockedAfter) << c.other << " " << c.unblockOnTag;
        EXPECT_EQ(other->ignoreContacts, c.merges) << c.other << " " << c.unblockOnTag;
        oe::Object::Destroy(piece->get_gameObject());
        oe::Object::Destroy(other->get_gameObject());
        RunFrame();
    }
}
} // namespace
