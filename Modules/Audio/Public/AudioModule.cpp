// The audio module: its interface, its registration and its player-loop steps.
#include "Modules/Audio/Public/AudioModule.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioInternalCalls.h"
#include "Modules/Audio/Public/AudioKitCall.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/VideoAudioProvider.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"
#include "Runtime/Player/Modules/ModuleLoopSteps.h"
#include "Runtime/Player/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopSteps.h"

namespace
{
// Connects the player loop and the engine's audio interface to the audio manager.
// RegisterAudioModule installs three loop steps and the startup and shutdown steps; startup makes
// the one module object and publishes it, and from then on the loop steps reach it through
// GetIAudio. Calls that need the manager look it up anew each time and fall back to a neutral
// answer when there is none. Script filter calls work on the filter or DSP they are given instead,
// and clip requests from download streams end in null after an error.
const char* const kModuleFile = "Modules/Audio/Public/AudioModule";
// Owned here: set at startup and null again after shutdown, which lets both functions return early
// when they are repeated.
AudioModule* s_Module = nullptr;

bool IsTrackerType(int32_t type)
{
    return type == FMOD_SOUND_TYPE_IT || type == FMOD_SOUND_TYPE_MOD || type == FMOD_SOUND_TYPE_S3M ||
           type == FMOD_SOUND_TYPE_XM;
}
} // namespace

// Looks up the text after the last dot, lower-cased, so "Song.v2.OGG" is reduced to "ogg" and
// gives the Ogg Vorbis type. A null URL, one without a dot and an ending outside the table all
// answer unknown.
int32_t GetAudioTypeFromURL(const char* url)
{
    if (url == nullptr)
        return FMOD_SOUND_TYPE_UNKNOWN;
    const char* dot = std::strrchr(url, '.');
    if (dot == nullptr)
        return FMOD_SOUND_TYPE_UNKNOWN;
    char extension[8] = {};
    size_t length = 0;
    for (const char* c = dot + 1; *c != '\0'; ++c)
    {
        // Seven characters and the terminator fit, and the zeroed buffer terminates whatever is
        // stored. A longer ending such as "download" matches no known one, so the search ends here
        // instead of running past the buffer.
        if (length + 1 >= sizeof(extension))
            return FMOD_SOUND_TYPE_UNKNOWN;
        // std::tolower is undefined for negative values other than EOF, and a plain char outside
        // ASCII may be negative, hence the cast.
        extension[length++] = char(std::tolower(static_cast<unsigned char>(*c)));
    }
    struct Known
    {
        const char* extension;
        int32_t type;
    } const known[] = {{"ogg", FMOD_SOUND_TYPE_OGGVORBIS}, {"mp2", FMOD_SOUND_TYPE_MPEG}, {"mp3", FMOD_SOUND_TYPE_MPEG},
                       {"s3m", FMOD_SOUND_TYPE_S3M},       {"wav", FMOD_SOUND_TYPE_WAV},  {"it", FMOD_SOUND_TYPE_IT},
                       {"xm", FMOD_SOUND_TYPE_XM},         {"mod", FMOD_SOUND_TYPE_MOD}};
    for (const Known& k : known)
        if (std::strcmp(extension, k.extension) == 0)
            return k.type;
    return FMOD_SOUND_TYPE_UNKNOWN;
}

void AudioModule::SetListenerPause(bool pause)
{
    if (AudioManager* manager = GetAudioManager())
        manager->SetListenerPause(pause);
}

void AudioModule::SetApplicationPause(bool pause)
{
    if (AudioManager* manager = GetAudioManager())
        manager->SetApplicationPause(pause);
}

void AudioModule::FixedUpdate()
{
    if (AudioManager* manager = GetAudioManager())
        manager->FixedUpdate();
}

void AudioModule::Update()
{
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr)
        return;
    manager->Update();
    if (SoundManager* sounds = manager->GetSoundManager())
        sounds->Update();
}

uint64_t AudioModule::GetDSPClock()
{
    AudioManager* manager = GetAudioManager();
    return manager != nullptr ? manager->GetDSPClock() : 0;
}

uint32_t AudioModule::GetOutputSampleRate()
{
    AudioManager* manager = GetAudioManager();
    return manager != nullptr ? uint32_t(manager->GetOutputSampleRate()) : 0;
}

uint32_t AudioModule::GetDSPBufferSize()
{
    AudioManager* manager = GetAudioManager();
    return manager != nullptr ? manager->GetDSPBufferSize() : 0;
}

AudioClip* AudioModule::CreateClipFromStream(void*, const char* url, bool streamed, int32_t audioType)
{
    // An explicit type wins; the URL is consulted only when the caller passed the unknown type.
    const int32_t type = audioType != FMOD_SOUND_TYPE_UNKNOWN ? audioType : GetAudioTypeFromURL(url);
    char message[1024];
    if (type == FMOD_SOUND_TYPE_UNKNOWN)
    {
        std::snprintf(message, sizeof(message),
                      "Unable to determine the audio type from the URL (%s) . Please specify the type.",
                      url != nullptr ? url : "");
        ErrorString(message);
        return nullptr;
    }
    if (streamed && IsTrackerType(type))
    {
        ErrorString("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded "
                    "before they can play.");
        return nullptr;
    }
    // Nothing in this system downloads sounds to play: there is no download stream a clip could
    // read, so none is made rather than a clip that would never sound.
    ErrorString("Audio clips cannot be made from download streams in this build.");
    return nullptr;
}

