#pragma once
// The sound kit's plain types: result codes, mode bits, enumerations, the records callers fill and
// the callback signatures. Values the audio front end names are the ones it relies on; the rest are
// this stand-in's own.
#include <cstddef>
#include <cstdint>

// Result codes. Our own numbering; the front end only relies on FMOD_OK being 0 and on each code's
// text from FMOD_ErrorString.
enum FMOD_RESULT
{
    FMOD_OK = 0,
    FMOD_ERR_BADCOMMAND = 1,
    FMOD_ERR_DSP_CONNECTION = 2,
    FMOD_ERR_DSP_NOTFOUND = 3,
    FMOD_ERR_FILE_BAD = 4,
    FMOD_ERR_FILE_EOF = 5,
    FMOD_ERR_FILE_NOTFOUND = 6,
    FMOD_ERR_FORMAT = 7,
    FMOD_ERR_INITIALIZATION = 8,
    FMOD_ERR_INITIALIZED = 9,
    FMOD_ERR_CHANNEL_ALLOC = 10,
    FMOD_ERR_INTERNAL = 11,
    FMOD_ERR_INVALID_HANDLE = 12,
    FMOD_ERR_INVALID_PARAM = 13,
    FMOD_ERR_INVALID_SPEAKER = 14,
    FMOD_ERR_MEMORY = 15,
    FMOD_ERR_NEEDS3D = 16,
    FMOD_ERR_NOTREADY = 17,
    FMOD_ERR_OUTPUT_DRIVERCALL = 18,
    FMOD_ERR_OUTPUT_FORMAT = 19,
    FMOD_ERR_OUTPUT_INIT = 20,
    FMOD_ERR_SUBSOUNDS = 21,
    FMOD_ERR_UNINITIALIZED = 22,
    FMOD_ERR_UNSUPPORTED = 23,
    FMOD_ERR_VERSION = 24,
    FMOD_RESULT_COUNT = 25
};

// The one kit version this stand-in answers with.
#define FMOD_VERSION 0x00043800u

// Sound and channel modes.
typedef unsigned int FMOD_MODE;
#define FMOD_DEFAULT 0x00000000u
#define FMOD_LOOP_OFF 0x00000001u
#define FMOD_LOOP_NORMAL 0x00000002u
#define FMOD_2D 0x00000008u
#define FMOD_3D 0x00000010u
#define FMOD_HARDWARE 0x00000020u
#define FMOD_SOFTWARE 0x00000040u
#define FMOD_CREATESTREAM 0x00000080u
#define FMOD_CREATESAMPLE 0x00000100u
#define FMOD_CREATECOMPRESSEDSAMPLE 0x00000200u
#define FMOD_ACCURATETIME 0x00004000u
#define FMOD_NONBLOCKING 0x00010000u

typedef unsigned int FMOD_TIMEUNIT;
#define FMOD_TIMEUNIT_MS 0x00000001u
#define FMOD_TIMEUNIT_PCM 0x00000002u
#define FMOD_TIMEUNIT_PCMBYTES 0x00000004u
#define FMOD_TIMEUNIT_RAWBYTES 0x00000008u

typedef unsigned int FMOD_INITFLAGS;
#define FMOD_INIT_NORMAL 0x00000000u

typedef unsigned int FMOD_DEBUGLEVEL;
#define FMOD_DEBUG_LEVEL_NONE 0x00000000u
#define FMOD_DEBUG_LEVEL_LOG 0x00000001u
#define FMOD_DEBUG_LEVEL_ERROR 0x00000002u
#define FMOD_DEBUG_DISPLAY_TIMESTAMPS 0x01000000u
#define FMOD_DEBUG_DISPLAY_THREAD 0x08000000u

// Which of the kit's allocations a memory callback serves.
typedef unsigned int FMOD_MEMORY_TYPE;
#define FMOD_MEMORY_NORMAL 0x00000000u
#define FMOD_MEMORY_STREAM_FILE 0x00000001u
#define FMOD_MEMORY_STREAM_DECODE 0x00000002u
#define FMOD_MEMORY_SAMPLEDATA 0x00000004u
#define FMOD_MEMORY_DSP_OUTPUTBUFFER 0x00000008u
#define FMOD_MEMORY_ALL 0xFFFFFFFFu

typedef unsigned int FMOD_CAPS;
#define FMOD_CAPS_NONE 0x00000000u
#define FMOD_CAPS_OUTPUT_MULTICHANNEL 0x00000002u

enum FMOD_SPEAKERMODE
{
    FMOD_SPEAKERMODE_RAW = 0,
    FMOD_SPEAKERMODE_MONO = 1,
    FMOD_SPEAKERMODE_STEREO = 2,
    FMOD_SPEAKERMODE_QUAD = 3,
    FMOD_SPEAKERMODE_SURROUND = 4,
    FMOD_SPEAKERMODE_5POINT1 = 5,
    FMOD_SPEAKERMODE_7POINT1 = 6,
    // Surround matrix-encoded into two channels.
    FMOD_SPEAKERMODE_SRS5_1_MATRIX = 7,
    FMOD_SPEAKERMODE_MAX = 8
};

