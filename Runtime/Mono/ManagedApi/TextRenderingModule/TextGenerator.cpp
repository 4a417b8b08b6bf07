// The text generator's cache rule, its settings' checks and tolerant equality, and the lists it
// fills from the native layout.
#include "Runtime/Mono/ManagedApi/TextRenderingModule/TextGenerator.h"

#include <cmath>
#include <limits>

#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine
{
namespace
{
typedef InternalCall<bool(TextGenerator*, KestromString*, Font*, Color*, int32_t, float, float, FontStyle, bool, bool,
                          int32_t, int32_t, int32_t, int32_t, bool, TextAnchor, float, float, float, float, bool, bool,
                          uint32_t*)>
    PopulateCall;
const InstanceInternalCall<void(TextGenerator*)> s_Init("OrvixEngine.TextGenerator::Init");
const InstanceInternalCall<void(TextGenerator*)> s_DisposeNative("OrvixEngine.TextGenerator::Dispose_cpp");
const PopulateCall s_Populate("OrvixEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp");
const InstanceInternalCall<void(TextGenerator*, Rect*)>
    s_GetRectExtents("OrvixEngine.TextGenerator::INTERNAL_get_rectExtents");
const InstanceInternalCall<void(TextGenerator*, KestromObject*)>
    s_GetVertices("OrvixEngine.TextGenerator::GetVerticesInternal");
const InstanceInternalCall<void(TextGenerator*, KestromObject*)>
    s_GetCharacters("OrvixEngine.TextGenerator::GetCharactersInternal");
const InstanceInternalCall<void(TextGenerator*, KestromObject*)>
    s_GetLines("OrvixEngine.TextGenerator::GetLinesInternal");
const InstanceInternalCall<int32_t(TextGenerator*)>
    s_GetCharacterCount("OrvixEngine.TextGenerator::get_characterCount");
const InstanceInternalCall<int32_t(TextGenerator*)> s_GetLineCount("OrvixEngine.TextGenerator::get_lineCount");

const int32_t kLinesCapacity = 20;

bool StringsEqual(const KestromString* a, const KestromString* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr || a->length != b->length)
        return false;
    for (int32_t i = 0; i < a->length; ++i)
        if (a->chars[i] != b->chars[i])
            return false;
    return true;
}

// Logs the fixed text naming the font (its single argument) in the font's or the caller's context.
void LogFormatted(bool warning, Object* context, const char* format, KestromObject* argument)
{
    auto* arguments = ManagedArray<KestromObject*>::New(1);
    arguments->Elements()[0] = argument;
    if (warning)
        Debug::LogWarningFormatInContext(context, KestromStringFromUTF8(format), arguments);
    else
        Debug::LogErrorFormatInContext(context, KestromStringFromUTF8(format), arguments);
}

KestromObject* FontName(Font* font)
{
    KestromString* name = font->get_name();
    return name != nullptr ? &name->object : nullptr;
}

void FinalizeGenerator(KestromObject* object)
{
    if (s_DisposeNative.Resolves())
        static_cast<TextGenerator*>(object)->Dispose();
}
} // namespace

bool TextGenerationSettings::CompareApproximately(float a, float b)
{
    // The smallest denormal: the engine never flushes denormals (no fast-math).
    const float kEpsilon = std::numeric_limits<float>::denorm_min();
    return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), kEpsilon * 8.0f);
}

bool TextGenerationSettings::Equals(TextGenerationSettings other) const
{
    return CompareApproximately(color.r, other.color.r) && CompareApproximately(color.g, other.color.g) &&
           CompareApproximately(color.b, other.color.b) && CompareApproximately(color.a, other.color.a) &&
           fontSize == other.fontSize && CompareApproximately(scaleFactor, other.scaleFactor) &&
           resizeTextMinSize == other.resizeTextMinSize && resizeTextMaxSize == other.resizeTextMaxSize &&
           CompareApproximately(lineSpacing, other.lineSpacing) && fontStyle == other.fontStyle &&
           richText == other.richText && textAnchor == other.textAnchor && alignByGeometry == other.alignByGeometry &&
           resizeTextForBestFit == other.resizeTextForBestFit && updateBounds == other.updateBounds &&
           horizontalOverflow == other.horizontalOverflow && verticalOverflow == other.verticalOverflow &&
           CompareApproximately(generationExtents.x, other.generationExtents.x) &&
           CompareApproximately(generationExtents.y, other.generationExtents.y) &&
           CompareApproximately(pivot.x, other.pivot.x) && CompareApproximately(pivot.y, other.pivot.y) &&
           Object::op_Equality(font, other.font);
}

