// FFmpeg's libraries bring well over a hundred shared libraries with them,
// so they are not linked into the adapter: the video recorders are a module
// of their own, loaded when a recording in one of their formats is asked
// for. It sits in vgalib/ beside the adapter library.
#ifndef VGA_RECORD_VIDEO_MODULE_H
#define VGA_RECORD_VIDEO_MODULE_H

#include "contracts/recorder.h"

#define VGA_VIDEO_MODULE_FILE "vgalib/libvga_video.so"
#define VGA_VIDEO_ENTRY "vga_open_video_recorder"
#define VGA_VIDEO_HASTE_ENTRY "vga_video_complete_in_haste"
#define VGA_VIDEO_EXPORT __attribute__((visibility("default")))

// The module's one entry point: a new recorder in the format named by its
// extension ("mp4"), or null for a format it does not know.
using VideoRecorderEntry = vga::Recorder *(*)(const char *format, const char *path,
                                               const vga::RecordOptions *options);
// Its second: the module's recording files completed from a signal handler
// (async-signal-safe), as record/recording_file.h completes them.
using VideoHasteEntry = void (*)() noexcept;

#endif
