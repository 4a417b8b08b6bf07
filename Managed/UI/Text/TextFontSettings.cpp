/*
 * Describes the managed settings class, creates its records and brings loaded sizes into range.
 * Text::Construct takes its record from DefaultSettings, and the setters of Text then write into
 * it through the accessors. Those accessors store sizes unchecked; the limits are applied only in
 * OnAfterDeserialize, after a record has been loaded.
 */
#include "Managed/UI/Text/TextFontSettings.h"

#include <algorithm>

#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/SerializationCallbackReceiver.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace OrvixEngine::UI
{
namespace
{
// The text generator draws no larger size.
const int32_t kMaxFontSize = 300;

// Expects low to be no greater than high. Both ends are allowed: 350 in 0 .. 300 gives 300, and -5
// gives 0.
int32_t Clamp(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : (value > high ? high : value);
}
} // namespace

KestromClass* TextFontSettings::ManagedClass()
{
    // Built once, on the first call. The field strings match the member names, while several
    // accessors use shorter ones, such as get_bestFit for resizeTextForBestFit. The serializable
    // flag and the callback interface at the end of the chain belong together: the interface is
    // what declares the two serialization methods to the managed side.
    static KestromClass* s_Class =
        ManagedClassDefinition<TextFontSettings>(UIImage(), "OrvixEngine.UI", "TextFontSettings", nullptr, 0,
                                                 0x100001 | kKestromTypeSerializable)
            .Field<&TextFontSettings::font>("font")
            .Field<&TextFontSettings::fontSize>("fontSize")
            .Field<&TextFontSettings::fontStyle>("fontStyle")
            .Field<&TextFontSettings::resizeTextForBestFit>("resizeTextForBestFit")
            .Field<&TextFontSettings::resizeTextMinSize>("resizeTextMinSize")
            .Field<&TextFontSettings::resizeTextMaxSize>("resizeTextMaxSize")
            .Field<&TextFontSettings::alignment>("alignment")
            .Field<&TextFontSettings::alignByGeometry>("alignByGeometry")
            .Field<&TextFontSettings::richText>("richText")
            .Field<&TextFontSettings::horizontalOverflow>("horizontalOverflow")
            .Field<&TextFontSettings::verticalOverflow>("verticalOverflow")
            .Field<&TextFontSettings::lineSpacing>("lineSpacing")
            .Method<&TextFontSettings::DefaultSettings>("DefaultSettings")
            .Method<&TextFontSettings::get_font>("get_font")
            .Method<&TextFontSettings::set_font>("set_font")
            .Method<&TextFontSettings::get_fontSize>("get_fontSize")
            .Method<&TextFontSettings::set_fontSize>("set_fontSize")
            .Method<&TextFontSettings::get_fontStyle>("get_fontStyle")
            .Method<&TextFontSettings::set_fontStyle>("set_fontStyle")
            .Method<&TextFontSettings::get_bestFit>("get_bestFit")
            .Method<&TextFontSettings::set_bestFit>("set_bestFit")
            .Method<&TextFontSettings::get_minSize>("get_minSize")
            .Method<&TextFontSettings::set_minSize>("set_minSize")
            .Method<&TextFontSettings::get_maxSize>("get_maxSize")
            .Method<&TextFontSettings::set_maxSize>("set_maxSize")
            .Method<&TextFontSettings::get_alignment>("get_alignment")
            .Method<&TextFontSettings::set_alignment>("set_alignment")
            .Method<&TextFontSettings::get_alignByGeometry>("get_alignByGeometry")
            .Method<&TextFontSettings::set_alignByGeometry>("set_alignByGeometry")
            .Method<&TextFontSettings::get_richText>("get_richText")
            .Method<&TextFontSettings::set_richText>("set_richText")
            .Method<&TextFontSettings::get_horizontalOverflow>("get_horizontalOverflow")
            .Method<&TextFontSettings::set_horizontalOverflow>("set_horizontalOverflow")
            .Method<&TextFontSettings::get_verticalOverflow>("get_verticalOverflow")
            .Method<&TextFontSettings::set_verticalOverflow>("set_verticalOverflow")
            .Method<&TextFontSettings::get_lineSpacing>("get_lineSpacing")
            .Method<&TextFontSettings::set_lineSpacing>("set_lineSpacing")
            .Method<&TextFontSettings::OnBeforeSerialize>("OnBeforeSerialize")
            .Method<&TextFontSettings::OnAfterDeserialize>("OnAfterDeserialize")
            .Implementing(SerializationCallbackReceiverInterface())
            .Done();
    return s_Class;
}

// Allocates the managed object without running a constructor, so fields have only the zeroed state
// until the caller fills them.
TextFontSettings* TextFontSettings::New()
{
    return static_cast<TextFontSettings*>(KestromAllocateObject(ManagedClass()));
}

TextFontSettings* TextFontSettings::DefaultSettings()
{
    // The font is left unset, so a text with fresh settings draws nothing until a font is
    // assigned, for example through Text::AssignDefaultFont.
    TextFontSettings* settings = New();
    settings->fontSize = 14;
    settings->lineSpacing = 1.0f;
    settings->fontStyle = FontStyle::Normal;
    settings->resizeTextForBestFit = false;
    // The defaults already keep minimum <= size <= maximum (10, 14, 40), so OnAfterDeserialize
    // leaves them as they are.
    settings->resizeTextMinSize = 10;
    settings->resizeTextMaxSize = 40;
    settings->alignment = TextAnchor::UpperLeft;
    settings->horizontalOverflow = HorizontalWrapMode::Wrap;
    settings->verticalOverflow = VerticalWrapMode::Truncate;
    settings->richText = true;
    settings->alignByGeometry = false;
    return settings;
}

void TextFontSettings::OnAfterDeserialize()
{
    // The size goes first because it bounds the other two. A stored size of 400 with limits 350
    // and 100 becomes 300, then the minimum becomes 300 and the maximum is raised to 300. With
    // size 14 and limits 20 and 12, both limits become 14. Since the size ends up within 0 .. 300,
    // the low bound never passes the high one in the next two calls.
    fontSize = Clamp(fontSize, 0, kMaxFontSize);
    resizeTextMinSize = Clamp(resizeTextMinSize, 0, fontSize);
    resizeTextMaxSize = Clamp(resizeTextMaxSize, fontSize, kMaxFontSize);
}

namespace
{
// The lambda captures nothing and only asks for the class; repeated calls do no further work.
const KestromImageRegistrar s_TextFontSettingsRegistrar([] { TextFontSettings::ManagedClass(); });
} // namespace
} // namespace OrvixEngine::UI
