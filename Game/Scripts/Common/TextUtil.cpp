// The placeholder for empty texts.
#include "Game/Scripts/Common/TextUtil.h"

#include "StandIns/Kestrom/KestromStrings.h"

const char* const TextUtil::kDefaultText = "-";

KestromString* TextUtil::EmptyToDefault(KestromString* text)
{
    if (text != nullptr && KestromStringToUTF8(text).empty())
        return KestromStringFromUTF8(kDefaultText);
    return text;
}
