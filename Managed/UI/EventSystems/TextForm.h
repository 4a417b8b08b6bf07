#pragma once
// What the records' and components' ToString texts are made of: a fixed label, then each value as
// the class library or the API writes it (a null reference as nothing, as string concatenation
// writes it), lines ending with the platform newline.
#include <cstdint>
#include <string>

#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"

namespace OrvixEngine::EventSystems
{
class TextForm
{
public:
    // A fixed label (ASCII).
    TextForm& Text(const char* text)
    {
        while (*text != '\0')
            m_Text += char16_t(*text++);
        return *this;
    }
    TextForm& Text(KestromString* text);
    TextForm& Value(Object* object);
    TextForm& Value(bool value);
    TextForm& Value(int32_t value);
    TextForm& Value(float value);
    TextForm& Value(Vector2 value);
    TextForm& Value(Vector3 value);
    // "label value" and the newline.
    template <class T> TextForm& Line(const char* label, T value) { return Text(label).Value(value).NewLine(); }
    TextForm& NewLine() { return Text("\n"); }

    KestromString* Done() const;

private:
    std::u16string m_Text;
};
} // namespace OrvixEngine::EventSystems
