// Every form that instantiates: the visitor macro, the object macro, the record macro and a
// hand-written line; a class-body definition needs none.
#include "Runtime/Graphics/Records.h"

struct Inline
{
    template <class V> void Transfer(V& transfer) { transfer.Transfer(value, "value"); }
};

template <class V> void Orvix::Tier::Transfer(V& transfer)
{
    transfer.Transfer(mode, "mode");
}

INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(Orvix::Tier)

template <class TransferFunction> void Material::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(shader, "shader");
}

IMPLEMENT_OBJECT_SERIALIZE(Material)

template <class V> void PassRecord::Transfer(V& transfer)
{
    transfer.Transfer(name, "name");
}

INSTANTIATE_SERIALIZED_RECORD_TRANSFER(PassRecord)