KestromClass* TextGenerationSettings::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<TextGenerationSettings>(
                                       TextRenderingModuleImage(), "OrvixEngine", "TextGenerationSettings", nullptr,
                                       kKestromClassValueType, 0x102109)
                                       .Field<&TextGenerationSettings::font>("font")
                                       .Field<&TextGenerationSettings::color>("color")
                                       .Field<&TextGenerationSettings::fontSize>("fontSize")
                                       .Field<&TextGenerationSettings::lineSpacing>("lineSpacing")
                                       .Field<&TextGenerationSettings::richText>("richText")
                                       .Field<&TextGenerationSettings::scaleFactor>("scaleFactor")
                                       .Field<&TextGenerationSettings::fontStyle>("fontStyle")
                                       .Field<&TextGenerationSettings::textAnchor>("textAnchor")
                                       .Field<&TextGenerationSettings::alignByGeometry>("alignByGeometry")
                                       .Field<&TextGenerationSettings::resizeTextForBestFit>("resizeTextForBestFit")
                                       .Field<&TextGenerationSettings::resizeTextMinSize>("resizeTextMinSize")
                                       .Field<&TextGenerationSettings::resizeTextMaxSize>("resizeTextMaxSize")
                                       .Field<&TextGenerationSettings::updateBounds>("updateBounds")
                                       .Field<&TextGenerationSettings::verticalOverflow>("verticalOverflow")
                                       .Field<&TextGenerationSettings::horizontalOverflow>("horizontalOverflow")
                                       .Field<&TextGenerationSettings::generationExtents>("generationExtents")
                                       .Field<&TextGenerationSettings::pivot>("pivot")
                                       .Field<&TextGenerationSettings::generateOutOfBounds>("generateOutOfBounds")
                                       .Method<&TextGenerationSettings::Equals>("Equals")
                                       .Method<&TextGenerationSettings::CompareApproximately>("CompareApproximately")
                                       .Done();
    return s_Class;
}

KestromClass* UICharInfo::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<UICharInfo>(TextRenderingModuleImage(), "OrvixEngine", "UICharInfo", nullptr,
                                           kKestromClassValueType, 0x102109)
            .Field<&UICharInfo::cursorPos>("cursorPos")
            .Field<&UICharInfo::charWidth>("charWidth")
            .Done();
    return s_Class;
}

KestromClass* UILineInfo::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<UILineInfo>(TextRenderingModuleImage(), "OrvixEngine", "UILineInfo", nullptr,
                                           kKestromClassValueType, 0x102109)
            .Field<&UILineInfo::startCharIdx>("startCharIdx")
            .Field<&UILineInfo::height>("height")
            .Field<&UILineInfo::topY>("topY")
            .Field<&UILineInfo::leading>("leading")
            .Done();
    return s_Class;
}

TextGenerator* TextGenerator::New(int32_t initialCapacity)
{
    auto* generator = static_cast<TextGenerator*>(KestromAllocateObject(ManagedClass()));
    generator->ConstructWithCapacity(initialCapacity);
    return generator;
}

void TextGenerator::Construct()
{
    ConstructWithCapacity(50);
}

void TextGenerator::ConstructWithCapacity(int32_t initialCapacity)
{
    m_Verts = ManagedValueList<UIVertex>::New((initialCapacity + 1) * 4);
    m_Characters = ManagedValueList<UICharInfo>::New(initialCapacity + 1);
    m_Lines = ManagedValueList<UILineInfo>::New(kLinesCapacity);
    s_Init(this);
}

void TextGenerator::Dispose()
{
    s_DisposeNative(this);
}

