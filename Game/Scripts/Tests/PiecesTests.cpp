// Fraction pieces and their labels over stand-in components: amounts from settings, the split of a
// cut by area, locking, the cut limit, attachments, and the label's digits, bar, scale and colours.
#include <gtest/gtest.h>

#include <string>

#include "Game/Plugins/Tween/TweenEngine.h"
#include "Game/Scripts/Amounts/FractionTable.h"
#include "Game/Scripts/Pieces/CutInterfaces.h"
#include "Game/Scripts/Pieces/FractionLabel.h"
#include "Game/Scripts/Pieces/FractionPiece.h"
#include "Game/Scripts/Tests/PieceWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace oe = OrvixEngine;

namespace
{
// The default set allows thirds and halves; kind 7's set ("eighths") eighths.
const char* const kFractions = R"(<fractions><default name="default"/>
<set name="default"><entries><fraction numerator="1" denominator="3"/><fraction numerator="1" denominator="2"/>
<fraction numerator="2" denominator="3"/></entries></set>
<set name="base"><entries><fraction numerator="1" denominator="2"/></entries></set>
<set name="eighths"><entries><fraction numerator="1" denominator="8"/><fraction numerator="2" denominator="8"/>
<fraction numerator="3" denominator="8"/><fraction numerator="4" denominator="8"/><fraction numerator="5" denominator="8"/>
<fraction numerator="6" denominator="8"/><fraction numerator="7" denominator="8"/></entries></set>
</fractions>)";

// The colour a label part must have again once it is shown after being hidden.
const oe::Color kWhite{1, 1, 1, 1};

class PiecesTest : public PieceWorld
{
protected:
    void SetUp() override
    {
        // The base goes first: it creates m_Resources, which is an empty optional until then and
        // can't take the fractions.
        PieceWorld::SetUp();
        m_Resources->Put(FractionTable::kResourcePath, kFractions);
    }
    void TearDown() override
    {
        // The table is dropped with the resources it was read from, so that the next test loads
        // its own.
        FractionTable::ClearInstance();
        PieceWorld::TearDown();
    }

    // A whole square piece (area 16), built.
    FractionPiece* NewPiece(const char* name, int32_t numerator = 1, int32_t denominator = 1, int32_t kind = 0)
    {
        // The shape takes its outline from the catalogue entry of the name set for it, and the
        // tests rely on the built square reaching from -2 to 2 on both axes.
        PolygonShape* shape = NewShapeObject(name);
        shape->drawOutline = false;
        FractionPiece* piece = shape->get_gameObject()->AddComponent<FractionPiece>();
        piece->shape = shape;
        // The spec is filled in before SetAmount, which turns it into the piece's amount. A test
        // that changes the spec later, such as its cutLimit or wholeAsDigit, has to call SetAmount
        // again.
        piece->spec->numerator = numerator;
        piece->spec->denominator = denominator;
        piece->spec->kind = kind;
        shape->Build();
        piece->SetAmount();
        return piece;
    }

