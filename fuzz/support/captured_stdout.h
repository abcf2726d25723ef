// Standard output kept in memory: the jobs print their bars on every run,
// and a fuzz target reads them back to check them (and keeps them off the
// terminal, where libFuzzer's own report goes to standard error).
#pragma once

#include <string>

// Points standard output at an in-memory file, once per process.
void capture_stdout();
// Everything printed since the last call, which is then forgotten.
std::string take_stdout();
