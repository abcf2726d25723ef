#include "render/graphics_library.h"

#include <allegro.h>

#include <cerrno>
#include <cstdlib>

namespace {

int install(int system_id) {
    return _install_allegro_version_check(
        system_id, &errno, reinterpret_cast<int (*)(void (*)())>(std::atexit),
        MAKE_VERSION(ALLEGRO_VERSION, ALLEGRO_SUB_VERSION, ALLEGRO_WIP_VERSION));
}

}  // namespace

bool start_graphics_library() {
    if (system_driver != nullptr) return true;
    // The display-less driver is all the run needs, and it never talks to
    // an X server (one that hangs or goes away would take the run with it).
    install(SYSTEM_NONE);
    if (system_driver == nullptr) return false;
    set_color_depth(32);
    set_color_conversion(COLORCONV_NONE);
    return true;
}
