// Instantiated by hand for the one visitor that writes it.
template <class V> void Layer::Transfer(V& transfer)
{
    transfer.Transfer(mask, "mask");
}

template void Layer::Transfer<BinaryWriteTransfer>(BinaryWriteTransfer&);
