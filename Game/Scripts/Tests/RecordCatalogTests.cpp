// The record catalogue over the stand-in resources and the application root's progress: the
// document's records, locks that follow the progress, selection that saves, and the fallbacks.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Game/Scripts/Flow/AppSettings.h"
#include "Game/Scripts/Flow/RecordCatalog.h"
#include "Game/Scripts/Tests/FlowStandIns.h"
#include "Game/Scripts/Tests/GameWorld.h"
#include "Game/Scripts/Tests/ResourceStandIn.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Resources.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace oe = OrvixEngine;

namespace
{
KestromString* T(const std::string& text)
{
    return KestromStringFromUTF8(text.c_str());
}

// Each record covers a case of its own: r0 carries the retired picture name, r1 has both images,
// and r2 has a shadow but no picture.
const char kRecords[] = R"(<records>
<record id="r0"><picture name="record-plain" x="1.5" y="2"/></record>
<record id="r1"><picture name="gold" x="0.5" y="-1"/><shadow name="gold-back" x="3" y="4"/></record>
<record id="r2"><shadow name="only-back"/></record>
</records>)";

// What LoadAll hands out. A test fills it before Wake, and TearDown empties it because the
// pointers belong to that test's world.
std::vector<oe::Object*> s_Images;
// Ignores the folder and the type asked for, and builds a new array on each call from whatever the
// list holds then.
ManagedArray<oe::Object*>* LoadAll(KestromString*, ManagedSystemType*)
{
    auto* array = ManagedArray<oe::Object*>::New(s_Images.size());
    for (size_t i = 0; i < s_Images.size(); ++i)
        array->Elements()[i] = s_Images[i];
    return array;
}

class RecordCatalogTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        FlowStandIns::Install();
        m_Resources.emplace();
        RegisterInternalCall("OrvixEngine.Resources::LoadAll", reinterpret_cast<const void*>(&LoadAll));
        // Call slots keep the function they resolved earlier, so they are made to look it up again
        // and find the LoadAll registered just above.
        InternalCallSlot::ForgetAllResolved();
        AppSettings::set_Instance(nullptr);
        NewObject("Root")->AddComponent<AppSettings>();
    }
    // Undoes SetUp in reverse, with the base last, so the statics let go of their objects while
    // the world that made them still exists.
    void TearDown() override
    {
        AppSettings::set_Instance(nullptr);
        s_Images.clear();
        m_Resources.reset();
        FlowStandIns::Uninstall();
        GameWorld::TearDown();
    }

    // The holder is inactive while the component is added, which puts off the wake-up until the
    // document and the image folder are set. Added to an active object, the catalogue would wake
    // with neither.
    RecordCatalog* Wake(const char* document = kRecords)
    {
        m_Resources->Put("game/records", document);
        oe::GameObject* holder = NewObject("Records");
        holder->SetActive(false);
        auto* catalog = holder->AddComponent<RecordCatalog>();
        catalog->source = oe::Resources::Load<oe::TextAsset>(T("game/records"));
        catalog->imageFolder = T("Records");
        holder->SetActive(true);
        return catalog;
    }
    static PlayerProgress* Progress() { return AppSettings::get_Instance()->get_Progress()->get_Progress(); }

    std::optional<ResourceStandIn> m_Resources;
};

TEST_F(RecordCatalogTest, RecordsInDocumentOrderWithTheirImages)
{
    RecordCatalog* catalog = Wake();
    ASSERT_EQ(catalog->get_Records()->Count(), 3);
    CatalogRecord* gold = catalog->GetRecord(T("r1"));
    EXPECT_EQ(KestromStringToUTF8(gold->imageA), "gold");
    EXPECT_EQ(gold->imageAX, 0.5f);
    EXPECT_EQ(gold->imageAY, -1.0f);
    EXPECT_EQ(KestromStringToUTF8(gold->imageB), "gold-back");
    EXPECT_EQ(gold->imageBY, 4.0f);
    // The retired picture name reads as its new one.
    EXPECT_EQ(KestromStringToUTF8(catalog->GetRecord(T("r0"))->imageA), "record-default");
    // Without a first image: no name, numbers 0.
    CatalogRecord* backOnly = catalog->GetRecord(T("r2"));
    EXPECT_EQ(backOnly->imageA, nullptr);
    EXPECT_EQ(backOnly->imageAX, 0.0f);
    EXPECT_EQ(catalog->IndexOf(T("r2")), 2);
    EXPECT_EQ(catalog->IndexOf(T("r9")), -1);
    EXPECT_EQ(RecordCatalog::get_Instance(), catalog);
}

