// The width matcher over two real UI texts, laid out by the UI package's text layout stand-in
// (one 10 x 20 quad a character, in font pixels; off a canvas a font pixel is a unit).
#include <gtest/gtest.h>

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/WidthMatcher.h"
#include "Managed/UI/Graphics/Tests/GraphicWorld.h"
#include "Managed/UI/Text/Tests/TextLayoutStandIn.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
using OrvixEngine::UI::Text;

class WidthMatcherTest : public UITest::GraphicWorld
{
protected:
    void SetUp() override
    {
        GameImage();
        GraphicWorld::SetUp();
        UITest::RegisterTextStandIns();
    }
    void TearDown() override
    {
        for (Text* text : m_Texts)
            text->set_enabled(false);
        m_Texts.clear();
        GraphicWorld::TearDown();
    }
    Text* NewText(const char* name, const char* text)
    {
        auto* control = Add<Text>(NewRectObject(name));
        GiveRenderer(control);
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
        auto* matcher = Add<WidthMatcher>(NewRectObject("Matcher"));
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
