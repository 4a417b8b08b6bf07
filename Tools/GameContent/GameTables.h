#pragma once
// The game's tables as the text assets hold them: the allowed fractions by set and the edge profiles.
#include <string>
#include <vector>

// The set names of the 22 piece kinds, by kind (kinds 12 and 13 share one; kind 1 names the base set).
const std::vector<std::string>& GameSetKindNames();
// "<fractions>": the default set (kind 0's) and one set per distinct kind name.
std::string GameFractionsDocument();
// "<profiles>": the edge profiles decorated outlines are laid with.
std::string GameProfilesDocument();