TEST_F(RecordCatalogTest, TheDefaultRecordIsUnlockedWithoutProgress)
{
    // Has to come before Wake, which works out the locks from the progress as it stands then.
    Progress()->SetRecordUnlocked(T("r2"), true);
    RecordCatalog* catalog = Wake();
    EXPECT_FALSE(catalog->GetRecord(T("r0"))->locked);
    EXPECT_TRUE(catalog->GetRecord(T("r1"))->locked);
    EXPECT_FALSE(catalog->GetRecord(T("r2"))->locked);
    EXPECT_EQ(KestromStringToUTF8(catalog->get_SelectedId()), "r0");
}

TEST_F(RecordCatalogTest, SelectUnlocksSelectsAndSaves)
{
    RecordCatalog* catalog = Wake();
    // The counter is static, so only its growth is checked, not its value.
    const int32_t savesBefore = FlowStandIns::prefSaves;
    catalog->Select(T("r1"));
    EXPECT_FALSE(catalog->GetRecord(T("r1"))->locked);
    EXPECT_EQ(KestromStringToUTF8(catalog->get_SelectedId()), "r1");
    EXPECT_TRUE(Progress()->IsRecordUnlocked(T("r1")));
    EXPECT_GT(FlowStandIns::prefSaves, savesBefore);
    // A lock never comes back.
    Progress()->SetRecordUnlocked(T("r1"), false);
    // The progress now says locked, but a refresh only opens records, so r1 stays open.
    catalog->RefreshLocks();
    EXPECT_FALSE(catalog->GetRecord(T("r1"))->locked);
    EXPECT_EQ(CatchRaised([&] { catalog->Select(T("r9")); }).className, "KeyNotFoundException");
}

TEST_F(RecordCatalogTest, UnknownIdsAndImages)
{
    // The object is named after r1's picture, which is how GetImage finds it among the loaded
    // images.
    oe::GameObject* picture = NewObject("gold");
    s_Images = {picture};
    RecordCatalog* catalog = Wake();
    // An unknown id falls back to the default record and leaves a log message, whereas GetImage
    // further down raises for the same id.
    EXPECT_EQ(catalog->GetRecord(T("r9")), catalog->GetRecord(T("r0")));
    EXPECT_EQ(CountLogged("The record r9 is not in the catalogue"), 1);
    EXPECT_EQ(catalog->GetImage(T("r1")), picture);
    // r0 is a known record, but its picture, record-default, is not among the loaded images, so
    // the failure differs from that of an unknown id.
    EXPECT_EQ(CatchRaised([&] { catalog->GetImage(T("r0")); }).className, "IndexOutOfRangeException");
    EXPECT_EQ(CatchRaised([&] { catalog->GetImage(T("r9")); }).className, "KeyNotFoundException");
}

TEST_F(RecordCatalogTest, ARepeatedIdIsSkippedAndTheCatalogueStillWakes)
{
    // Mended: the repeated id ended the wake-up before the locks and images were made.
    RecordCatalog* catalog = Wake(R"(<records><record id="r0"/><record id="r1"><picture name="a"/></record>
<record id="r1"><picture name="b"/></record><record id="r2"/></records>)");
    // r0, the first r1 and r2: reading goes on after the repeat, and the first entry keeps the id,
    // so its picture is "a".
    EXPECT_EQ(catalog->get_Records()->Count(), 3);
    EXPECT_EQ(KestromStringToUTF8(catalog->GetRecord(T("r1"))->imageA), "a");
    EXPECT_EQ(CountLogged("The record id r1 is given twice"), 1);
    // The images and the open default record show that the wake-up ran on past the repeated id.
    EXPECT_NE(catalog->images, nullptr);
    EXPECT_FALSE(catalog->GetRecord(T("r0"))->locked);
}

TEST_F(RecordCatalogTest, ANumberThatIsNoNumberFails)
{
    m_Resources->Put("game/records", R"(<records><record id="r0"><picture name="a" x="wide"/></record></records>)");
    oe::GameObject* holder = NewObject("Records");
    // The holder is not activated again, so the document is read only by the direct call below,
    // where the exception can be caught.
    holder->SetActive(false);
    auto* catalog = holder->AddComponent<RecordCatalog>();
    catalog->Construct();
    EXPECT_EQ(
        CatchRaised([&] { catalog->ReadRecords(oe::Resources::Load<oe::TextAsset>(T("game/records"))->get_text()); })
            .className,
        "FormatException");
}
} // namespace
