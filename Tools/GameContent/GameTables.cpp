// The tables' content: which fractions each kind of piece allows, and the profiles' polylines.
#include "Tools/GameContent/GameTables.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#include "Game/Scripts/Pieces/PieceSpec.h"

namespace
{
// The denominators each kind's set allows every proper multiple of (1/d .. (d-1)/d), by kind; the
// names are the game's own (PieceSpec).
struct KindSet
{
    // Kinds with the same name share one set in the document, so their denominators must be equal.
    std::string name;
    std::vector<int> denominators;
};

void PrintKindCountMismatch()
{
    std::fprintf(stderr, "GameContentBuilder: the kinds' denominators do not cover every piece kind\n");
}

// A row's position is the piece kind it belongs to, so a new kind's row goes at the end. Kind 20
// has an empty row, which gives a set without fractions. Kinds 12 and 13 repeat the same row
// because they share a name.
const std::vector<KindSet>& KindSets()
{
    static const std::vector<std::vector<int>> s_Denominators = {
        {2, 4}, {2, 4, 8},    {2},          {3},     {4},    {5},     {6}, {8}, {10}, {12}, {2, 3},
        {3, 6}, {2, 3, 4, 6}, {2, 3, 4, 6}, {5, 10}, {4, 8}, {6, 12}, {7}, {9}, {16}, {},   {2, 3, 4, 5, 6, 8, 10, 12},
    };
    static const std::vector<KindSet> s_Sets = []
    {
        // A difference in the counts is reported but does not stop the build: one set is still
        // made for each row.
        if (s_Denominators.size() != size_t(PieceSpec::kKindCount))
            PrintKindCountMismatch();
        std::vector<KindSet> sets;
        for (size_t kind = 0; kind < s_Denominators.size(); ++kind)
            sets.push_back({PieceSpec::SetNameOfKind(int32_t(kind)), s_Denominators[kind]});
        return sets;
    }();
    return s_Sets;
}

// The set's fractions in lowest terms, ascending; 0 and 1 are added by the table itself.
std::vector<std::pair<int, int>> Fractions(const KindSet& set)
{
    // Different denominators reach the same value, as 1/2 and 2/4 do for {2, 4}. Once reduced they
    // are the same pair, and the set keeps it once.
    std::set<std::pair<int, int>> reduced;
    for (int d : set.denominators)
        for (int n = 1; n < d; ++n)
        {
            // Euclid's algorithm leaves the greatest common divisor in a. For 6/8 the pair (a, b)
            // runs (6, 8), (8, 6), (6, 2), (2, 0), so dividing by 2 gives 3/4.
            int a = n, b = d;
            while (b != 0)
                std::swap(a %= b, b);
            reduced.insert({n / a, d / a});
        }
    std::vector<std::pair<int, int>> sorted(reduced.begin(), reduced.end());
    // The set orders pairs by numerator first, which is not their order by value. Multiplying
    // crosswise compares them exactly, without division: 1/4 comes before 1/2 because 1 * 2 < 1 *
    // 4.
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& x, const auto& y) { return x.first * y.second < y.first * x.second; });
    return sorted;
}
} // namespace

// Shared names are kept here, unlike in the document, so that the index remains the kind.
const std::vector<std::string>& GameSetKindNames()
{
    static const std::vector<std::string> s_Names = []
    {
        std::vector<std::string> names;
        for (const KindSet& set : KindSets())
            names.push_back(set.name);
        return names;
    }();
    return s_Names;
}

std::string GameFractionsDocument()
{
    std::string xml = "<fractions>\n  <default name=\"" + GameSetKindNames()[0] + "\"/>\n";
    std::set<std::string> written;
    for (const KindSet& set : KindSets())
    {
        // The first kind with a name writes its set and later ones are skipped, so a difference in
        // a later kind's denominators would be lost.
        if (!written.insert(set.name).second)
            continue;
        xml += "  <set name=\"" + set.name + "\"><entries>";
        for (const auto& [n, d] : Fractions(set))
            xml += "<fraction numerator=\"" + std::to_string(n) + "\" denominator=\"" + std::to_string(d) + "\"/>";
        xml += "</entries></set>\n";
    }
    return xml + "</fractions>\n";
}

// Every profile starts at the origin, runs with x rising from point to point and comes back to y =
// 0 at its end.
std::string GameProfilesDocument()
{
    return "<profiles>\n"
           "  <profile id=\"zigzag\"><point x=\"0\" y=\"0\"/><point x=\"0.1\" y=\"0.05\"/>"
           "<point x=\"0.2\" y=\"0\"/></profile>\n"
           "  <profile id=\"wave\"><point x=\"0\" y=\"0\"/><point x=\"0.1\" y=\"0.04\"/><point x=\"0.2\" y=\"0\"/>"
           "<point x=\"0.3\" y=\"-0.04\"/><point x=\"0.4\" y=\"0\"/></profile>\n"
           "  <profile id=\"torn\"><point x=\"0\" y=\"0\"/><point x=\"0.07\" y=\"0.03\"/><point x=\"0.11\" "
           "y=\"-0.02\"/>"
           "<point x=\"0.19\" y=\"0.04\"/><point x=\"0.25\" y=\"0\"/></profile>\n"
           "</profiles>\n";
}
