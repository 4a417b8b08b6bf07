// The records' transfers, copies and the small conversions generation and input setting share.
#include "Runtime/Graphics/Procedural/ProceduralRecords.h"

#include <cmath>

#include "Runtime/Graphics/Procedural/SubstancePackage.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/StdContainerTransfers.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

template <class V> void SubstanceEnumItem::Transfer(V& transfer)
{
    transfer.Transfer(value, "value");
    transfer.Transfer(text, "text");
}

template <class V> void SubstanceValue::Transfer(V& transfer)
{
    // The four scalars go through as separate fields with the index in their names, so stored data
    // holds four named floats instead of an array.
    transfer.Transfer(scalar[0], "scalar[0]");
    transfer.Transfer(scalar[1], "scalar[1]");
    transfer.Transfer(scalar[2], "scalar[2]");
    transfer.Transfer(scalar[3], "scalar[3]");
    transfer.Transfer(texture, "texture");
    transfer.Transfer(stringvalue, "stringvalue");
}

// Stores the authored part of an input. linkedUID and textBuffer are left out and keep their
// current values on a read. The flags pass through unchanged on a write and are adjusted after a
// read: stored 0x15 loses the hint request (0x4), giving 0x11, and gains the dirty bit (0x8),
// giving 0x19.
template <class V> void SubstanceInput::Transfer(V& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(label, "label");
    transfer.Transfer(group, "group");
    transfer.Transfer(visibleIf, "visibleIf");
    transfer.Transfer(type, "type");
    transfer.Transfer(value, "value");
    transfer.Transfer(internalType, "internalType");
    transfer.Transfer(internalIndex, "internalIndex");
    transfer.Transfer(internalIdentifier, "internalIdentifier");
    transfer.Transfer(componentLabels, "componentLabels");
    transfer.Transfer(minimum, "minimum");
    transfer.Transfer(maximum, "maximum");
    transfer.Transfer(step, "step");
    transfer.Transfer(flags, "flags");
    transfer.Transfer(alteredTexturesUID, "alteredTexturesUID");
    transfer.Transfer(enumValues, "enumValues");
    // Whatever was stored, a loaded input is applied again and asks for no hint.
    if constexpr (V::IsReading())
        flags = (flags & ~0xCu) | kInputDirty;
}

template <class V> void TextureParameters::Transfer(V& transfer)
{
    transfer.Transfer(width, "width");
    transfer.Transfer(height, "height");
    transfer.Transfer(mipLevels, "mipLevels");
    transfer.Transfer(textureFormat, "textureFormat");
}

INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(SubstanceEnumItem)
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(SubstanceValue)
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(SubstanceInput)
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(TextureParameters)

static void ReleaseText(SubstanceTextBuffer* buffer)
{
    // A buffer starts with one reference for its creator. The atomic decrement and the test are
    // one step, so just one of several releasing threads sees zero and deletes.
    if (buffer != nullptr && --buffer->references == 0)
        delete buffer;
}

// Assignment can do the work because the member initializers have already run: textBuffer is null
// here, so there is no old buffer to release.
SubstanceInput::SubstanceInput(const SubstanceInput& other)
{
    *this = other;
}

SubstanceInput& SubstanceInput::operator=(const SubstanceInput& other)
{
    if (this == &other)
        return *this;
    name = other.name;
    label = other.label;
    group = other.group;
    visibleIf = other.visibleIf;
    type = other.type;
    value = other.value;
    internalType = other.internalType;
    internalIndex = other.internalIndex;
    internalIdentifier = other.internalIdentifier;
    componentLabels = other.componentLabels;
    minimum = other.minimum;
    maximum = other.maximum;
    step = other.step;
    flags = other.flags;
    alteredTexturesUID = other.alteredTexturesUID;
    enumValues = other.enumValues;
    linkedUID = other.linkedUID;
    // Goes through SetTextBuffer so that the copy is counted; copying the pointer alone would let
    // both destructors release one reference.
    SetTextBuffer(other.textBuffer);
    return *this;
}

