#pragma once
// The browser's OpenAL (over Web Audio) has no extension header. These are
// the loopback-device names the audio system asks for; the browser's library
// offers no such entry points, so the game plays through the page's device.

#include <AL/al.h>
#include <AL/alc.h>

#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_MONO_SOFT 0x1500
#define ALC_FLOAT_SOFT 0x1406
#define ALC_HRTF_SOFT 0x1992
#define ALC_OUTPUT_LIMITER_SOFT 0x199A

typedef ALCdevice*(*LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar* deviceName);
typedef void(*LPALCRENDERSAMPLESSOFT)(ALCdevice* device, ALCvoid* buffer,
                                                   ALCsizei samples);
