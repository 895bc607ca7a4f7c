// SDL2 as the speaker and the window use it: one table of the functions the
// game calls, filled from the library the first time either needs it.
//
// The library is opened with dlopen and never linked: terminal play without
// a tune never loads it (linked at start it would add 50 shared libraries,
// milliseconds and megabytes to every start), and a machine without it still
// plays, silently and in the terminal.
#pragma once

// Declarations only: every function is found with dlsym.
#include <SDL.h>

namespace qx::platform {

#define QX_SDL_FUNCTIONS(X)   \
    X(SetHint)                \
    X(GetError)               \
    X(LogSetOutputFunction)   \
    X(InitSubSystem)          \
    X(QuitSubSystem)          \
    X(ShowSimpleMessageBox)   \
    /* sound */               \
    X(OpenAudioDevice)        \
    X(CloseAudioDevice)       \
    X(PauseAudioDevice)       \
    X(QueueAudio)             \
    X(ClearQueuedAudio)       \
    X(GetQueuedAudioSize)     \
    X(GetAudioDeviceStatus)   \
    /* the window */          \
    X(GetCurrentVideoDriver)  \
    X(GetDisplayUsableBounds) \
    X(CreateWindow)           \
    X(DestroyWindow)          \
    X(SetWindowMinimumSize)   \
    X(SetWindowFullscreen)    \
    X(GetWindowFlags)         \
    X(CreateRenderer)         \
    X(DestroyRenderer)        \
    X(RenderSetLogicalSize)   \
    X(RenderSetIntegerScale)  \
    X(GetRendererOutputSize)  \
    X(CreateTexture)          \
    X(DestroyTexture)         \
    X(UpdateTexture)          \
    X(SetRenderDrawColor)     \
    X(RenderClear)            \
    X(RenderCopy)             \
    X(RenderPresent)          \
    X(RenderReadPixels)       \
    X(RenderGetScale)         \
    X(WaitEventTimeout)       \
    X(PollEvent)              \
    X(PeepEvents)             \
    X(PushEvent)              \
    X(StartTextInput)

struct SdlApi {
#define QX_SDL_MEMBER(name) decltype(&SDL_##name) name = nullptr;
    QX_SDL_FUNCTIONS(QX_SDL_MEMBER)
#undef QX_SDL_MEMBER
};

// The table, or null when the library or any of its functions is missing.
// Loaded once for the process, on whichever thread asks first, and never
// unloaded: the libraries it pulls in need not survive being unloaded.
const SdlApi* sdl_api();

// For SDL_LogSetOutputFunction: the terminal is the game's screen, and
// nothing SDL has to say may reach it.
void discard_sdl_log(void* userdata, int category, SDL_LogPriority priority, const char* message);

}  // namespace qx::platform
