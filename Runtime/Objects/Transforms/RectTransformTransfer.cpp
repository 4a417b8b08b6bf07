// The rect transform's serialized form: the transform's fields, then the five
// layout vectors. Any read leaves the rect to be recomputed on first use.
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

template <class TransferFunction> void UI::RectTransform::Transfer(TransferFunction& transfer)
{
    Transform::Transfer(transfer);
    transfer.Transfer(m_AnchorMin, "m_AnchorMin");
    transfer.Transfer(m_AnchorMax, "m_AnchorMax");
    transfer.Transfer(m_AnchoredPosition, "m_AnchoredPosition");
    transfer.Transfer(m_SizeDelta, "m_SizeDelta");
    transfer.Transfer(m_Pivot, "m_Pivot");
    if constexpr (TransferFunction::IsReading())
        m_Dirty = true;
}

IMPLEMENT_OBJECT_SERIALIZE(UI::RectTransform)