SubstanceInput::~SubstanceInput()
{
    ReleaseText(textBuffer);
}

void SubstanceInput::SetTextBuffer(SubstanceTextBuffer* buffer)
{
    // Counting up first keeps the buffer alive when it is the one already held. The caller's own
    // reference is untouched: a new buffer goes from 1 to 2, and the caller still has to release
    // its share.
    if (buffer != nullptr)
        ++buffer->references;
    ReleaseText(textBuffer);
    textBuffer = buffer;
}

int SubstanceScalarCount(int32_t internalType)
{
    // Indexed by type code: code 2 gives 3 scalars, code 4 gives 1 and code 9 gives 3. Codes 5 to
    // 7 have none.
    static const int kCounts[11] = {1, 2, 3, 4, 1, 0, 0, 0, 2, 3, 4};
    return internalType >= 0 && internalType < 11 ? kCounts[internalType] : 0;
}

bool IsIntegerSubstanceInput(int32_t internalType)
{
    // The integer codes 4, 8, 9 and 10 carry 1, 2, 3 and 4 scalars, the same counts as codes 0 to
    // 3.
    return internalType == 4 || (internalType >= 8 && internalType <= 10);
}

int32_t GenerationFormatFromOutputFormat(int32_t format)
{
    // Just 0 and 2 have their own formats; 1, negative and unknown values all end up as 4.
    switch (format)
    {
    case 0:
        return 33;
    case 2:
        return 32;
    default:
        return 4;
    }
}

ProceduralMaterialData::ProceduralMaterialData(const ProceduralMaterialData& other)
{
    *this = other;
}

ProceduralMaterialData& ProceduralMaterialData::operator=(const ProceduralMaterialData& other)
{
    if (this == &other)
        return *this;
    instanceID = other.instanceID;
    // The copy shares the linked data and the package with the source and takes its own references
    // to them.
    SetLinked(other.linked);
    SetPackage(other.package);
    prototypeName = other.prototypeName;
    flags = other.flags;
    inputs = other.inputs;
    inputImages = other.inputImages;
    outputs = other.outputs;
    // The map holds raw counted pointers, so the old references must go before the map is
    // overwritten. A buffer in both maps survives this, since the source still counts it: 2 drops
    // to 1, then returns to 2 below.
    for (auto& entry : decodedImages)
        if (--entry.second->references == 0)
            delete entry.second;
    // This copies pointers only; the loop after it adds the references that the destructor will
    // later drop.
    decodedImages = other.decodedImages;
    for (auto& entry : decodedImages)
        ++entry.second->references;
    hash = other.hash;
    loadingBehavior = other.loadingBehavior;
    return *this;
}

ProceduralMaterialData::~ProceduralMaterialData()
{
    SetLinked(nullptr);
    SetPackage(nullptr);
    for (auto& entry : decodedImages)
        if (--entry.second->references == 0)
            delete entry.second;
}

void ProceduralMaterialData::SetLinked(SubstanceLinkedData* data)
{
    // The new reference is taken before the old one is released, so setting the object already
    // held cannot destroy it in between.
    if (data != nullptr)
        data->AddRef();
    if (linked != nullptr)
        linked->Release();
    linked = data;
}

void ProceduralMaterialData::SetPackage(SubstancePackageData* data)
{
    if (data != nullptr)
        data->AddRef();
    if (package != nullptr)
        package->Release();
    package = data;
}

void ProceduralMaterialData::MarkInputsDirty()
{
    for (SubstanceInput& input : inputs)
        input.flags |= kInputDirty;
}

// Drops both package references and asks for everything to be generated again. The input values,
// outputs and decoded images stay.
void ProceduralMaterialData::ReleaseGeneratedState()
{
    SetLinked(nullptr);
    SetPackage(nullptr);
    MarkInputsDirty();
    flags |= kProceduralRegenerateAll;
}
