// Opcodes the routine never uses: the fetch has moved ProgramCounter on and
// nothing else happens.
#include "cpu/handlers.h"
#include "cpu/state.h"

#define GFXRIP_REFUSE(prefix, hex) \
    int32_t prefix##hex() {        \
        return STEP_UNEMULATED;    \
    }
GFXRIP_REFUSED_OPCODES(GFXRIP_REFUSE)
#undef GFXRIP_REFUSE
