// The width matcher over two real UI texts, laid out by the UI package's text layout stand-in
// (one 10 x 20 quad a character, in font pixels; off a canvas a font pixel is a unit).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/WidthMatcher.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Bindings/TestSupport/CoreApiWorld.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

// The UI package's test stand-ins, built into this program from their sources (Game/Scripts'
// CMakeLists.txt); their headers are that package's own tests'.
namespace UITest
{
void RegisterCanvasStandIns(::Object* standInNative);
void ClearCanvasStandIns();
void ResetPackageStatics();
OrvixEngine::CanvasRenderer* NewStandInRenderer();
void RegisterTextStandIns();
OrvixEngine::Font* NewStandInFont(bool dynamic, int32_t size);
::GameObject* NewRectNative(const char* name);
} // namespace UITest

namespace
{
using OrvixEngine::UI::Text;

void RegisterWidthMatcherClasses()
{
    RegisterRectTransformClass();
}

class WidthMatcherTest : public ::testing::Test, protected CoreApiWorld
{
protected:
    void SetUp() override
    {
        GameImage();
        StartWithEngineClasses(kUIImage, &RegisterWidthMatcherClasses);
        UITest::RegisterCanvasStandIns(NewGameObject("Stand-in natives"));
        UITest::RegisterTextStandIns();
    }
    void TearDown() override
    {
        for (Text* text : m_Texts)
            text->set_enabled(false);
        m_Texts.clear();
        UITest::ResetPackageStatics();
        KestromCollect();
        StopWithEngineClasses();
        UITest::ClearCanvasStandIns();
    }
    // A behaviour of the class on a new active game object with a rect transform.
    template <class T> T* AddOnRectObject(const char* name)
    {
        ::GameObject* native = UITest::NewRectNative(name);
        native->Activate();
        ::MonoBehaviour* behaviour = AddScript(*native, T::ManagedClass());
        return static_cast<T*>(GetOrCreateScriptingWrapper(static_cast<::Object*>(behaviour)));
    }
    Text* NewText(const char* name, const char* text)
    {
        Text* control = AddOnRectObject<Text>(name);
        control->m_CanvasRenderer = UITest::NewStandInRenderer();
        control->set_font(UITest::NewStandInFont(true, 0));
        control->set_text(KestromStringFromUTF8(text));
        m_Texts.push_back(control);
        return control;
    }

    std::vector<Text*> m_Texts;
};

TEST_F(WidthMatcherTest, TheTargetsXScaleBecomesTheSourcesPreferredWidthOverItsOwn)
{
    const struct
    {
        const char* source;
        const char* target;
        float scaleX;
    } cases[] = {
        {"abcd", "ab", 2.0f}, // 40 / 20
        {"a", "abcd", 0.25f}, // 10 / 40
        {"", "abc", 0.0f},    // 0 / 30
        // An empty target's ratio has no value: the scale it had stays.
        {"abc", "", 1.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.source) + " / " + c.target);
        Text* source = NewText("Source", c.source);
        Text* target = NewText("Target", c.target);
        target->get_transform()->set_localScale(OrvixEngine::Vector3{1.5f, 3.0f, 5.0f});
        auto* matcher = AddOnRectObject<WidthMatcher>("Matcher");
        matcher->source = source;
        matcher->target = target;
        matcher->Update();
        const OrvixEngine::Vector3 scale = target->get_transform()->get_localScale();
        EXPECT_FLOAT_EQ(scale.x, c.scaleX);
        EXPECT_EQ(scale.y, 3.0f) << "y unchanged";
        EXPECT_EQ(scale.z, 5.0f) << "z unchanged";
    }
}
} // namespace