    // A label under the piece with two sprite children (the rows' first digits are its children).
    struct LabelParts
    {
        // The renderers are kept here as well as in the label's own lists, so a test can still
        // look at one that was left out of the label.
        FractionLabel* label;
        oe::SpriteRenderer* numerator[2];
        oe::SpriteRenderer* denominator[2];
        oe::SpriteRenderer* whole;
        oe::SpriteRenderer* bar;
    };
    LabelParts NewLabel(FractionPiece* piece, int32_t numeratorRenderers = 2)
    {
        // The label's object is a child of the piece's object, and the label also points back to
        // the piece as its owner.
        oe::GameObject* object = NewObject("Label", piece->get_gameObject());
        LabelParts parts{};
        parts.label = object->AddComponent<FractionLabel>();
        parts.label->owner = piece;
        // Makes one child of the label at the given local position, with a fake renderer that has
        // no sprite yet. A sprite found on a digit later was therefore put there by the label.
        const auto sprite = [&](const char* name, oe::Vector3 at)
        {
            oe::GameObject* child = NewObject(name, object);
            child->get_transform()->set_localPosition(at);
            return m_Fakes->Add<oe::SpriteRenderer>(child);
        };
        for (int32_t i = 0; i < 2; ++i)
        {
            parts.numerator[i] = sprite("num", {0, 0.6f, 0});
            parts.denominator[i] = sprite("den", {0, -0.6f, 0});
            // With numeratorRenderers at 1 the second numerator renderer exists but the label
            // doesn't know it, so a numerator of two digits has too few places. The denominator
            // row keeps both.
            if (i < numeratorRenderers)
                parts.label->numeratorDigits->Add(parts.numerator[i]);
            parts.label->denominatorDigits->Add(parts.denominator[i]);
        }
        parts.whole = sprite("whole", {0, 0, 0});
        parts.bar = sprite("bar", {0, 0, 0});
        // The width of 0.2 is what the bar's scale is worked out from: a row 0.48 wide needs a
        // scale of 2.4.
        parts.bar->set_sprite(FakeComponents::NewSprite(0.2f, 0.05f));
        parts.label->wholeDigit = parts.whole;
        parts.label->bar = parts.bar;
        // Digit d is 0.4 + d / 100 wide, so each digit's width can be told apart.
        for (int32_t d = 0; d < 10; ++d)
            parts.label->digitSprites->Add(FakeComponents::NewSprite(0.4f + float(d) / 100.0f, 0.6f));
        // Tests that expect a scale of 1, or an unchanged one, start from this value.
        parts.label->SetFixedScale(1.0f);
        return parts;
    }
    static bool Active(oe::Component* component) { return component->get_gameObject()->get_activeSelf(); }
    static oe::Sprite* SpriteOf(oe::SpriteRenderer* renderer) { return renderer->get_sprite(); }
    // Writes the amount as it is held, without reducing it: 12 over 16 reads "12/16". A locked
    // piece returns no amount and reads "none".
    static std::string AmountText(FractionPiece* piece)
    {
        FractionAmount* amount = piece->GetAmount();
        return amount == nullptr
                   ? "none"
                   : std::to_string(amount->get_Numerator()) + "/" + std::to_string(amount->get_Denominator());
    }
    // The whole cut by the vertical chord at x, drawn upwards: A gets the side left of it.
    void Cut(FractionPiece* whole, FractionPiece* a, FractionPiece* b, float x)
    {
        // The chord runs over the square's full height, from y = -2 to y = 2, so the left part is
        // (x + 2) / 4 of the area.
        ICutTarget::ApplyCut(whole->shape, a->get_gameObject(), b->get_gameObject(), x, -2, x, 2);
        // The halves need their cut outlines from ApplyCut first, because the whole's amount is
        // then shared out by their areas.
        ICutListener::OnCut(whole, a->get_gameObject(), b->get_gameObject());
    }
};

TEST_F(PiecesTest, AWholeCutTwoToOneGivesTwoThirdsAndOneThird)
{
    // All three pieces start as 1/1, so the amounts of a and b below can only come from the cut.
    FractionPiece* whole = NewPiece("whole");
    FractionPiece* a = NewPiece("a");
    FractionPiece* b = NewPiece("b");
    EXPECT_EQ(AmountText(whole), "1/1");
    // x = 2/3: the left side is 2/3 of the square.
    Cut(whole, a, b, 2.0f / 3.0f);
    EXPECT_EQ(AmountText(a), "2/3");
    EXPECT_EQ(AmountText(b), "1/3");
    // Each half keeps its cut outline: the amount re-bases the ratio, it does not rescale.
    EXPECT_NEAR(a->shape->get_Mesh()->get_Path()->get_Area(), 16.0 * 2.0 / 3.0, 1e-3);
    EXPECT_NEAR(a->shape->get_Mesh()->get_Path()->GetRatio(), 2.0 / 3.0, 1e-3);

    // The whole keeps its outline and its amount of 1/1 through the first cut, so it can be cut
    // again into two fresh pieces; x = 0 is the middle.
    FractionPiece* c = NewPiece("c");
    FractionPiece* d = NewPiece("d");
    Cut(whole, c, d, 0.0f);
    EXPECT_EQ(AmountText(c), "1/2");
    EXPECT_EQ(AmountText(d), "1/2");
}

