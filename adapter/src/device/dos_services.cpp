#include "device/dos_services.h"

#include <cstring>

#include "os/mapped_memory.h"

namespace vga {

BiosOutcome dos_services(CpuRegs &r) {
    BiosOutcome o;
    switch (r.ah()) {
    case 0x02:
        o.console.assign(1, (char)r.dl());
        r.set_al(r.dl());
        return o;
    case 0x06:   // direct console output of DL; DL=0xFF (input) is not served
        if (r.dl() == 0xFF) return not_served("console input through AH=0x06");
        o.console.assign(1, (char)r.dl());
        r.set_al(r.dl());
        return o;
    case 0x40: {   // CX bytes at DS:DX to handle BX: the console's (1 and 2) only
        if (r.bx() != 1 && r.bx() != 2) return not_served("a handle other than standard output and error");
        const uint8_t *s = r.ds_dx();
        if (r.cx() && (!s || !mapped(s, r.cx(), Access::Read))) return not_served("DS:DX names memory that is not mapped");
        if (r.cx()) o.console.assign((const char *)s, r.cx());
        o.console_error = r.bx() == 2;
        r.set_ax(r.cx());
        r.flags &= ~CpuRegs::kCarry;
        return o;
    }
    case 0x09: {
        const uint8_t *s = r.ds_dx();
        if (!s) return not_served("DS:DX outside the emulated memory");
        // DOS prints up to the '$' however far it is, at most a segment's
        // 64 KiB. A far pointer here is a host address, and the program's
        // string lies wherever its compiler put it: one that runs on past a
        // 64 KiB boundary of the address (a buffer on the stack, say) is
        // read on, as the flat memory it is. It is read only as far as the
        // process has memory there: a string with no '$' before the end of
        // its mapping is not followed into a fault.
        const size_t readable = mapped_run(s, 65536, Access::Read);
        const void *end = std::memchr(s, '$', readable);
        if (!end && readable == 0) return not_served("DS:DX names memory that is not mapped");
        if (!end && readable < 65536) return not_served("no '$' before the end of mapped memory");
        if (!end) return not_served("no '$' within 64 KiB");
        o.console.assign((const char *)s, (size_t)((const uint8_t *)end - s));
        r.set_al('$');
        return o;
    }
    case 0x4C:
        o.ends_program = true;
        o.exit_status = r.al();
        return o;
    default:
        return not_served();
    }
}

}  // namespace vga
