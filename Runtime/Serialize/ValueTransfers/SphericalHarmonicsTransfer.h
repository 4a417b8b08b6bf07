/*
 * Hands the coefficients to the transfer object in index order, each under a fixed name from a
 * table.
 */
#pragma once
// Second-order spherical harmonics as their 27 "float" coefficients.
#include "Runtime/Core/Math/SphericalHarmonicsL2.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

// Coefficient i is "sh[i]", one-digit numbers padded with a blank.
template <> struct SerializeTraits<SphericalHarmonicsL2> : SerializeTraitsForValueType<SphericalHarmonicsL2, 108>
{
    // The 108 given to the base is 27 coefficients times 4 bytes.
    static const char* GetTypeString(const SphericalHarmonicsL2* = nullptr) { return "SphericalHarmonicsL2"; }
    template <class V> static void Transfer(SphericalHarmonicsL2& data, V& transfer)
    {
        // The table is sized by kFloatCount and must hold one name per coefficient: a missing
        // entry would be a null name in the loop.
        static const char* const kNames[SphericalHarmonicsL2::kFloatCount] = {
            "sh[ 0]", "sh[ 1]", "sh[ 2]", "sh[ 3]", "sh[ 4]", "sh[ 5]", "sh[ 6]", "sh[ 7]", "sh[ 8]",
            "sh[ 9]", "sh[10]", "sh[11]", "sh[12]", "sh[13]", "sh[14]", "sh[15]", "sh[16]", "sh[17]",
            "sh[18]", "sh[19]", "sh[20]", "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]"};
        for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
            transfer.Transfer(data.sh[i], kNames[i]);
    }
};
