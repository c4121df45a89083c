// The video BIOS, interrupt 0x10: mode set and query (0x13, the 16-colour
// 0x0D, 0x0E, 0x10, 0x12, the CGA's 0x04-0x06, text at 200, 350 or 400
// lines), the video configuration (AH=0x12), display combination, the CGA
// palette (AH=0x0B) and the attribute controller's palette and overscan,
// the DAC one entry or a block at a time, pixels in the graphics modes
// (bios_pixels.cpp), and the text services in every mode (bios_text.cpp). Requests it does not know leave the registers alone, as a
// VGA BIOS does, and say they were not served.
#ifndef VGA_DEVICE_BIOS_H
#define VGA_DEVICE_BIOS_H

#include <cstdint>

#include <vga/adapter.h>

#include "device/cpu_regs.h"
#include "device/dac.h"
#include "device/vga_registers.h"

namespace vga {

class VideoBios {
public:
    // `vga` null: a BIOS of the DAC and the segment alone (tests of it).
    // `pc`: the PC's first megabyte (conventional_memory.h), whose data
    // area the BIOS keeps and where a program may have drawn at B800
    // before any mode set; null: none.
    VideoBios(uint8_t *memory, Dac &dac, VgaRegisters *vga = nullptr, uint8_t *pc = nullptr)
        : memory_(memory), dac_(dac), vga_(vga), pc_(pc) {}

    BiosOutcome serve(CpuRegs &regs);

    uint8_t mode() const { return mode_; }
    bool graphics() const { return mode_ == 0x13 || planar_mode(mode_) || cga_mode(mode_); }
    // The overscan: the attribute controller's AR11 when there is one.
    uint8_t border() const { return vga_ ? vga_->attribute.overscan() : border_; }
    bool text() const { return text_mode(mode_); }
    uint8_t cursor_row() const { return cursor(0).row; }
    uint8_t cursor_column() const { return cursor(0).column; }

    // A character of DOS's console output drawn as teletype output on the
    // active page (white in a graphics mode).
    void console_out(uint8_t c);

    // The program draws on the text screen of the mode DOS left: its
    // registers and font are loaded now if no mode set has loaded any.
    void power_on_text();

private:
    bool set_mode(uint8_t al);
    void load_text_mode(uint8_t mode, bool keep);
    // `count` characters from `first` on of a font of `height` lines (the
    // bytes of each) into character map `map`'s 8 KiB of plane 2, 32 bytes
    // a character, the lines past the font's blank.
    void load_font(const uint8_t *font, int height, int map, int first, int count);
    BiosOutcome palette(CpuRegs &r);
    BiosOutcome configuration(CpuRegs &r);
    BiosOutcome cga_palette(CpuRegs &r);
    // The 9-dot forms of a font of `height` lines (the ROM's alternate
    // table: a character, its lines; 0 ends it) put over map `map`'s, when
    // the text mode has 9-dot cells.
    void load_alternates(int height, int map);
    BiosOutcome attribute_palette(CpuRegs &r);
    BiosOutcome font_service(CpuRegs &r);
    BiosOutcome font_information(CpuRegs &r);
    void text_rows_for(int height);
    // The lines the monitor is told to show (the misc output's sync
    // polarities: 350, 400 or 480), which a text mode's rows fill.
    int text_lines() const;
    const uint8_t *rom_font(int height) const;
    BiosOutcome pixel(CpuRegs &r);
    BiosOutcome text_service(CpuRegs &r);

    struct Cursor {
        uint8_t row, column;
    };
    struct TextGeometry {
        int columns = 80, rows = 25, page_size = 0x1000, page = 0, cell_height = 16;
    };
    uint8_t *data_area() const;
    TextGeometry geometry() const;
    int char_height() const;
    const uint8_t *glyph(uint8_t c, int height, uint8_t (&scratch)[16]) const;
    Cursor cursor(int page) const;
    void set_cursor(int page, Cursor c);
    void show_cursor();
    uint16_t cell_offset(int page, int row, int column) const;
    uint16_t read_cell(int page, int row, int column) const;
    // `attribute` < 0: the cell's own kept.
    void write_cell(int page, int row, int column, uint8_t character, int attribute);
    struct GraphicsSize {
        int width, height;
    };
    static GraphicsSize graphics_size(uint8_t mode);
    uint8_t read_pixel(int x, int y) const;
    void write_pixel(int x, int y, uint8_t colour);
    void draw_glyph(int row, int column, uint8_t character, uint8_t colour);
    void scroll(bool up, int lines, uint8_t fill, int top, int left, int bottom, int right);
    void teletype_to(int page, uint8_t c, uint8_t colour, int attribute);

    uint8_t *memory_;
    Dac &dac_;
    VgaRegisters *vga_;
    uint8_t *pc_;
    // The graphics modes' characters as a program set them (int 10h
    // AX=0x1121: int 0x43's font), or null for the ROM's.
    const uint8_t *graphics_font_ = nullptr;
    int graphics_font_height_ = 8;
    // The text modes' vertical resolution for the next mode set (AH=0x12
    // BL=0x30): 200, 350 or 400 lines.
    int text_lines_ = 400;
    bool registers_loaded_ = false;   // by a mode set (the registers start as mode 0x13's)
    uint8_t mode_ = 0x03;   // DOS leaves the adapter in 80x25 colour text
    bool kept_memory_ = false;
    uint8_t border_ = 0;
    uint8_t cursor_row_ = 0, cursor_column_ = 0;
};

}  // namespace vga

#endif
