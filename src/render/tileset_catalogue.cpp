#include "render/tileset_catalogue.h"

int run_tileset_catalogue() { return 0; }
