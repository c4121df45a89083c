// One access of a program's instruction to memory that the host has not
// mapped, carried out against other memory: the instruction at the
// faulting context's RIP is decoded (Zydis), its memory operand taken from
// `memory` instead, and RIP moved past it, so the program goes on as if the
// access had reached the address it named.
//
// Carried out: moves between a general register (or an immediate) and
// memory (MOV, MOVZX, MOVSX, MOVSXD) and compares (CMP, TEST), of 1, 2, 4
// or 8 bytes: what compilers make of reading or writing a variable by
// pointer and testing it. Anything else is not, and says what it was.
#ifndef VGA_DOS_ACCESS_DECODER_H
#define VGA_DOS_ACCESS_DECODER_H

#include <cstddef>
#include <cstdint>

namespace vga {

// Bytes at `memory` stand for the faulting address; `writable` bytes from
// there take writes (0: writes are dropped, as by a ROM). `wrote` tells
// whether the access was a write. Returns "" when carried out, else the
// instruction's mnemonic (or why it could not be read). Async-signal-safe:
// no allocation.
const char *carry_out_access(void *context, uint8_t *memory, size_t available, size_t writable, bool &wrote);

// Whether this build can carry accesses out (Zydis was there).
bool access_decoder_built();

}  // namespace vga

#endif
