// The localised label: its text and font from the localisation.
#include "Game/Scripts/Screens/LocalizedLabel.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Common/TextUtil.h"
#include "Game/Scripts/Flow/Localization.h"
#include "Managed/UI/Text/Text.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

// Appended to the object's name, hence the leading space.
const char* const LocalizedLabel::kNoTextMessage = " has a localised label but no text to show it";

KestromClass* LocalizedLabel::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<LocalizedLabel>(GameImage(), "", "LocalizedLabel",
                                                                          ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                       .Field<&LocalizedLabel::fontKind>("fontKind")
                                       .Field<&LocalizedLabel::textKey>("textKey")
                                       .Field<&LocalizedLabel::upperCase>("upperCase")
                                       .Method<&LocalizedLabel::Start>("Start")
                                       .Method<&LocalizedLabel::Refresh>("Refresh")
                                       .Method<&LocalizedLabel::SetKey>("SetKey")
                                       .Done();
    return s_Class;
}

// Looks up the component, text and font afresh on each call, so calling it again after a change of
// language or field brings the label up to date.
void LocalizedLabel::Refresh()
{
    auto* text = get_gameObject()->GetComponent<OrvixEngine::UI::Text>();
    // Leaves before the localisation is touched, so an object without a text gets the log entry
    // rather than an exception from a missing localisation.
    if (!OrvixEngine::Object::op_Implicit(text))
    {
        GameText::LogError(GameText::Utf8(get_gameObject()->get_name()) + kNoTextMessage);
        return;
    }
    Localization* localization = NotNull(Localization::get_Instance());
    KestromString* shown = localization->Translate(textKey);
    // The capitals are applied to the translated text, not to the key, so the lookup is the same
    // either way.
    text->set_text(upperCase ? TextUtil::ToUpper(shown) : shown);
    text->set_font(localization->GetFont(fontKind));
}

// Shows the new key at once. If Start comes later, it refreshes with this same key, so an early
// call isn't lost.
void LocalizedLabel::SetKey(KestromString* key)
{
    textKey = key;
    Refresh();
}

namespace
{
const KestromImageRegistrar s_LocalizedLabelRegistrar([] { LocalizedLabel::ManagedClass(); });
} // namespace
