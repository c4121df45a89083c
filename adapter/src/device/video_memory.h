// Video memory mapped again where DOS programs write it by number: 0xA0000
// and 0xA0000000 (video_memory.cpp). Says once on stderr where the host
// refuses; returns the places mapped: bit 0 0xA0000, bit 1 0xA0000000.
#ifndef VGA_DEVICE_VIDEO_MEMORY_H
#define VGA_DEVICE_VIDEO_MEMORY_H

namespace vga {

int map_video_aliases();

}  // namespace vga

#endif
