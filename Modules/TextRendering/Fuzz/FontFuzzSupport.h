#pragma once
// What the font fuzzer and its seed writer share: an object registry with the texture and
// font classes, the font engine started and a null device for the font texture.
namespace TextRendering
{
class Font;
}

class FontFuzzScope
{
public:
    FontFuzzScope();
    ~FontFuzzScope();
    TextRendering::Font* NewFont();
    void Destroy(TextRendering::Font* font);
};
