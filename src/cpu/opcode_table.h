// The 256 opcode handlers and their dispatch.
#pragma once

#include <array>
#include <cstdint>

using OpcodeHandler = int32_t (*)();

extern const std::array<OpcodeHandler, 256> opcodefunctptr;

// Runs the handler of opcode and returns its result code (STEP_*).
int32_t exc_opcode(int32_t opcode);