TEST_F(PiecesTest, ARefusedSplitChangesNeitherHalf)
{
    FractionPiece* whole = NewPiece("whole");
    FractionPiece* a = NewPiece("a");
    FractionPiece* b = NewPiece("b");
    // The holders are compared by address, so a holder replaced by another with the same amount
    // would fail the test too.
    PieceAmount* aBefore = a->holder;
    PieceAmount* bBefore = b->holder;
    // A sliver of 1/40: the big side snaps to 1 and leaves nothing.
    EXPECT_EQ(CatchRaised([&] { Cut(whole, a, b, 1.9f); }).className, "FractionException");
    EXPECT_EQ(a->holder, aBefore);
    EXPECT_EQ(b->holder, bBefore);
    EXPECT_EQ(a->spec->numerator, 1);
}

TEST_F(PiecesTest, ALockedPieceIgnoresEveryRequest)
{

    FractionPiece* piece = NewPiece("piece");
    LabelParts parts = NewLabel(piece);
    // The label is attached before the lock, so that the scale request further down has a label it
    // could reach.
    piece->Lock();
    // Read from the field, because GetAmount gives null once the piece is locked.
    PieceAmount* holder = piece->holder;
    EXPECT_EQ(piece->GetAmount(), nullptr);
    // A separate spec object, so that the address alone tells whether SetSpec took it.
    PieceSpec* half = PieceSpec::New();
    half->denominator = 2;
    piece->SetSpec(half);
    piece->ReplaceAmount(nullptr);
    piece->SetLabelScale(0.25f);
    piece->OnCutStarted();
    FractionPiece* a = NewPiece("a");
    FractionPiece* b = NewPiece("b");
    // The locked piece is the one being cut. Its would-be halves are not locked, yet they must
    // stay at the 1/1 they were built with.
    Cut(piece, a, b, 0.0f);
    EXPECT_EQ(piece->holder, holder);
    EXPECT_NE(piece->spec, half);
    EXPECT_EQ(piece->cutCount, 0);
    EXPECT_EQ(AmountText(a), "1/1");
    // Still the 1 given by NewLabel, not the 0.25 asked for above.
    EXPECT_FLOAT_EQ(parts.label->fixedScaleValue, 1.0f);
}

TEST_F(PiecesTest, TheCutLimitHidesTheLabelAtItsCutStart)
{
    // A limit of 3 shows the label for starts 1 and 2 and hides it from start 3 on. A limit of 0
    // means no limit, so the label stays through all five starts.
    for (const int32_t limit : {3, 0})
    {
        FractionPiece* piece = NewPiece("piece");
        LabelParts parts = NewLabel(piece);
        piece->spec->cutLimit = limit;
        // The spec has changed since NewPiece set the amount, so it is applied again.
        piece->SetAmount();
        for (int32_t start = 1; start <= 5; ++start)
        {
            ICutStartListener::OnCutStarted(piece);
            // Hiding works through the colour's alpha and not through the active flag, so the
            // record's colour is what has to be read.
            const bool hidden = FakeComponents::Of(parts.numerator[0]).color.a == 0.0f;
            EXPECT_EQ(hidden, limit != 0 && start >= limit) << "limit " << limit << ", start " << start;
        }
    }
}

TEST_F(PiecesTest, AnAttachmentOutsideItsHalfIsDestroyedOnThatHalfOnly)
{
    FractionPiece* whole = NewPiece("whole");
    FractionPiece* a = NewPiece("a");
    FractionPiece* b = NewPiece("b");
    // Both attachments hang under a, which gets the side left of x = 0. The one at -1 lies within
    // that half, the one at 1.5 in the part cut away.
    oe::GameObject* inside = NewObject("inside", a->get_gameObject());
    inside->get_transform()->set_localPosition({-1, 0, 0});
    oe::GameObject* outside = NewObject("outside", a->get_gameObject());
    outside->get_transform()->set_localPosition({1.5f, 0, 0});
    a->attachments->Add(inside);
    a->attachments->Add(outside);
    Cut(whole, a, b, 0.0f);
    // Destroy takes effect at the end of the frame, so the outcome can be checked only after one
    // has run.
    RunFrame();
    // Stops the test here on a wrong count, since the next line reads the first entry.
    ASSERT_EQ(a->attachments->Count(), 1);
    EXPECT_EQ((*a->attachments)[0], inside);
    // The pointer itself stays non-null after the object is destroyed; the engine's conversion to
    // bool is what tells whether the object still lives.
    EXPECT_FALSE(oe::Object::op_Implicit(outside));
    EXPECT_TRUE(oe::Object::op_Implicit(inside));
}

