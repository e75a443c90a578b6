#pragma once
// Libraries the SDL backend opens when first needed instead of linking them (SDL_mixer, SDL_ttf):
// a table of their calls, filled with dlsym. A call list is an X-macro of function names; the
// table is a struct of ENGINE_LATE_POINTER(name) members, filled by lateLibrary().
#include <dlfcn.h>

#include "engine/Log.h"

#define ENGINE_LATE_POINTER(f) decltype(&::f) f = nullptr;
#define ENGINE_LATE_LOOKUP(f)                                       \
    calls.f = reinterpret_cast<decltype(&::f)>(dlsym(library, #f)); \
    if (!calls.f && !missing) missing = #f;

namespace engine {

// Opens `soname` and fills `calls` through `lookup(library, calls, missing)` (a lambda expanding
// the call list with ENGINE_LATE_LOOKUP). False, logged under `tag` naming `what`, when the library
// or one of its calls is missing; a library lacking a call is closed again.
template <class Calls, class Lookup>
bool lateLibrary(const char* soname, const char* tag, const char* what, Calls& calls, Lookup lookup) {
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        log("%s: cannot load %s: %s", tag, what, dlerror());
        return false;
    }
    const char* missing = nullptr;
    lookup(library, calls, missing);
    if (missing) {
        log("%s: %s lacks %s", tag, what, missing);
        dlclose(library);
        return false;
    }
    return true;
}

}  // namespace engine
