#pragma once
// FontRebuildTracker: per font, the texts that draw with it; when a dynamic font re-packs its glyph
// texture (Font.textureRebuilt), each of its texts hears that its glyphs moved and rebuilds. The
// tracker listens only while some font has texts.
#include "Runtime/Mono/ManagedApi/TextRenderingModule/Font.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"

namespace OrvixEngine::UI
{
// What the tracker asks of a text: the font it draws with now, and the notice that the font's
// texture changed. The UI's text control implements it; the tracker knows no more of it.
struct ITrackedText : KestromObject
{
    static KestromClass* ManagedClass();
    Font* get_font() { return nullptr; }
    void FontTextureChanged() {}
};

// One font's texts, in the order they were tracked.
struct FontTrackedTexts : KestromObject
{
    Font* font;
    ManagedList<ITrackedText>* texts;

    static KestromClass* ManagedClass();
    static FontTrackedTexts* New(Font* font);
};

struct FontRebuildTracker
{
    static KestromClass* ManagedClass();

    // Under the text's current font; nothing without one. A text is held once.
    static void TrackText(ITrackedText* text);
    // From the set of the text's current font: a text whose font was replaced without untracking
    // first stays in the old font's set.
    static void UntrackText(ITrackedText* text);
    // The listener on Font.textureRebuilt: every text of the font, in tracking order.
    static void RebuildForFont(Font* font);

    // The fonts with texts, in the order they were first tracked.
    static ManagedList<FontTrackedTexts>* TrackedTexts();
    // Whether the listener is on Font.textureRebuilt.
    static bool IsListening();
};
} // namespace OrvixEngine::UI
