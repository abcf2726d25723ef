#include "cpu/memory.h"

#include <cassert>
#include <cstring>

#include "cpu/access_watch.h"
#include "cpu/flags.h"
#include "cpu/output_file.h"
#include "cpu/rom_image.h"
#include "cpu/state.h"

namespace {

bool register_is_8bit(uint8_t snesregister) {
    return snesregister == REG_ACCUMULATOR ? PM != 0 : PX != 0;
}

uint32_t* index_or_accumulator(uint8_t snesregister) {
    switch (snesregister) {
        case REG_ACCUMULATOR:
            return &Accumulator;
        case REG_X:
            return &XRegister;
        case REG_Y:
            return &YRegister;
        default:
            return nullptr;
    }
}

// A read that ran past the end of the image must not leave bytes of an
// earlier step in the buffer: the rest is zeroed and the step is flagged.
void read_image(uint64_t offset, uint8_t* dst, size_t count) {
    size_t got = rom_read(offset, dst, count);
    if (got < count) {
        std::memset(dst + got, 0, count - got);
        rom_read_short = true;
        rom_short_offset = static_cast<uint32_t>(offset);
    }
}

uint16_t operand_bytes_16() {
    return static_cast<uint16_t>(opcodememblock[1] | opcodememblock[2] << 8);
}

}  // namespace

int32_t GetRegister(uint8_t snesregister) {
    if (snesregister == REG_DATA_BANK) return static_cast<int32_t>(DataBankRegister & 0xFF);
    const uint32_t* reg = index_or_accumulator(snesregister);
    assert(reg != nullptr && "register code out of range");
    if (reg == nullptr) return 0;
    uint32_t mask = register_is_8bit(snesregister) ? 0xFFu : 0xFFFFu;
    return static_cast<int32_t>(*reg & mask);
}

void SetRegister(uint8_t snesregister, uint16_t operand) {
    if (snesregister == REG_DATA_BANK) {
        DataBankRegister = operand & 0xFFu;
        set_nz(DataBankRegister, true);
        return;
    }
    uint32_t* reg = index_or_accumulator(snesregister);
    assert(reg != nullptr && "register code out of range");
    if (reg == nullptr) return;
    if (register_is_8bit(snesregister)) {
        // The high byte stays: XBA brings it down later.
        *reg = (*reg & 0xFF00u) | (operand & 0xFFu);
        set_nz(*reg, true);
    } else {
        *reg = operand;
        set_nz(*reg, false);
    }
}

uint8_t ReadOpcode() {
    // Four bytes whatever the instruction's length; the operands come from here.
    read_image(ProgramCounter, opcodememblock, 4);
    ProgramCounter += 1;
    return opcodememblock[0];
}

uint8_t ReadOperand8() {
    ProgramCounter += 1;
    return opcodememblock[1];
}

uint16_t ReadOperand16() {
    ProgramCounter += 2;
    return operand_bytes_16();
}

uint16_t ReadDirectPage() {
    // A plain sum: Y plus the operand may run on into the next 64 KiB.
    uint64_t offset =
        static_cast<uint64_t>(DataBankRegister) * 0x10000u + YRegister + operand_bytes_16();
    ProgramCounter += 2;
    if (access_watch != nullptr) {
        access_watch->data_reads.push_back(static_cast<uint32_t>(offset));
        if (!PM) access_watch->data_reads.push_back(static_cast<uint32_t>(offset + 1));
    }
    if (PM) {
        read_image(offset, romld_memblock, 1);
        return romld_memblock[0];
    }
    read_image(offset, romld_memblock, 2);
    return static_cast<uint16_t>(romld_memblock[0] | romld_memblock[1] << 8);
}

void WriteGFX() {
    gfx_memblock[0] = static_cast<uint8_t>(Accumulator);
    size_t count = 1;
    if (!PM) {
        gfx_memblock[1] = static_cast<uint8_t>(Accumulator >> 8);
        count = 2;
    }
    // The long address's bank plays no part: the position is X alone.
    const uint32_t pos = XRegister & 0xFFFFu;
    gfx_write(pos, gfx_memblock, count);
    if (access_watch != nullptr) {
        if (pos < access_watch->write_low) access_watch->write_low = pos;
        if (pos + count > access_watch->write_end)
            access_watch->write_end = pos + static_cast<uint32_t>(count);
    }
    number_of_bytes_writen += static_cast<int32_t>(count);
    ProgramCounter += 3;
}

void ReadGFX() {
    // Past the end of the output the load yields 0 and the file is left as it is.
    const uint32_t pos = XRegister & 0xFFFFu;
    if (gfx_read(pos, gfx_memblock, 1) == 0) gfx_memblock[0] = 0;
    if (access_watch != nullptr) access_watch->output_reads.push_back(pos);
    SetRegister(REG_ACCUMULATOR, gfx_memblock[0]);
    ProgramCounter += 3;
}
