// How an instruction reaches its bytes and its data: fetches and data reads
// go to the image, stores and loads through X to the output file.
#pragma once

#include <cstdint>

int32_t GetRegister(uint8_t snesregister);
void SetRegister(uint8_t snesregister, uint16_t operand);

uint8_t ReadOpcode();
uint8_t ReadOperand8();
uint16_t ReadOperand16();
uint16_t ReadDirectPage();
void WriteGFX();
void ReadGFX();