TEST_F(PiecesTest, ThreeEighthsShowsEachRowCentredOverABarAsWideAsTheWiderRow)
{
    // The default set has no eighths, so the piece needs the kind whose set holds 3/8.
    FractionPiece* piece = NewPiece("piece", 3, 8, PieceSpec::kFallbackKind);
    LabelParts parts = NewLabel(piece);
    parts.label->Show();
    EXPECT_EQ(AmountText(piece), "3/8");
    EXPECT_TRUE(Active(parts.numerator[0]));
    // The numerator 3 needs one renderer, and the spare one is switched off.
    EXPECT_FALSE(Active(parts.numerator[1]));
    EXPECT_EQ(SpriteOf(parts.numerator[0]), (*parts.label->digitSprites)[3]);
    EXPECT_EQ(SpriteOf(parts.denominator[0]), (*parts.label->digitSprites)[8]);
    EXPECT_FALSE(Active(parts.whole));
    EXPECT_TRUE(Active(parts.bar));
    // One digit per row: centred on the origin, its height kept.
    EXPECT_FLOAT_EQ(parts.numerator[0]->get_transform()->get_localPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(parts.denominator[0]->get_transform()->get_localPosition().y, -0.6f);
    // The wider row is the 8 (0.48 wide) over a bar sprite 0.2 wide.
    EXPECT_NEAR(parts.bar->get_transform()->get_localScale().x, 0.48f / 0.2f, 1e-5);
    // The label sits at the polygon's centre of mass, at the fixed scale.
    EXPECT_NEAR(parts.label->get_transform()->get_localPosition().x, 0.0f, 1e-4);
    const oe::Vector3 scale = parts.label->get_transform()->get_localScale();
    // Only x and y follow the fixed scale. With a scale of 1 the two can't be told apart here; the
    // test with 0.5 below does that.
    EXPECT_EQ(scale.x, 1.0f);
    EXPECT_EQ(scale.z, 1.0f);
}

TEST_F(PiecesTest, TwelveSixteenthsWithOneNumeratorRendererLogsAndChangesNothing)
{
    FractionPiece* piece = NewPiece("piece", 12, 16, PieceSpec::kFallbackKind);
    LabelParts parts = NewLabel(piece, 1);
    // Switched off beforehand because a successful Show switches the bar on. If it is still off
    // afterwards, Show gave up before touching it.
    parts.bar->get_gameObject()->SetActive(false);
    EXPECT_EQ(AmountText(piece), "12/16");
    parts.label->Show();
    EXPECT_EQ(CoreApiWorld::CountLogged("too few digits for 12 over 16"), 1);
    EXPECT_FALSE(Active(parts.bar));
    // The first numerator digit would have fitted, but it has no sprite either: the renderers are
    // counted before any digit is written.
    EXPECT_EQ(SpriteOf(parts.numerator[0]), nullptr);
}

TEST_F(PiecesTest, WholeAmountsAsOneDigit)
{
    const struct
    {
        // A digit of -1 stands for no single digit: the amount is then drawn as a fraction with
        // its bar. So 1/1 appears as 1 or as 1 over 1 depending on wholeAsDigit, and 0/1 appears
        // as 0.
        int32_t numerator;
        bool wholeAsDigit;
        int32_t digit;
    } cases[] = {{1, true, 1}, {0, true, 0}, {1, false, -1}};
    for (const auto& c : cases)
    {
        FractionPiece* piece = NewPiece("piece", c.numerator, 1);
        // SetAmount has to follow, as NewPiece already applied the spec with the old flag.
        piece->spec->wholeAsDigit = c.wholeAsDigit;
        piece->SetAmount();
        LabelParts parts = NewLabel(piece);
        parts.label->Show();
        EXPECT_EQ(Active(parts.whole), c.digit >= 0) << c.numerator;
        EXPECT_EQ(Active(parts.bar), c.digit < 0) << c.numerator;
        // In the fraction case the denominator 1 must be drawn with its own digit sprite.
        if (c.digit >= 0)
            EXPECT_EQ(SpriteOf(parts.whole), (*parts.label->digitSprites)[c.digit]) << c.numerator;
        else
            EXPECT_EQ(SpriteOf(parts.denominator[0]), (*parts.label->digitSprites)[1]);
    }
}

TEST_F(PiecesTest, FixedScaleHideAndShow)
{
    FractionPiece* piece = NewPiece("piece");
    LabelParts parts = NewLabel(piece);
    // Asked of the piece, which passes it on to its label; z stays at 1.
    piece->SetLabelScale(0.5f);
    const oe::Vector3 scale = parts.label->get_transform()->get_localScale();
    EXPECT_EQ(scale.x, 0.5f);
    EXPECT_EQ(scale.y, 0.5f);
    EXPECT_EQ(scale.z, 1.0f);
    // Hiding sets the alpha to 0, and showing must bring back the full colour.
    parts.label->SetVisible(false);
    EXPECT_EQ(FakeComponents::Of(parts.bar).color.a, 0.0f);
    parts.label->SetVisible(true);
    const oe::Color shown = FakeComponents::Of(parts.bar).color;
    EXPECT_EQ(shown.r, kWhite.r);
    EXPECT_EQ(shown.a, kWhite.a);
}

TEST_F(PiecesTest, APulseTweensTheDenominatorDigitsOnly)
{
    FractionPiece* piece = NewPiece("piece", 1, 2);
    LabelParts parts = NewLabel(piece);
    // The numerator digits get a material as well, so a missing material can't be the reason why
    // they aren't tweened.
    for (oe::SpriteRenderer* digit :
         {parts.numerator[0], parts.numerator[1], parts.denominator[0], parts.denominator[1]})
        FakeComponents::Of(digit).materials = {FakeComponents::NewMaterial()};
    parts.label->Show();
    parts.label->Pulse(oe::Color{1, 0, 0, 1});
    auto* tween = parts.denominator[0]->get_gameObject()->GetComponent<TweenEngine>();
    // The tween is woken below, so the test must stop here if there is none.
    ASSERT_NE(tween, nullptr);
    EXPECT_EQ(parts.numerator[0]->get_gameObject()->GetComponent<TweenEngine>(), nullptr);
    // Waking, the tween reads its table: the repeat option must be the tween engine's own value, as
    // a plain number is taken for a float by the engine and refused.
    const RaisedException raised = CatchRaised([&] { tween->Awake(); });
    EXPECT_EQ(raised.className, "") << raised.message;
}

TEST(PieceSpecTest, KindNames)
{
    EXPECT_EQ(KestromStringToUTF8(PieceSpec::New()->GetSetName()), "default");
    EXPECT_STREQ(PieceSpec::SetNameOfKind(1), "base");
    // Kinds 12 and 13 share one name, so parsing that name can give back only one of them, and it
    // gives 12.
    EXPECT_STREQ(PieceSpec::SetNameOfKind(12), PieceSpec::SetNameOfKind(13));
    // A kind without a name of its own gets the name of kind 7, which is also what parsing null
    // gives.
    EXPECT_STREQ(PieceSpec::SetNameOfKind(99), PieceSpec::SetNameOfKind(7));
    EXPECT_EQ(PieceSpec::ParseKind(KestromStringFromUTF8(PieceSpec::SetNameOfKind(13))), 12);
    // A name doesn't lead back to its kind in every case: 19 comes back as 7, while 15 comes back
    // as itself.
    EXPECT_EQ(PieceSpec::ParseKind(KestromStringFromUTF8(PieceSpec::SetNameOfKind(19))), 7);
    EXPECT_EQ(PieceSpec::ParseKind(KestromStringFromUTF8(PieceSpec::SetNameOfKind(15))), 15);
    EXPECT_EQ(PieceSpec::ParseKind(nullptr), 7);
    // The most significant digit comes first. Zero gives an empty list and not a single 0, so a
    // caller that wants to draw a 0 must handle it separately.
    EXPECT_EQ(FractionLabel::Digits(120), (std::vector<int32_t>{1, 2, 0}));
    EXPECT_TRUE(FractionLabel::Digits(0).empty());
}
} // namespace
