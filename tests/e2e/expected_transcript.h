// The console text a run should print, worked out from the catalogue's table
// and the bar's rules rather than taken from a run.
#pragma once

#include <string>

// The banner, its prompt and the folder message.
std::string expected_startup_text();

// Where every decompression job's routine meets an unemulated opcode, before
// it has stored anything.
struct RefusedOpcode {
    unsigned opcode;
    unsigned address;
};

// The extraction phase with block as the bar's character: a good run, or one
// whose routine is refused at once when refused is given.
std::string expected_extraction_text(const std::string& block,
                                     const RefusedOpcode* refused = nullptr);
