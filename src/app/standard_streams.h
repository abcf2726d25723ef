// Standard input, output and error as the run relies on them.
#pragma once

// Puts /dev/null on any of descriptors 0 to 2 that is closed, so that no
// file the run opens can take its number (console text would land in an
// output file). Remembers whether standard output was closed. Call first.
void hold_standard_descriptors();

// Flushes standard output and returns true when everything the run printed
// reached it; otherwise says so in one line on standard error. A closed or
// full standard output gives false.
bool standard_output_complete();
