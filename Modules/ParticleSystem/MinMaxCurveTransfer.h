// MinMaxCurve's stored form, version 2: the mode (aligned to 4), "scalar", "minScalar", then
// "maxCurve" and "minCurve", both always present. A curve the mode does not use is written empty
// and read into a temporary; reading ends by rebuilding the polynomial forms. Version 1 data in
// RandomBetweenConstants kept its two constants as the curves' first keys.
#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Runtime/Serialize/ValueTransfers/AnimationCurveTransfer.h"

namespace MinMaxCurveTransferDetail
{
inline float FirstKeyValue(const AnimationCurve& curve)
{
    return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
}

// The curve in place when the mode uses it (made on demand), else an empty one that is discarded.
template <class V>
void TransferMember(V& transfer, bool used, AnimationCurve* (*get)(MinMaxCurve&), MinMaxCurve& owner, const char* name)
{
    if (used)
    {
        transfer.Transfer(*get(owner), name);
        return;
    }
    AnimationCurve unused;
    transfer.Transfer(unused, name);
}
} // namespace MinMaxCurveTransferDetail

template <class V> void MinMaxCurve::Transfer(V& transfer)
{
    using namespace MinMaxCurveTransferDetail;
    transfer.SetVersion(2);
    transfer.Transfer(minMaxState, "minMaxState");
    transfer.Align();
    transfer.Transfer(scalar, "scalar");
    transfer.Transfer(minScalar, "minScalar");
    if constexpr (V::IsSafeRead())
    {
        if (transfer.IsVersionAtMost(1) && minMaxState == kMinMaxCurveRandomBetweenConstants)
        {
            AnimationCurve storedMin;
            AnimationCurve storedMax;
            transfer.Transfer(storedMin, "minCurve");
            transfer.Transfer(storedMax, "maxCurve");
            const float oldScalar = scalar;
            minScalar = FirstKeyValue(storedMin) * scalar;
            scalar = FirstKeyValue(storedMax) * oldScalar;
        }
    }
    TransferMember(
        transfer, UsesMaxCurve(), [](MinMaxCurve& c) { return &c.GetOrCreateMaxCurve(); }, *this, "maxCurve");
    TransferMember(
        transfer, UsesMinCurve(), [](MinMaxCurve& c) { return &c.GetOrCreateMinCurve(); }, *this, "minCurve");
    if constexpr (V::IsReading())
        BuildPolynomials();
}