enum FMOD_OUTPUTTYPE
{
    FMOD_OUTPUTTYPE_AUTODETECT = 0,
    FMOD_OUTPUTTYPE_NOSOUND = 1,
    // The mix written to a float WAV file (SoundKitPlatform.h names the file).
    FMOD_OUTPUTTYPE_WAVWRITER = 2,
    // The SDL audio device.
    FMOD_OUTPUTTYPE_SDL = 3
};

enum FMOD_SOUND_FORMAT
{
    FMOD_SOUND_FORMAT_NONE = 0,
    FMOD_SOUND_FORMAT_PCM16 = 2,
    FMOD_SOUND_FORMAT_PCMFLOAT = 5
};

enum FMOD_DSP_RESAMPLER
{
    FMOD_DSP_RESAMPLER_NOINTERP = 0,
    FMOD_DSP_RESAMPLER_LINEAR = 1
};

// The container types a sound can be opened as. Only the sub-sound bank (8) is the kit's own format;
// every other file is opened by its content through the decoder.
enum FMOD_SOUND_TYPE
{
    FMOD_SOUND_TYPE_UNKNOWN = 0,
    FMOD_SOUND_TYPE_FLAC = 6,
    FMOD_SOUND_TYPE_FSB = 8,
    FMOD_SOUND_TYPE_IT = 10,
    FMOD_SOUND_TYPE_MOD = 12,
    FMOD_SOUND_TYPE_MPEG = 13,
    FMOD_SOUND_TYPE_OGGVORBIS = 14,
    FMOD_SOUND_TYPE_S3M = 17,
    FMOD_SOUND_TYPE_WAV = 20,
    FMOD_SOUND_TYPE_XM = 21
};

enum FMOD_OPENSTATE
{
    FMOD_OPENSTATE_READY = 0,
    FMOD_OPENSTATE_LOADING = 1,
    FMOD_OPENSTATE_ERROR = 2
};

enum FMOD_CHANNELINDEX
{
    FMOD_CHANNEL_FREE = -1,
    FMOD_CHANNEL_REUSE = -2
};

enum FMOD_DELAYTYPE
{
    FMOD_DELAYTYPE_END_MS = 0,
    FMOD_DELAYTYPE_DSPCLOCK_START = 1,
    FMOD_DELAYTYPE_DSPCLOCK_END = 2,
    FMOD_DELAYTYPE_DSPCLOCK_PAUSE = 3,
    FMOD_DELAYTYPE_MAX = 4
};

enum FMOD_CHANNEL_CALLBACKTYPE
{
    FMOD_CHANNEL_CALLBACKTYPE_END = 0,
    FMOD_CHANNEL_CALLBACKTYPE_VIRTUALVOICE = 1
};

enum FMOD_SYSTEM_CALLBACKTYPE
{
    FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED = 0,
    FMOD_SYSTEM_CALLBACKTYPE_DEVICELOST = 1,
    FMOD_SYSTEM_CALLBACKTYPE_MEMORYALLOCATIONFAILED = 2,
    FMOD_SYSTEM_CALLBACKTYPE_THREADCREATED = 3,
    FMOD_SYSTEM_CALLBACKTYPE_BADDSPCONNECTION = 4,
    FMOD_SYSTEM_CALLBACKTYPE_BADDSPLEVEL = 5,
    FMOD_SYSTEM_CALLBACKTYPE_THREADDESTROYED = 6,
    FMOD_SYSTEM_CALLBACKTYPE_DRIVERQUERY = 7
};

enum FMOD_DSP_TYPE
{
    FMOD_DSP_TYPE_UNKNOWN = 0,
    // A unit that mixes its inputs and passes them on.
    FMOD_DSP_TYPE_MIXER = 1
};

struct FMOD_VECTOR
{
    float x, y, z;
};

struct FMOD_GUID
{
    unsigned int Data1;
    unsigned short Data2;
    unsigned short Data3;
    unsigned char Data4[8];
};
static_assert(sizeof(FMOD_GUID) == 16);

// Kept and handed back per channel; this kit has no reverb, so the values change nothing.
struct FMOD_REVERB_CHANNELPROPERTIES
{
    int Direct;
    int Room;
    unsigned int Flags;
    void* ConnectionPoint;
};

// C handle types the callbacks receive; they are the same objects as the FMOD:: classes.
typedef struct FMOD_SYSTEM FMOD_SYSTEM;
typedef struct FMOD_CHANNEL FMOD_CHANNEL;
typedef struct FMOD_DSP FMOD_DSP;

typedef FMOD_RESULT (*FMOD_SYSTEM_CALLBACK)(FMOD_SYSTEM* system, FMOD_SYSTEM_CALLBACKTYPE type, void* commanddata1,
                                            void* commanddata2);
