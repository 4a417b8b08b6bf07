// Picks the game language from the device, reads its text table and answers lookups by key.
#include "Game/Scripts/Flow/Localization.h"

#include <cstring>
#include <string>

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Common/SingleInstance.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Application.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "StandIns/Kestrom/KestromXml.h"

using OrvixEngine::Debug;

using OrvixEngine::SystemLanguage;

namespace
{
// ECMA-335 type attributes: public, serializable, before-field-init.
const uint32_t kSerializableClass = 0x102001;
// Matches the t elements directly under the texts root; text nodes placed deeper are not read.
const char* const kTextPath = "/texts/t";
const char* const kKeyAttribute = "key";
// A text wrapped in quotes keeps spaces at its ends that the XML reader would not otherwise show.
const char16_t kQuotingPrefix = u'"';

// Indexed by the value of GameLanguage, so the order has to follow the enum: value 3 gives
// "English". A new language needs its name here and the limit of 16 raised in NameOf and
// GameLanguageClass.
const char* const kLanguageNames[] = {
    "Unset",  "Danish",    "German",     "English", "Spanish", "French",  "Italian",           "Japanese",
    "Korean", "Norwegian", "Portuguese", "Russian", "Swedish", "Turkish", "ChineseSimplified", "ChineseTraditional",
};

void LogError(const std::string& text)
{
    Debug::LogErrorMessage(&KestromStringFromUTF8(text.c_str())->object);
}

std::string NameOf(GameLanguage language)
{
    const int32_t value = int32_t(language);
    // A value outside 0 to 15 is written as its number, so 16 gives "16" instead of reading past
    // the array.
    return value >= 0 && value < 16 ? kLanguageNames[value] : std::to_string(value);
}

// The text without its first and last character.
KestromString* Unquoted(const KestromString* text)
{
    // Six characters, two of them quotes, leave four. A text that is a single quote has length 1
    // and gives an empty string, not a negative length.
    const int32_t length = text->length >= 2 ? text->length - 2 : 0;
    KestromString* inner = KestromAllocateString(length);
    // The copy starts one character in and counts bytes, hence the factor for the two-byte
    // characters.
    std::memcpy(inner->chars, text->chars + 1, size_t(length) * sizeof(char16_t));
    return inner;
}

} // namespace

// Builds the managed enum once, giving each of the 16 names its array index as value, so that
// managed and native values agree.
KestromClass* GameLanguageClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass = KestromDefineEnum(GameImage(), "", "GameLanguage", KestromCorlib().int32Class);
        for (int32_t i = 0; i < 16; ++i)
            KestromAddEnumValue(klass, kLanguageNames[i], i);
        return klass;
    }();
    return s_Class;
}

KestromClass* LanguageData::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<LanguageData>(GameImage(), "", "LanguageData", nullptr, 0, kSerializableClass)
            .Field<&LanguageData::language>("language")
            .Field<&LanguageData::table>("table")
            .Field<&LanguageData::fontA>("fontA")
            .Field<&LanguageData::fontB>("fontB")
            .Field<&LanguageData::fontC>("fontC")
            .Field<&LanguageData::complete>("complete")
            .Done();
    return s_Class;
}

// Fills in the language and its table only; the three fonts and the complete flag keep what the
// allocation gave them.
LanguageData* LanguageData::New(GameLanguage language, OrvixEngine::TextAsset* table)
{
    auto* data = static_cast<LanguageData*>(KestromAllocateObject(ManagedClass()));
    data->language = language;
    data->table = table;
    return data;
}

KestromClass* Localization::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        // Load is registered under the name "Awake", so the engine's wake-up call runs it;
        // renaming the string would leave the texts unread.
        KestromClass* klass = ManagedClassDefinition<Localization>(GameImage(), "", "Localization",
                                                                   ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                  .Field<&Localization::language>("language")
                                  .Field<&Localization::languages>("languages")
                                  .Field<&Localization::selected>("selected", kKestromFieldPrivate)
                                  .Field<&Localization::texts>("texts", kKestromFieldPrivate)
                                  .Method<&Localization::Construct>(".ctor")
                                  .Method<&Localization::Load>("Awake")
                                  .Method<&Localization::Translate>("Translate")
                                  .Method<&Localization::GetFont>("GetFont")
                                  .Method<&Localization::get_Instance>("get_Instance")
                                  .Done();
        SingleInstance<Localization>::Declare(klass);
        return klass;
    }();
    return s_Class;
}

void Localization::Construct()
{
    // Both containers are used without null checks by SelectLanguage, ReadTable and Translate, so
    // they are made before Load can run.
    languages = ManagedList<LanguageData>::New();
    texts = ManagedStringDictionary<KestromString*>::New();
}

Localization* Localization::get_Instance()
{
    // Load fills this slot, so a caller that asks before that wake-up gets null and has to cope
    // with it.
    auto* instance = static_cast<Localization*>(SingleInstance<Localization>::Slot());
    if (instance == nullptr)
        LogError("There is no localisation in the scene");
    return instance;
}

