// The font's rebuild notification: every textureRebuilt subscriber runs before the null check, so
// a null font reaches the subscriber and then raises NullReferenceException; a font without
// subscribers and without its own callback does nothing; a handler of another delegate type is
// refused.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Mono/ManagedApi/TextRenderingModule/Font.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromDelegates.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace
{
using OrvixEngine::Font;

// The cases subscribe a handler to Font's static textureRebuilt event, fire it through
// InvokeTextureRebuilt_Internal and read the traces that two plain functions leave in s_Rebuilt
// and s_OwnCallbacks. FontListeners only gives those functions a managed class, so that delegates
// can name them. The event outlives a case, so the fixture clears both traces before each one and
// takes its handler off afterwards.
std::vector<Font*> s_Rebuilt;
int s_OwnCallbacks = 0;

void Rebuilt(Font* font)
{
    s_Rebuilt.push_back(font);
}

void OwnCallback()
{
    ++s_OwnCallbacks;
}

struct FontListeners
{
    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class =
            ManagedClassDefinition<FontListeners>(KestromDefineImage("Assembly-FontApiTests.dll"), "", "FontListeners",
                                                  nullptr)
                .Method<&Rebuilt>("Rebuilt")
                .Method<&OwnCallback>("OwnCallback")
                .Done();
        return s_Class;
    }
};

class FontApiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Rebuilt.clear();
        s_OwnCallbacks = 0;
        // Index 0 is Rebuilt because it is the first Method in FontListeners; swapping the two
        // registrations would pair this handler type with the function that takes no font.
        m_Handler =
            KestromDelegateNew(Font::TextureRebuiltHandlerClass(), nullptr, FontListeners::ManagedClass()->methods[0]);
    }
    // Runs even after a case that never subscribed m_Handler, so removing an absent handler has to
    // be harmless.
    void TearDown() override { Font::remove_textureRebuilt(m_Handler); }
    KestromObject* m_Handler = nullptr;
};

TEST_F(FontApiTest, NullFontReachesTheSubscribersThenRaises)
{
    Font::add_textureRebuilt(m_Handler);
    const RaisedException raised = CatchRaised([] { Font::InvokeTextureRebuilt_Internal(nullptr); });
    EXPECT_EQ(raised.className, "NullReferenceException");
    EXPECT_EQ(s_Rebuilt, std::vector<Font*>{nullptr});
}

TEST_F(FontApiTest, SubscribersRunBeforeTheFontsOwnCallback)
{
    auto* font = static_cast<Font*>(KestromAllocateObject(Font::ManagedClass()));
    Font::InvokeTextureRebuilt_Internal(font);
    // The first call covers a newly allocated font, whose own callback is still null.
    EXPECT_TRUE(s_Rebuilt.empty());
    EXPECT_EQ(s_OwnCallbacks, 0);

    Font::add_textureRebuilt(m_Handler);
    font->m_FontTextureRebuildCallback =
        KestromDelegateNew(Font::FontTextureRebuildCallbackClass(), nullptr, FontListeners::ManagedClass()->methods[1]);
    Font::InvokeTextureRebuilt_Internal(font);
    EXPECT_EQ(s_Rebuilt, std::vector<Font*>{font});
    EXPECT_EQ(s_OwnCallbacks, 1);
}

TEST_F(FontApiTest, AHandlerOfAnotherTypeIsRefused)
{
    // This delegate type takes no font, so it must not enter a list whose handlers are called with
    // one.
    KestromObject* other =
        KestromDelegateNew(Font::FontTextureRebuildCallbackClass(), nullptr, FontListeners::ManagedClass()->methods[1]);
    EXPECT_EQ(CatchRaised([&] { Font::add_textureRebuilt(other); }).className, "InvalidCastException");
}
} // namespace
