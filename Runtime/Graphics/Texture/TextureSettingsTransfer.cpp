// The serialized form of the sampler settings: version 2 keeps one wrap mode per
// axis; version 1 data holds a single "m_WrapMode" for all three.
#include "Runtime/Graphics/Texture/TextureSettings.h"

#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

template <class TransferFunction> void GLTextureSettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_FilterMode, "m_FilterMode");
    transfer.Transfer(m_Aniso, "m_Aniso");
    transfer.Transfer(m_MipBias, "m_MipBias");
    if (transfer.IsVersionAtMost(1))
    {
        int32_t wrapMode = m_WrapU;
        transfer.Transfer(wrapMode, "m_WrapMode");
        m_WrapU = m_WrapV = m_WrapW = wrapMode;
        return;
    }
    transfer.Transfer(m_WrapU, "m_WrapU");
    transfer.Transfer(m_WrapV, "m_WrapV");
    transfer.Transfer(m_WrapW, "m_WrapW");
}

INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(GLTextureSettings)