typedef FMOD_RESULT (*FMOD_CHANNEL_CALLBACK)(FMOD_CHANNEL* channel, FMOD_CHANNEL_CALLBACKTYPE type, void* commanddata1,
                                             void* commanddata2);
// The gain of a 3D channel at a distance from the listener; installed once for the whole system.
typedef float (*FMOD_3D_ROLLOFFCALLBACK)(FMOD_CHANNEL* channel, float distance);

typedef void* (*FMOD_MEMORY_ALLOCCALLBACK)(unsigned int size, FMOD_MEMORY_TYPE type, const char* sourcestr);
typedef void* (*FMOD_MEMORY_REALLOCCALLBACK)(void* ptr, unsigned int size, FMOD_MEMORY_TYPE type,
                                             const char* sourcestr);
typedef void (*FMOD_MEMORY_FREECALLBACK)(void* ptr, FMOD_MEMORY_TYPE type, const char* sourcestr);

typedef FMOD_RESULT (*FMOD_FILE_OPENCALLBACK)(const char* name, int unicode, unsigned int* filesize, void** handle,
                                              void** userdata);
typedef FMOD_RESULT (*FMOD_FILE_CLOSECALLBACK)(void* handle, void* userdata);
typedef FMOD_RESULT (*FMOD_FILE_READCALLBACK)(void* handle, void* buffer, unsigned int sizebytes,
                                              unsigned int* bytesread, void* userdata);
typedef FMOD_RESULT (*FMOD_FILE_SEEKCALLBACK)(void* handle, unsigned int pos, void* userdata);
typedef FMOD_RESULT (*FMOD_FILE_ASYNCREADCALLBACK)(void* info, void* userdata);
typedef FMOD_RESULT (*FMOD_FILE_ASYNCCANCELCALLBACK)(void* handle, void* userdata);

// What a DSP's callbacks receive: the unit and the description's user data at creation.
struct FMOD_DSP_STATE
{
    FMOD_DSP* instance;
    void* plugindata;
    unsigned short speakermask;
};

typedef FMOD_RESULT (*FMOD_DSP_CREATECALLBACK)(FMOD_DSP_STATE* dsp_state);
typedef FMOD_RESULT (*FMOD_DSP_RELEASECALLBACK)(FMOD_DSP_STATE* dsp_state);
typedef FMOD_RESULT (*FMOD_DSP_RESETCALLBACK)(FMOD_DSP_STATE* dsp_state);
typedef FMOD_RESULT (*FMOD_DSP_READCALLBACK)(FMOD_DSP_STATE* dsp_state, float* inbuffer, float* outbuffer,
                                             unsigned int length, int inchannels, int outchannels);
typedef FMOD_RESULT (*FMOD_DSP_SETPOSITIONCALLBACK)(FMOD_DSP_STATE* dsp_state, unsigned int pos);
typedef FMOD_RESULT (*FMOD_DSP_SETPARAMCALLBACK)(FMOD_DSP_STATE* dsp_state, int index, float value);
typedef FMOD_RESULT (*FMOD_DSP_GETPARAMCALLBACK)(FMOD_DSP_STATE* dsp_state, int index, float* value,
                                                 char* valuestr);

struct FMOD_DSP_PARAMETERDESC
{
    float min;
    float max;
    float defaultval;
    char name[16];
    char label[16];
    const char* description;
};

struct FMOD_DSP_DESCRIPTION
{
    char name[32];
    unsigned int version;
    // 0: any channel count (the unit runs at the mixer's).
    int channels;
    FMOD_DSP_CREATECALLBACK create;
    FMOD_DSP_RELEASECALLBACK release;
    FMOD_DSP_RESETCALLBACK reset;
    FMOD_DSP_READCALLBACK read;
    FMOD_DSP_SETPOSITIONCALLBACK setposition;
    int numparameters;
    FMOD_DSP_PARAMETERDESC* paramdesc;
    FMOD_DSP_SETPARAMCALLBACK setparameter;
    FMOD_DSP_GETPARAMCALLBACK getparameter;
    void* config;
    int configwidth;
    int configheight;
    void* userdata;
};

// Extra information for System::createSound. cbsize must be sizeof (216); zero means "not given".
struct FMOD_CREATESOUNDEXINFO
{
    int cbsize;
    // Bytes of the file that hold the sound, from fileoffset on (0: to the end of the file).
    unsigned int length;
    unsigned int fileoffset;
    int numchannels;
    int defaultfrequency;
    FMOD_SOUND_FORMAT format;
    unsigned int decodebuffersize;
    int initialsubsound;
    int numsubsounds;
    // Handed to the file callbacks as their user data, and kept as the sound's user data.
    void* userdata;
    FMOD_SOUND_TYPE suggestedsoundtype;
    unsigned char reserved[216 - 48 - sizeof(FMOD_SOUND_TYPE) - 4];
};
static_assert(sizeof(FMOD_CREATESOUNDEXINFO) == 216, "the front end fills cbsize with 216");
