// A folder of the fuzzer's own for the files the code under test writes.
#pragma once

#include <string>

// Made under the system's temporary folder on first use; removed with what
// it holds when the process exits normally.
const std::string& scratch_folder();