// MPEG is ruled out along with unknown types: "a.ogg" answers true, "a.mp3" and "a.mp2" false.
bool AudioModule::IsStreamableURL(const char* url)
{
    const int32_t type = GetAudioTypeFromURL(url);
    return type != FMOD_SOUND_TYPE_UNKNOWN && type != FMOD_SOUND_TYPE_MPEG;
}

// Creates the DSP on the first request and asks the filter again afterwards, so a creation that
// leaves none shows as null. GetFilterDSP is the variant that never creates.
FMOD::DSP* AudioModule::GetOrCreateFilterDSP(AudioCustomFilter* filter)
{
    if (filter == nullptr)
        return nullptr;
    if (filter->GetDSP() == nullptr)
        filter->CreateDSP();
    return filter->GetDSP();
}

AudioCustomFilter* AudioModule::CreateScriptFilter(MonoBehaviour* behaviour)
{
    return EngineNew<AudioCustomFilter>(kMemAudio, behaviour);
}

// The label must match the one CreateScriptFilter allocates with.
void AudioModule::DestroyScriptFilter(AudioCustomFilter* filter)
{
    EngineDelete(filter, kMemAudio);
}

FMOD::DSP* AudioModule::GetFilterDSP(AudioCustomFilter* filter)
{
    return filter != nullptr ? filter->GetDSP() : nullptr;
}

void AudioModule::SetDSPBypass(FMOD::DSP* dsp, bool bypass)
{
    if (dsp != nullptr)
        AUDIO_KIT_CALL(kModuleFile, dsp->setBypass(bypass));
}

void AudioModule::ReapplySettings(int32_t mode)
{
    if (AudioManager* manager = GetAudioManager())
        manager->AwakeAfterLoad(mode);
}

bool AudioModule::SelectOutputDriverByGUID(const FMOD_GUID* guid)
{
    AudioManager* manager = GetAudioManager();
    return manager != nullptr && manager->SelectOutputDriverByGUID(guid);
}

void AudioModule::SetRequestedDeviceGUID(const FMOD_GUID* guid)
{
    if (AudioManager* manager = GetAudioManager())
        manager->SetRequestedDeviceGUID(guid);
}

int32_t AudioModule::GetNumOutputDrivers()
{
    AudioManager* manager = GetAudioManager();
    return manager != nullptr ? manager->GetNumOutputDrivers() : 0;
}

// A missing manager counts as disabled, so callers need no separate test for it.
bool AudioModule::IsAudioDisabled()
{
    AudioManager* manager = GetAudioManager();
    return manager == nullptr || manager->IsAudioDisabled();
}

// Runs only in frames where the player is playing; PlayerLoopAudioUpdate has no such condition and
// runs whenever the module is published.
void PlayerLoopAudioFixedUpdate()
{
    if (IAudio* audio = GetIAudio(); audio != nullptr && IsPlayingThisFrame())
        audio->FixedUpdate();
}

void PlayerLoopAudioUpdate()
{
    if (IAudio* audio = GetIAudio())
        audio->Update();
}

// Media players are told of a frame only when one is really rendered and a graphics device exists
// to take it.
void PlayerLoopAudioMediaFrame()
{
    if (IAudio* audio = GetIAudio(); audio != nullptr && IsRenderingThisFrame() && IsGfxDevicePresent())
        audio->NotifyMediaPlayersFrame();
}

void InitializeAudioModuleInterface()
{
    if (s_Module != nullptr)
        return;
    s_Module = EngineNew<AudioModule>(kMemAudio);
    SetIAudio(s_Module);
    InstallVideoAudioHooks(true);
}

void CleanupAudioModuleInterface()
{
    if (s_Module == nullptr)
        return;
    // The slot is emptied and the video hooks are taken out before the deletion, so nobody can
    // fetch the module through GetIAudio once it is gone.
    SetIAudio(nullptr);
    InstallVideoAudioHooks(false);
    EngineDelete(s_Module, kMemAudio);
    s_Module = nullptr;
}

// Nothing is created at this point: the module object comes with the startup step, and until then
// the loop steps find no interface and do nothing.
void RegisterAudioModule(ModuleRegistrar& registrar)
{
    InstallLoopStep(registrar, kPlayerLoopStepAudioFixedUpdate, &PlayerLoopAudioFixedUpdate);
    InstallLoopStep(registrar, kPlayerLoopStepAudioUpdate, &PlayerLoopAudioUpdate);
    InstallLoopStep(registrar, kPlayerLoopStepAudioLateUpdate, &PlayerLoopAudioMediaFrame);
    registrar.AddRegistrationStep(&RegisterAudioInternalCalls);
    registrar.AddStartupStep(&InitializeAudioModuleInterface);
    registrar.AddShutdownStep(&CleanupAudioModuleInterface);
}