GameLanguage Localization::FromSystemLanguage(SystemLanguage system)
{
    switch (int32_t(system))
    {
    // Two device values share one result here: 6 and 40 both give ChineseSimplified, while 41
    // below gives ChineseTraditional.
    case 6:
    case 40:
        return GameLanguage::ChineseSimplified;
    case 8:
        return GameLanguage::Danish;
    case 14:
        return GameLanguage::French;
    case 15:
        return GameLanguage::German;
    case 21:
        return GameLanguage::Italian;
    case 22:
        return GameLanguage::Japanese;
    case 23:
        return GameLanguage::Korean;
    case 26:
        return GameLanguage::Norwegian;
    case 28:
        return GameLanguage::Portuguese;
    case 30:
        return GameLanguage::Russian;
    case 34:
        return GameLanguage::Spanish;
    case 35:
        return GameLanguage::Swedish;
    case 37:
        return GameLanguage::Turkish;
    case 41:
        return GameLanguage::ChineseTraditional;
    // Every value without a case ends here, so the result is never Unset and Load always has a
    // real language to look for.
    default:
        return GameLanguage::English;
    }
}

void Localization::Load()
{
    // The check comes before anything is changed: a second object leaves the slot alone, and its
    // own selected entry and texts are not filled by this call.
    if (SingleInstance<Localization>::Live() != nullptr)
    {
        LogError("A second localisation woke up; the first one stays");
        return;
    }
    SingleInstance<Localization>::Slot() = this;
    OrvixEngine::Object::DontDestroyOnLoad(get_gameObject());
    // A language already set on the component wins; the device is asked only when the field is
    // Unset.
    if (language == GameLanguage::Unset)
        language = FromSystemLanguage(OrvixEngine::Application::get_systemLanguage());
    SelectLanguage();
    // Without a table the dictionary stays empty, and Translate then logs and hands back the keys.
    if (selected != nullptr && selected->table != nullptr)
        ReadTable(selected->table->get_text(), texts);
}

// Sets selected to the first entry for the wanted language, or to the first English one, or to
// null when neither is listed. The language field is not changed by the fallback: with Turkish
// wanted and only English listed, get_Language still says Turkish while the texts and fonts are
// English.
void Localization::SelectLanguage()
{
    // Goes through the whole list even after a match, because the count is needed to report
    // doubles. For German, English, English and a search for English it returns the second entry
    // and a count of 2.
    auto firstOf = [this](GameLanguage wanted, int32_t* count)
    {
        LanguageData* first = nullptr;
        *count = 0;
        for (int32_t i = 0; i < languages->Count(); ++i)
            if ((*languages)[i]->language == wanted)
            {
                if (first == nullptr)
                    first = (*languages)[i];
                ++*count;
            }
        return first;
    };
    int32_t count = 0;
    selected = firstOf(language, &count);
    // Doubles are only reported; the entry that stands first in the list is used.
    if (count > 1)
        LogError("More than one text table for the language " + NameOf(language));
    if (selected != nullptr)
        return;
    // A language the device picks but the game ships no texts for reads English rather than keys.
    int32_t englishCount = 0;
    // When English itself was the language without a table, this second search finds nothing
    // either, and the message leaves out the part about the English texts.
    selected = firstOf(GameLanguage::English, &englishCount);
    LogError("There is no text table for the language " + NameOf(language) +
             (selected != nullptr ? "; the English texts are used" : ""));
}

// Adds to the dictionary without clearing it, so a key it already holds from earlier keeps its
// text, just as a double within one table does.
void Localization::ReadTable(KestromString* text, ManagedStringDictionary<KestromString*>* into)
{
    KestromXmlDocument document;
    document.LoadXml(text);
    for (const KestromXmlNode& node : document.SelectNodes(kTextPath))
    {
        KestromString* value = node.get_InnerText();
        // The length is tested first because an empty text has no first character. Only the
        // opening quote is looked at, and Unquoted then drops one character at each end, so a
        // quoted " Go " keeps both of its spaces.
        if (value->length > 0 && value->chars[0] == kQuotingPrefix)
            value = Unquoted(value);
        KestromString* key = node.GetAttribute(kKeyAttribute);
        // One table entry given twice should not cost every text after it.
        if (key != nullptr && into->IndexOf(key) >= 0)
        {
            LogError("The text key " + KestromStringToUTF8(key) + " is given twice; the first text stays");
            continue;
        }
        into->Add(key, value);
    }
}

KestromString* Localization::Translate(KestromString* key)
{
    // This covers both a wake-up that found no entry and an entry without a table; the lookup
    // below needs neither, but its error message reads the table's name.
    if (selected == nullptr || selected->table == nullptr)
    {
        LogError("The localisation has no text table");
        return key;
    }
    // A null key is not looked up; it takes -1, the same as a key that is not in the table.
    const int32_t at = key != nullptr ? texts->IndexOf(key) : -1;
    if (at >= 0)
        return texts->ValueAt(at);
    LogError("There is no text for \"" + KestromStringToUTF8(key) + "\" in the table \"" +
             KestromStringToUTF8(selected->table->get_name()) + "\"");
    return key;
}

OrvixEngine::Font* Localization::GetFont(int32_t kind)
{
    // Fonts come from the selected entry, so after the fallback they are the English ones, in
    // keeping with the texts. Load must have found an entry before this is called.
    LanguageData* data = NotNull(selected);
    switch (kind)
    {
    case 1:
        return data->fontB;
    case 2:
        return data->fontC;
    default:
        return data->fontA;
    }
}

namespace
{
const KestromImageRegistrar s_LocalizationRegistrar(
    []
    {
        // The enum comes first, then the record with a field of that type, then the component that
        // lists such records.
        GameLanguageClass();
        LanguageData::ManagedClass();
        Localization::ManagedClass();
    });
} // namespace
