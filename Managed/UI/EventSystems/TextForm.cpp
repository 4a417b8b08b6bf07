/*
 * Gathers text as UTF-16 units in one native buffer. The appending calls return the same object so
 * they can be chained, and Done copies the buffer into a newly allocated managed string.
 */
#include "Managed/UI/EventSystems/TextForm.h"

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedBox.h"
#include "StandIns/Kestrom/KestromFormatting.h"

namespace OrvixEngine::EventSystems
{
TextForm& TextForm::Text(KestromString* text)
{
    // The copy runs by length, not to a terminator, so zero units inside the text are kept; a null
    // string adds nothing.
    if (text != nullptr)
        for (int32_t i = 0; i < text->length; ++i)
            m_Text += char16_t(text->chars[i]);
    return *this;
}

TextForm& TextForm::Value(Object* object)
{
    return object != nullptr ? Text(object->ToString()) : *this;
}

TextForm& TextForm::Value(bool value)
{
    return Text(value ? "True" : "False");
}

// Numbers as the class library writes them by default.
TextForm& TextForm::Value(int32_t value)
{
    m_Text += KestromFormatArgument(ManagedBox(value), u"");
    return *this;
}

TextForm& TextForm::Value(float value)
{
    m_Text += KestromFormatArgument(ManagedBox(value), u"");
    return *this;
}

TextForm& TextForm::Value(Vector2 value)
{
    return Text(value.ToString());
}

TextForm& TextForm::Value(Vector3 value)
{
    return Text(value.ToString());
}

KestromString* TextForm::Done() const
{
    // The length counts UTF-16 units, so a surrogate pair takes two.
    KestromString* text = KestromAllocateString(static_cast<int32_t>(m_Text.size()));
    for (size_t i = 0; i < m_Text.size(); ++i)
        text->chars[i] = uint16_t(m_Text[i]);
    return text;
}
} // namespace OrvixEngine::EventSystems
