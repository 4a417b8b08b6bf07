// Serialized forms of the player settings' value types.
#include "Runtime/Player/Settings/PlayerSettingsTypes.h"

#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

template <class TransferFunction> void SplashScreenLogo::Transfer(TransferFunction& transfer)
{
    transfer.TransferWithTypeString(logo, "logo", "PPtr<Sprite>");
    transfer.Transfer(duration, "duration");
    transfer.Align();
}

template <class TransferFunction> void AspectRatios::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(ratio4x3, "4:3");
    transfer.Transfer(ratio5x4, "5:4");
    transfer.Transfer(ratio16x10, "16:10");
    transfer.Transfer(ratio16x9, "16:9");
    transfer.Transfer(others, "Others");
    transfer.Align();
}

template <class TransferFunction> void VRDeviceNone::Transfer(TransferFunction& transfer)
{
    transfer.Align();
}

template <class TransferFunction> void VRCardboardSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(depthFormat, "depthFormat");
    transfer.Align();
    transfer.Transfer(enableTransitionView, "enableTransitionView");
    transfer.Align();
}

template <class TransferFunction> void VRDaydreamSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(depthFormat, "depthFormat");
    transfer.Transfer(useSustainedPerformanceMode, "useSustainedPerformanceMode");
    transfer.Transfer(enableVideoLayer, "enableVideoLayer");
    transfer.Transfer(useProtectedVideoMemory, "useProtectedVideoMemory");
    transfer.Align();
}

template <class TransferFunction> void VRHoloLensSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(depthFormat, "depthFormat");
}

template <class TransferFunction> void VRSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(none, "none");
    transfer.Transfer(cardboard, "cardboard");
    transfer.Transfer(daydream, "daydream");
    transfer.Transfer(hololens, "hololens");
}

INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(SplashScreenLogo)
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(AspectRatios)
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(VRDeviceNone)
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(VRCardboardSettings)
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(VRDaydreamSettings)
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(VRHoloLensSettings)
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(VRSettings)
