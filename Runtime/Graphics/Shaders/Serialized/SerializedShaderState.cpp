// The stored render state of a pass, with the reading of the older layout that kept one blend
// record at the top level.
#include "Runtime/Graphics/Shaders/Serialized/SerializedShaderState.h"

#include <string_view>

#include "Runtime/Serialize/SafeRead/SafeReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace
{
// Streams the render state of a pass, in which nearly every setting is a pair of a number and a
// property name. The state's transfer walks its settings in stored order, and each of them ends in
// TransferPropertyName, which turns the name's text into an ID on reading and back on writing.
// Streams of version 1 are handled in the middle of that walk, where their single blend record is
// put into the first render target's entry.
const int kSerializedShaderStateVersion = 2;
constexpr std::string_view kNoPropertyName = "<noninit>";
// Has to grow with kRenderTargetCount: with a larger count the last names would be null, and the
// loop over the targets would pass them on.
const char* const kRenderTargetBlendNames[SerializedShaderState::kRenderTargetCount] = {
    "rtBlend0", "rtBlend1", "rtBlend2", "rtBlend3", "rtBlend4", "rtBlend5", "rtBlend6", "rtBlend7"};

// Streams hold the property's name; memory holds its ID. The registry spells "no property" (-1)
// "<noninit>" both ways.
template <class V> void TransferPropertyName(V& transfer, FastPropertyName& name)
{
    core::string text;
    // Most values are fixed ("<noninit>"): the binary reader compares their names where they lie.
    if constexpr (std::is_same_v<V, BinaryReadTransfer>)
    {
        // The view may lie in the stream's own memory or in text, so it is valid only as long as
        // both are left alone.
        const std::string_view stored = transfer.ReadStringView(text);
        if (stored == kNoPropertyName)
            name.index = -1;
        else
        {
            // GetPropertyNameID takes a C string, and a view into the stream need not end in a
            // zero, so it is copied into text first. A view that already points at text needs no
            // copy.
            if (stored.data() != text.c_str())
                text.assign(stored.data(), stored.size());
            name.index = GetPropertyNameID(text.c_str());
        }
    }
    else
    {
        if constexpr (V::IsWriting())
            text = name.GetName();
        transfer.Transfer(text, "name");
        // A name the stored layout lacks leaves the ID as it was; without the check, the untouched
        // text would be looked up as if it had been stored.
        if constexpr (V::IsReading())
            if (transfer.DidReadLastProperty())
                name.index = text == kNoPropertyName.data() ? -1 : GetPropertyNameID(text.c_str());
    }
}
} // namespace

template <class V> void SerializedShaderFloatValue::Transfer(V& transfer)
{
    transfer.Transfer(val, "val");
    TransferPropertyName(transfer, name);
}

template <class V> void SerializedShaderRTBlendState::Transfer(V& transfer)
{
    transfer.Transfer(srcBlend, "srcBlend");
    transfer.Transfer(destBlend, "destBlend");
    transfer.Transfer(srcBlendAlpha, "srcBlendAlpha");
    transfer.Transfer(destBlendAlpha, "destBlendAlpha");
    transfer.Transfer(blendOp, "blendOp");
    transfer.Transfer(blendOpAlpha, "blendOpAlpha");
    transfer.Transfer(colMask, "colMask");
}

template <class V> void SerializedStencilOp::Transfer(V& transfer)
{
    transfer.Transfer(pass, "pass");
    transfer.Transfer(fail, "fail");
    transfer.Transfer(zFail, "zFail");
    transfer.Transfer(comp, "comp");
}

template <class V> void SerializedShaderVectorValue::Transfer(V& transfer)
{
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
    transfer.Transfer(w, "w");
    // A fifth name, besides the one each component carries: hence the minimum of 4 * 8 + 4 = 36
    // bytes.
    TransferPropertyName(transfer, name);
}

// The smallest state takes 712 bytes, the sum given with its traits in the header. A field added
// or removed here has to change that sum too: set too high, it would make the check on counts
// refuse valid streams.
template <class V> void SerializedShaderState::Transfer(V& transfer)
{
    transfer.SetVersion(kSerializedShaderStateVersion);
    transfer.Transfer(m_Name, "m_Name");
    // In the first layout these records are missing, and the entries keep the values they had.
    for (int i = 0; i < kRenderTargetCount; ++i)
        transfer.Transfer(rtBlend[i], kRenderTargetBlendNames[i]);
    transfer.Transfer(rtSeparateBlend, "rtSeparateBlend");
    transfer.Align();
    // The first layout had one blend record's values at the top level, for every render target.
    if constexpr (V::IsSafeRead())
        if (transfer.IsVersionAtMost(1))
        {
            // Only the safe reader compiles this branch; the plain binary reader knows the current
            // layout alone. The seven old values go to entry 0, and entries 1 to 7 are not filled
            // from them.
            transfer.Transfer(rtBlend[0].srcBlend, "srcBlend");
            transfer.Transfer(rtBlend[0].destBlend, "destBlend");
            transfer.Transfer(rtBlend[0].srcBlendAlpha, "srcBlendAlpha");
            transfer.Transfer(rtBlend[0].destBlendAlpha, "destBlendAlpha");
            transfer.Transfer(rtBlend[0].blendOp, "blendOp");
            transfer.Transfer(rtBlend[0].blendOpAlpha, "blendOpAlpha");
            transfer.Transfer(rtBlend[0].colMask, "colMask");
            // Makes entry 0 serve all eight targets, even if the object held true before the read.
            rtSeparateBlend = false;
        }
    transfer.Transfer(zClip, "zClip");
    transfer.Transfer(zTest, "zTest");
    transfer.Transfer(zWrite, "zWrite");
    transfer.Transfer(culling, "culling");
    transfer.Transfer(offsetFactor, "offsetFactor");
    transfer.Transfer(offsetUnits, "offsetUnits");
    transfer.Transfer(alphaToMask, "alphaToMask");
    transfer.Transfer(stencilOp, "stencilOp");
    transfer.Transfer(stencilOpFront, "stencilOpFront");
    transfer.Transfer(stencilOpBack, "stencilOpBack");
    transfer.Transfer(stencilReadMask, "stencilReadMask");
    transfer.Transfer(stencilWriteMask, "stencilWriteMask");
    transfer.Transfer(stencilRef, "stencilRef");
    transfer.Transfer(fogStart, "fogStart");
    transfer.Transfer(fogEnd, "fogEnd");
    transfer.Transfer(fogDensity, "fogDensity");
    transfer.Transfer(fogColor, "fogColor");
    transfer.Transfer(fogMode, "fogMode");
    transfer.Transfer(gpuProgramID, "gpuProgramID");
    transfer.Transfer(m_Tags, "m_Tags");
    transfer.Transfer(m_LOD, "m_LOD");
    transfer.Transfer(lighting, "lighting");
    transfer.Align();
}

INSTANTIATE_SERIALIZED_RECORD_TRANSFER(SerializedShaderFloatValue)
INSTANTIATE_SERIALIZED_RECORD_TRANSFER(SerializedShaderRTBlendState)
INSTANTIATE_SERIALIZED_RECORD_TRANSFER(SerializedStencilOp)
INSTANTIATE_SERIALIZED_RECORD_TRANSFER(SerializedShaderVectorValue)
INSTANTIATE_SERIALIZED_RECORD_TRANSFER(SerializedShaderState)
