// The meta-flag stack of the remap visitor.
#include "Runtime/Serialize/Transfer/InstanceIDRemapTransfer.h"

#include "Runtime/Core/Log/LogMessage.h"

InstanceIDRemapTransfer::InstanceIDRemapTransfer(GenerateIDFunctor* functor, bool writeBack,
                                                 TransferInstructionFlags flags, void* userData)
    : TransferBase(flags, userData), m_Functor(functor), m_MetaFlagStack(kMemTempAlloc), m_MetaFlags(0),
      m_ReferenceType(nullptr), m_WriteBack(writeBack)
{
    // This bottom entry stays for the visitor's lifetime, so back() in PopMetaFlag has an element
    // to read.
    m_MetaFlagStack.push_back(0);
}

void InstanceIDRemapTransfer::PushMetaFlag(TransferMetaFlags flags)
{
    // Each entry holds the union of all flags around it: pushing 1 and then 4 stores 0, 1, 5, and
    // one pop brings back 1.
    m_MetaFlags |= flags;
    m_MetaFlagStack.push_back(m_MetaFlags);
}

void InstanceIDRemapTransfer::PopMetaFlag()
{
    AssertMsg(m_MetaFlagStack.size() > 1, "PopMetaFlag without PushMetaFlag");
    if (m_MetaFlagStack.size() > 1)
        m_MetaFlagStack.pop_back();
    m_MetaFlags = m_MetaFlagStack.back();
}
