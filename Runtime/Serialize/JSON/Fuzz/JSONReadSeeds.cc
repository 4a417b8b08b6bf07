// Writes the JSON reader's seed corpus: the fuzzer's classes written by the JSON
// writer (plain and pretty), and hand-written texts with what the writer never
// produces (numbers as strings, out-of-range values, NaN, older versions, deep
// nesting). Usage: JSONReadSeeds <folder>.
#include <cstdio>
#include <string>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Math/Keyframe.h"
#include "Runtime/Serialize/JSON/Fuzz/JSONFuzzClasses.h"
#include "Runtime/Serialize/JSON/JSONWriteTransfer.h"

namespace
{
// Pairs of file name and text. The adjacent raw strings join without line breaks, so each file is
// one line. Some values are chosen for the reader's conversions: 300 in i8 is cut to 44, 70000 in
// u16 to 4464, 3.7 in i32 becomes 3, and the version given as the string "2" sends Inner through
// its oldText branch.
const char* const kHandWritten[][2] = {
    {"scalars.json", R"({"flag":"TRUE","i8":300,"u8":7,"u8Bool":true,"i16":-2,"u16":70000,"i32":3.7,"u32":"42",)"
                     R"("i64":-5000000000,"hex":"0100000000000000","f":"NaN","d":-Infinity,"s":12,)"
                     R"("floats":[1,"2",null,1e3],"strings":["a",1,true,null],"inner":{"serializedVersion":"2",)"
                     R"("oldText":"x","number":"5","children":[{"numbers":[1,2]},{"numbers":null}]}})"},
    {"nested.json", R"([{"a":[[[{"b":null}]]]}, 1, "x"])"},
    {"values.json", R"({"vector":{"x":1,"y":2.5,"z":"3"},"rect":{"serializedVersion":"2","x":0,"y":0,"width":4,)"
                    R"("height":5},"matrix":{"e00":1,"e03":5,"e33":1},"color":{"r":0.5,"g":1,"b":0,"a":1},)"
                    R"("packed":{"r":255,"g":0,"b":1,"a":2},"mask":{"m_Bits":32},"gradient":{"key0":{"r":255,)"
                    R"("g":0,"b":0,"a":255},"ctime0":0,"ctime1":65535,"m_Mode":1,"m_NumColorKeys":9,)"
                    R"("m_NumAlphaKeys":0},"curve":{"serializedVersion":"2","m_Curve":[{"time":0,"value":1,)"
                    R"("inSlope":0,"outSlope":0},{"time":1,"value":2}],"m_PreInfinity":2,"m_PostInfinity":2,)"
                    R"("m_RotationOrder":4}})"},
};

// Fills an object with values that strain the text form. The unsigned numbers lie above the signed
// maximum of their width (200 over 127, 60000 over 32767, 4000000000 over 2147483647), so a mix-up
// of signedness would show.
Everything MakeEverything()
{
    Everything everything;
    everything.flag = true;
    everything.i8 = -8;
    everything.u8 = 200;
    everything.u8Bool = 1;
    everything.i16 = -30000;
    everything.u16 = 60000;
    everything.i32 = -2000000000;
    everything.u32 = 4000000000u;
    everything.i64 = -9000000000000000000;
    // The eight bytes all differ, so a wrong byte order is visible; in memory order on a
    // little-endian machine the digits are efcdab8967452301.
    everything.hex = 0x0123456789abcdefull;
    everything.f = 0.1f;
    // Far beyond the float range, so it survives only if the value stays a double all the way.
    everything.d = 1e300;
    // The quotes need escaping in JSON, and the last two bytes are one non-ASCII character in
    // UTF-8.
    everything.s = core::string("text with \"quotes\" and \xc3\xa9");
    everything.floats.push_back(1.5f);
    // Negative zero compares equal to zero, so only its sign tells whether it was kept.
    everything.floats.push_back(-0.0f);
    everything.strings.push_back(core::string("one"));
    everything.strings.push_back(core::string());
    everything.inner.number = 7;
    everything.inner.text = core::string("inner");
    everything.inner.children.push_back(Leaf());
    everything.inner.children.push_back(Leaf());
    everything.inner.children[0].numbers.push_back(3);
    everything.inner.children[1].numbers.push_back(-4);
    everything.vector = Vector3f(1.0f, 2.0f, 3.0f);
    everything.rect = Rectf(0.5f, 1.5f, 2.0f, 3.0f);
    everything.matrix.SetIdentity();
    everything.color = ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f);
    everything.packed = PackedColorRGBA(1, 2, 3, 4);
    everything.mask.m_Bits = 0x81;
    const GradientColorKey colors[3] = {
        {ColorRGBA(1, 0, 0, 1), 0.0f}, {ColorRGBA(0, 1, 0, 1), 0.5f}, {ColorRGBA(0, 0, 1, 1), 1.0f}};
    // Two alpha keys against three color keys keep the two counts distinct.
    const GradientAlphaKey alphas[2] = {{1.0f, 0.0f}, {0.0f, 1.0f}};
    everything.gradient.SetColorKeys(colors, 3);
    everything.gradient.SetAlphaKeys(alphas, 2);
    everything.curve.AddKey(Keyframe(0.0f, 1.0f));
    everything.curve.AddKey(Keyframe(1.0f, 2.0f));
    return everything;
}

} // namespace

// Returns 2 on wrong usage, 1 at the first seed that cannot be written (files written before it
// remain) and 0 on success, after three hand-written and two generated seeds.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    int written = 0;
    for (const auto& seed : kHandWritten)
    {
        if (!WriteFuzzSeed(argv[1], seed[0], std::string(seed[1])))
            return 1;
        ++written;
    }
    Everything everything = MakeEverything();
    // Both passes write the same object, each with a new writer, so the two files differ in layout
    // and not in data.
    for (bool pretty : {false, true})
    {
        JSONWriteTransfer writer;
        writer.TransferRoot(everything, "Everything");
        core::string text;
        writer.OutputToString(text, pretty);
        const char* name = pretty ? "written-pretty.json" : "written.json";
        if (!WriteFuzzSeed(argv[1], name, text.c_str(), text.size()))
            return 1;
        ++written;
    }
    printf("%d seeds written to %s\n", written, argv[1]);
    return 0;
}
