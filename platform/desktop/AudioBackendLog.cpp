// ALSA's error messages into the game's log. SDL opens ALSA's library at run time, so the game
// does the same to reach its one setting (the error handler), rather than linking it.
#include "platform/desktop/AudioBackendLog.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/Log.h"

namespace qv {
namespace {

// ALSA's snd_lib_error_handler_t.
void ToLog(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/,
           const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    LogDetail(std::string("ALSA: ") + text);
}

using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetHandler = int (*)(Handler);

}  // namespace

void RouteAudioBackendMessages() {
    // The library stays loaded for the process's life: it holds the handler.
    static void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&ToLog);
}

}  // namespace qv
