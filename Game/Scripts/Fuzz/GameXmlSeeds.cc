// Writes the game document fuzzer's seeds: a fraction table, a profile table, attribute reads, a
// shape catalogue, a text table, a record document, a level document.
// Usage: GameXmlSeeds <folder>.
#include <cstdint>
#include <string>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"

// Writes seven small XML documents into the folder given as the argument, one for each reader of
// GameXmlFuzzer. Names and ids in them match what that fuzzer looks up, and several hold repeated
// or incomplete elements on purpose. It exits with 2 for a wrong argument count and 1 when a write
// fails.
int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    // Lists 1/2 before 1/3, out of ascending order, while the fuzzer checks that the set it gets
    // is sorted.
    const std::string fractions = R"(<fractions><default name="a"/><set name="a"><entries>
<fraction numerator="1" denominator="2"/><fraction numerator="1" denominator="3"/></entries></set>
<set name="base"><entries><fraction numerator="1" denominator="4"/></entries></set></fractions>)";
    // The fuzzer asks for profile "a", so the id has to stay.
    const std::string profiles = R"(<profiles><profile id="a"><point x="0" y="0"/><point x="1" y="0.5"/>
<point x="2" y="0"/></profile></profiles>)";
    // The second element has a non-numeric i and lacks the other three attributes.
    const std::string attributes = R"(<r><e i="3" f="1.5" b="true" s="x"/><e i="q"/></r>)";
    const std::string shapes = R"(<shapes><shape name="a"><point x="0" y="0"/><point x="1" y="2"/>
<point x="2" y="0"/><point x="1" y="-1"/></shape></shapes>)";
    // Key q comes twice and one entry has no key; the fuzzer expects each key to be held once.
    const std::string texts = R"(<texts><t key="chapter.c1">Halves</t><t key="q">"  x  "</t><t key="q">again</t>
<t>no key</t></texts>)";
    // Both chapters reuse g1, and each g1 must get index 0 because groups count within their
    // chapter.
    const std::string levels = R"(<levels><chapter name="c1" title="chapter.c1"><group name="g1"><set name="s1">
<level name="L01"/><level name="L02" marked="true"/><!-- c --></set></group></chapter>
<chapter name="c2" title="chapter.c2"><group name="g1"><set name="s1"><level name="L05" reward="r1"/></set>
</group></chapter></levels>)";
    // A repeated r1 and a record without an id test that each id is found at its own place.
    const std::string records = R"(<records><record id="r0"><picture name="a" x="1" y="2"/></record>
<record id="r1"><shadow name="b"/></record><record id="r1"/><record/></records>)";
    // First number plus four times the second gives the fuzzer's case: texts 0 and 1 make 4,
    // levels 3 and 1 make 7. The chain stops at the first failed write.
    const bool written =
        WriteSelectedFuzzSeed(argv[1], "fractions", 0, 0, reinterpret_cast<const uint8_t*>(fractions.data()),
                              fractions.size()) &&
        WriteSelectedFuzzSeed(argv[1], "profiles", 1, 0, reinterpret_cast<const uint8_t*>(profiles.data()),
                              profiles.size()) &&
        WriteSelectedFuzzSeed(argv[1], "attributes", 2, 0, reinterpret_cast<const uint8_t*>(attributes.data()),
                              attributes.size()) &&
        WriteSelectedFuzzSeed(argv[1], "shapes", 3, 0, reinterpret_cast<const uint8_t*>(shapes.data()),
                              shapes.size()) &&
        WriteSelectedFuzzSeed(argv[1], "texts", 0, 1, reinterpret_cast<const uint8_t*>(texts.data()), texts.size()) &&
        WriteSelectedFuzzSeed(argv[1], "records", 1, 1, reinterpret_cast<const uint8_t*>(records.data()),
                              records.size()) &&
        WriteSelectedFuzzSeed(argv[1], "levels", 3, 1, reinterpret_cast<const uint8_t*>(levels.data()), levels.size());
    return written ? 0 : 1;
}
