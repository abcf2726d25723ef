// The graphics library the renderer draws with, started once per process
// before the first bitmap is made.
#pragma once

// Starts Allegro without a display (every bitmap is drawn in memory), at 32
// bits a pixel with no colour conversion; false when it cannot start at
// all. Starting it again does nothing.
bool start_graphics_library();