bool TextGenerator::Populate(KestromString* text, TextGenerationSettings settings)
{
    return PopulateWithError(text, settings) == kTextGenerationNone;
}

bool TextGenerator::PopulateWithErrors(KestromString* text, TextGenerationSettings settings, Object* context)
{
    const uint32_t error = PopulateWithError(text, settings);
    if (error == kTextGenerationNone)
        return true;
    if ((error & kTextGenerationCustomSizeOnNonDynamicFont) != 0)
        LogFormatted(false, context, "Font '{0}' is not dynamic, which is required to override its size",
                     settings.font);
    if ((error & kTextGenerationCustomStyleOnNonDynamicFont) != 0)
        LogFormatted(false, context, "Font '{0}' is not dynamic, which is required to override its style",
                     settings.font);
    return false;
}

uint32_t TextGenerator::PopulateWithError(KestromString* text, TextGenerationSettings settings)
{
    if (m_HasGenerated && StringsEqual(text, m_LastString) && settings.Equals(m_LastSettings))
        return m_LastValid;
    return PopulateAlways(text, settings);
}

uint32_t TextGenerator::PopulateAlways(KestromString* text, TextGenerationSettings settings)
{
    m_LastString = text;
    m_HasGenerated = true;
    m_CachedVerts = m_CachedCharacters = m_CachedLines = false;
    m_LastSettings = settings;
    TextGenerationSettings v = ValidatedSettings(settings);
    uint32_t error = kTextGenerationNoFont;
    if (v.font != nullptr)
    {
        error = kTextGenerationNone;
        s_Populate(this, text, v.font, &v.color, v.fontSize, v.scaleFactor, v.lineSpacing, v.fontStyle, v.richText,
                   v.resizeTextForBestFit, v.resizeTextMinSize, v.resizeTextMaxSize, int32_t(v.verticalOverflow),
                   int32_t(v.horizontalOverflow), v.updateBounds, v.textAnchor, v.generationExtents.x,
                   v.generationExtents.y, v.pivot.x, v.pivot.y, v.generateOutOfBounds, v.alignByGeometry, &error);
    }
    m_LastValid = error;
    return error;
}

TextGenerationSettings TextGenerator::ValidatedSettings(TextGenerationSettings settings)
{
    if (settings.font != nullptr && settings.font->get_dynamic())
        return settings;
    if (settings.fontSize != 0 || settings.fontStyle != FontStyle::Normal)
    {
        if (settings.font != nullptr)
            LogFormatted(true, settings.font,
                         "Font size and style overrides are only supported for dynamic fonts. Font '{0}' is not "
                         "dynamic.",
                         FontName(settings.font));
        settings.fontSize = 0;
        settings.fontStyle = FontStyle::Normal;
    }
    if (settings.resizeTextForBestFit)
    {
        if (settings.font != nullptr)
            LogFormatted(true, settings.font, "BestFit is only supported for dynamic fonts. Font '{0}' is not dynamic.",
                         FontName(settings.font));
        settings.resizeTextForBestFit = false;
    }
    return settings;
}

float TextGenerator::GetPreferredWidth(KestromString* text, TextGenerationSettings settings)
{
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    settings.updateBounds = true;
    PopulateWithError(text, settings);
    return get_rectExtents().m_Width;
}

float TextGenerator::GetPreferredHeight(KestromString* text, TextGenerationSettings settings)
{
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    settings.updateBounds = true;
    PopulateWithError(text, settings);
    return get_rectExtents().m_Height;
}

ManagedValueList<UIVertex>* TextGenerator::get_verts()
{
    if (!m_CachedVerts)
    {
        GetVertices(m_Verts);
        m_CachedVerts = true;
    }
    return m_Verts;
}

ManagedValueList<UICharInfo>* TextGenerator::get_characters()
{
    if (!m_CachedCharacters)
    {
        GetCharacters(m_Characters);
        m_CachedCharacters = true;
    }
    return m_Characters;
}

