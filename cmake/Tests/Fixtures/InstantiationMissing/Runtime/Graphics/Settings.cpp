// One record instantiated, one defined only.
#include "Runtime/Graphics/Settings.h"

// Each Transfer template passes one field and its name to whatever visitor type it is given.
template <class V> void TierSettings::Transfer(V& transfer)
{
    transfer.Transfer(mode, "mode");
}

// Stays below the body, which must be visible where it is instantiated.
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(TierSettings)

template <class V> void ShaderChoice::Transfer(V& transfer)
{
    transfer.Transfer(shader, "shader");
}

template <class V> void Settings::Transfer(V& transfer)
{
    transfer.Transfer(choice, "choice");
}

IMPLEMENT_OBJECT_SERIALIZE(Settings)
