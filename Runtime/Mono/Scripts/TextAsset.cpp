// TextAsset: registration and serialized form.
#include "Runtime/Mono/Scripts/TextAsset.h"

#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace
{
// Hidden, and shown as text rather than as a character array.
const TransferMetaFlags kScriptTextFlags = 0x4000001;
} // namespace

// Describes an object holding one string to the engine's type registry and defines its serialized
// form. The static registrar at the end is handed the registration function, which fills the type
// record defined here and names the base type's record as its parent.
ObjectTypeInfo TextAsset::s_TypeRecord;

TextAsset::TextAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_Script(kMemString) {}

template <class TransferFunction> void TextAsset::Transfer(TransferFunction& transfer)
{
    // The base fields go first, so they precede m_Script in the stream; swapping the two calls
    // would change the layout of binary data.
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_Script, "m_Script", kScriptTextFlags);
}

IMPLEMENT_OBJECT_SERIALIZE(TextAsset)

void RegisterTextAssetClass()
{
    GetObjectTypeRegistry()->RegisterType(
        MakeClassRegistrationDesc(TextAsset::s_TypeRecord, NamedObject::GetClassTypeRecord(), "TextAsset", "",
                                  kClassIDTextAsset, sizeof(TextAsset), &ProduceObjectOfClass<TextAsset>, false));
}

static ClassRegistrar s_TextAssetRegistrar(&RegisterTextAssetClass);