ManagedValueList<UILineInfo>* TextGenerator::get_lines()
{
    if (!m_CachedLines)
    {
        GetLines(m_Lines);
        m_CachedLines = true;
    }
    return m_Lines;
}

void TextGenerator::GetVertices(ManagedValueList<UIVertex>* vertices)
{
    s_GetVertices(this, vertices);
}

void TextGenerator::GetCharacters(ManagedValueList<UICharInfo>* characters)
{
    s_GetCharacters(this, characters);
}

void TextGenerator::GetLines(ManagedValueList<UILineInfo>* lines)
{
    s_GetLines(this, lines);
}

int32_t TextGenerator::get_characterCount()
{
    return s_GetCharacterCount(this);
}

int32_t TextGenerator::get_lineCount()
{
    return s_GetLineCount(this);
}

Rect TextGenerator::get_rectExtents()
{
    Rect extents = {0, 0, 0, 0};
    s_GetRectExtents(this, &extents);
    return extents;
}

KestromClass* TextGenerator::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass = ManagedClassDefinition<TextGenerator>(TextRenderingModuleImage(), "OrvixEngine",
                                                                    "TextGenerator", nullptr, 0, 0x100101)
                                  .Field<&TextGenerator::m_Native>("m_Native", 0x3)
                                  .Field<&TextGenerator::m_LastString>("m_LastString", kKestromFieldPrivate)
                                  .Field<&TextGenerator::m_LastSettings>("m_LastSettings", kKestromFieldPrivate)
                                  .Field<&TextGenerator::m_HasGenerated>("m_HasGenerated", kKestromFieldPrivate)
                                  .Field<&TextGenerator::m_LastValid>("m_LastValid", kKestromFieldPrivate)
                                  .Field<&TextGenerator::m_Verts>("m_Verts", 0x21)
                                  .Field<&TextGenerator::m_Characters>("m_Characters", 0x21)
                                  .Field<&TextGenerator::m_Lines>("m_Lines", 0x21)
                                  .Field<&TextGenerator::m_CachedVerts>("m_CachedVerts", kKestromFieldPrivate)
                                  .Field<&TextGenerator::m_CachedCharacters>("m_CachedCharacters", kKestromFieldPrivate)
                                  .Field<&TextGenerator::m_CachedLines>("m_CachedLines", kKestromFieldPrivate)
                                  .Method<&TextGenerator::Construct>(".ctor")
                                  .Method<&TextGenerator::ConstructWithCapacity>(".ctor")
                                  .Method<&TextGenerator::Dispose>("Dispose")
                                  .Method<&TextGenerator::Populate>("Populate")
                                  .Method<&TextGenerator::PopulateWithErrors>("PopulateWithErrors")
                                  .Method<&TextGenerator::PopulateWithError>("PopulateWithError")
                                  .Method<&TextGenerator::PopulateAlways>("PopulateAlways")
                                  .Method<&TextGenerator::ValidatedSettings>("ValidatedSettings")
                                  .Method<&TextGenerator::Invalidate>("Invalidate")
                                  .Method<&TextGenerator::GetPreferredWidth>("GetPreferredWidth")
                                  .Method<&TextGenerator::GetPreferredHeight>("GetPreferredHeight")
                                  .Method<&TextGenerator::get_verts>("get_verts")
                                  .Method<&TextGenerator::get_characters>("get_characters")
                                  .Method<&TextGenerator::get_lines>("get_lines")
                                  .Method<&TextGenerator::GetVertices>("GetVertices")
                                  .Method<&TextGenerator::GetCharacters>("GetCharacters")
                                  .Method<&TextGenerator::GetLines>("GetLines")
                                  .Method<&TextGenerator::get_characterCount>("get_characterCount")
                                  .Method<&TextGenerator::get_characterCountVisible>("get_characterCountVisible")
                                  .Method<&TextGenerator::get_lineCount>("get_lineCount")
                                  .Method<&TextGenerator::get_rectExtents>("get_rectExtents")
                                  .Implementing(KestromCorlib().idisposable)
                                  .Done();
        klass->finalizer = &FinalizeGenerator;
        return klass;
    }();
    return s_Class;
}
} // namespace OrvixEngine
