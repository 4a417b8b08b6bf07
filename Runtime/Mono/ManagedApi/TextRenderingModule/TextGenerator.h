#pragma once
// OrvixEngine.TextGenerator: the managed front of the engine's text layout. A run happens only when
// the string or the settings differ from the last run's (generateOutOfBounds aside); its vertices,
// characters and lines are copied into the generator's own lists at most once per run.
// TextGenerationSettings compares its floats with the engine's relative tolerance.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "Runtime/Mono/ManagedApi/TextRenderingModule/Font.h"
#include "Runtime/Mono/ManagedApi/TextRenderingModule/TextRenderingModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedValueList.h"
#include "Runtime/Mono/ManagedApi/UIModule/UIVertex.h"

namespace OrvixEngine
{
// TextGenerationError's bits.
enum : uint32_t
{
    kTextGenerationNone = 0,
    kTextGenerationCustomSizeOnNonDynamicFont = 1,
    kTextGenerationCustomStyleOnNonDynamicFont = 2,
    kTextGenerationNoFont = 4,
};

struct TextGenerationSettings
{
    Font* font;
    Color color;
    int32_t fontSize;
    float lineSpacing;
    bool richText;
    float scaleFactor;
    FontStyle fontStyle;
    TextAnchor textAnchor;
    bool alignByGeometry;
    bool resizeTextForBestFit;
    int32_t resizeTextMinSize;
    int32_t resizeTextMaxSize;
    bool updateBounds;
    VerticalWrapMode verticalOverflow;
    HorizontalWrapMode horizontalOverflow;
    Vector2 generationExtents;
    Vector2 pivot;
    bool generateOutOfBounds;

    static KestromClass* ManagedClass();
    // Field by field in the order above, floats within the relative tolerance; generateOutOfBounds
    // takes no part.
    bool Equals(TextGenerationSettings other) const;
    // |b - a| < max(1e-6 x max(|a|, |b|), 8 x the smallest float).
    static bool CompareApproximately(float a, float b);
};

struct UICharInfo
{
    Vector2 cursorPos;
    float charWidth;
    static KestromClass* ManagedClass();
};

struct UILineInfo
{
    int32_t startCharIdx;
    int32_t height;
    float topY;
    float leading;
    static KestromClass* ManagedClass();
};

struct TextGenerator : KestromObject
{
    void* m_Native;
    KestromString* m_LastString;
    TextGenerationSettings m_LastSettings;
    bool m_HasGenerated;
    uint32_t m_LastValid;
    ManagedValueList<UIVertex>* m_Verts;
    ManagedValueList<UICharInfo>* m_Characters;
    ManagedValueList<UILineInfo>* m_Lines;
    bool m_CachedVerts;
    bool m_CachedCharacters;
    bool m_CachedLines;

    static KestromClass* ManagedClass();
    static TextGenerator* New(int32_t initialCapacity = 50);
    void Construct();
    void ConstructWithCapacity(int32_t initialCapacity);
    void Dispose();

    bool Populate(KestromString* text, TextGenerationSettings settings);
    bool PopulateWithErrors(KestromString* text, TextGenerationSettings settings, Object* context);
    uint32_t PopulateWithError(KestromString* text, TextGenerationSettings settings);
    uint32_t PopulateAlways(KestromString* text, TextGenerationSettings settings);
    TextGenerationSettings ValidatedSettings(TextGenerationSettings settings);
    void Invalidate() { m_HasGenerated = false; }
    float GetPreferredWidth(KestromString* text, TextGenerationSettings settings);
    float GetPreferredHeight(KestromString* text, TextGenerationSettings settings);

    ManagedValueList<UIVertex>* get_verts();
    ManagedValueList<UICharInfo>* get_characters();
    ManagedValueList<UILineInfo>* get_lines();
    void GetVertices(ManagedValueList<UIVertex>* vertices);
    void GetCharacters(ManagedValueList<UICharInfo>* characters);
    void GetLines(ManagedValueList<UILineInfo>* lines);
    int32_t get_characterCount();
    int32_t get_characterCountVisible() { return get_characterCount() - 1; }
    int32_t get_lineCount();
    Rect get_rectExtents();
};
} // namespace OrvixEngine
