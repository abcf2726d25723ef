// The fixed list of tile-set render jobs.
#pragma once

// Prints the heading and runs every render job in order; returns how many
// jobs could not write all their images.
int run_tileset_catalogue();
