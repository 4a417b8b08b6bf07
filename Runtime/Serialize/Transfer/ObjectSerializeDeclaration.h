#pragma once
// The declaration half of an object class's serialization, for class headers:
// the visitors are only named here, so a header that declares a serialized
// class does not pull in the visitors themselves. The .cpp implements the class
// with IMPLEMENT_OBJECT_SERIALIZE (ObjectTransferMacros.h).
class BinaryWriteTransfer;
class BinaryReadTransfer;
class InstanceIDRemapTransfer;
class TypeTreeBuildTransfer;
class SafeReadTransfer;

#define DECLARE_OBJECT_SERIALIZE()                                                                                     \
public:                                                                                                                \
    template <class TransferFunction> void Transfer(TransferFunction& transfer);                                       \
    void TransferBinaryWrite(BinaryWriteTransfer& transfer) override;                                                  \
    void TransferBinaryRead(BinaryReadTransfer& transfer) override;                                                    \
    void TransferInstanceIDRemap(InstanceIDRemapTransfer& transfer) override;                                          \
    void TransferTypeTreeBuild(TypeTreeBuildTransfer& transfer) override;                                              \
    void TransferSafeRead(SafeReadTransfer& transfer) override;

// A value type (not an object) whose transfer template is defined in its .cpp
// and instantiated there once per visitor.
#define INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(TYPE)                                                                    \
    template void TYPE::Transfer<BinaryWriteTransfer>(BinaryWriteTransfer&);                                           \
    template void TYPE::Transfer<BinaryReadTransfer>(BinaryReadTransfer&);                                             \
    template void TYPE::Transfer<InstanceIDRemapTransfer>(InstanceIDRemapTransfer&);                                   \
    template void TYPE::Transfer<TypeTreeBuildTransfer>(TypeTreeBuildTransfer&);                                       \
    template void TYPE::Transfer<SafeReadTransfer>(SafeReadTransfer&);
