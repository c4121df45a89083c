# The browser's build (emcmake cmake): the adapter's core with the page's
# host (adapter/src/host/web), and each program as a page of its own, one
# self-contained .html that opens from file://. scripts/web runs it.
#
#   vgalib_add_web_page(NAME SOURCES a.cpp ... [EMBED file ...])
#
# builds NAME.html beside the build's other files; each EMBED file is in
# the page's file system at / under its own name (what the program opens).
set(vga_src ${CMAKE_CURRENT_LIST_DIR}/../adapter/src)
get_filename_component(vga_src ${vga_src} ABSOLUTE)
get_filename_component(vga_top ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# Every room of the core as it is, and the host's parts that a page has: the
# Linux process's own (the window, the terminal, the recorders' encoders, the
# modules' loader, the scheduler's slice, the console stream) stay out.
file(GLOB vga_web_sources CONFIGURE_DEPENDS
  ${vga_src}/api.cpp
  ${vga_src}/contracts/*.cpp ${vga_src}/core/*.cpp ${vga_src}/device/*.cpp ${vga_src}/figures/*.cpp
  ${vga_src}/pacing/*.cpp ${vga_src}/dos/*.cpp ${vga_src}/signals/*.cpp ${vga_src}/os/*.cpp
  ${vga_src}/host/*.cpp ${vga_src}/host/web/*.cpp)
list(FILTER vga_web_sources EXCLUDE REGEX "/os/(scheduler_slice|adapter_module)\\.cpp$")
# A Linux process's clock and its table of displays: the page has its own.
list(FILTER vga_web_sources EXCLUDE REGEX "/host/(host_clock_linux|display_table)\\.cpp$")
# The C library's own stream put in stdout's place (glibc's fopencookie): a
# page's has its own (host/web/page_console_stream.cpp).
list(FILTER vga_web_sources EXCLUDE REGEX "/dos/console_stream\\.cpp$")
list(APPEND vga_web_sources
  ${vga_src}/record/recorder_table.cpp ${vga_src}/record/recording_name.cpp ${vga_src}/record/recording_file.cpp)

add_library(vga_adapter_web STATIC ${vga_web_sources})
# A page has no threads: the core's attempt at one (the key polls' ticker)
# fails as it does on a host that refuses threads, by the exception it
# catches, and the run goes on without it.
target_compile_options(vga_adapter_web PUBLIC -fexceptions)
target_link_options(vga_adapter_web PUBLIC -fexceptions)
# The program's memory from 5 MiB on: below it, the emulated PC's first
# megabyte at its own addresses, where programs reach video memory and the
# data area by number (adapter/src/device/page_low_memory.h).
# Address 0 is the vector table there, not the runtime's guard word, which
# a build with assertions (unoptimised) would check.
target_link_options(vga_adapter_web PUBLIC -sGLOBAL_BASE=0x500000 -sSTACK_OVERFLOW_CHECK=0)
target_include_directories(vga_adapter_web PUBLIC ${vga_top}/adapter/include ${vga_top}/INCLUDE PRIVATE ${vga_src})

set(VGA_WEB_PAGE_JS ${vga_src}/host/web/web_page.js)
set(VGA_WEB_PAGE_HTML ${vga_src}/host/web/web_page.html)
set(VGA_WEB_PAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/web_page.cmake)

function(vgalib_add_web_page name)
  cmake_parse_arguments(PAGE "" "" "SOURCES;EMBED" ${ARGN})
  add_executable(${name} ${PAGE_SOURCES})
  target_link_libraries(${name} PRIVATE vga_adapter_web)
  set_target_properties(${name} PROPERTIES SUFFIX ".js")
  # One thread: a wait gives it to the browser and comes back (ASYNCIFY);
  # the WebAssembly inside the script (SINGLE_FILE), which is what lets the
  # page open from file://; the exit run as a program's is, so that the
  # adapter goes back to text mode and the program's last words appear.
  target_link_options(${name} PRIVATE
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sASYNCIFY_IMPORTS=[page_sleep_until] -sSINGLE_FILE -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH
    -sENVIRONMENT=web -sEXPORTED_RUNTIME_METHODS=[ccall,allocateUTF8] -sEXPORTED_FUNCTIONS=[_main,_exit]
    "--pre-js=${VGA_WEB_PAGE_JS}")
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${VGA_WEB_PAGE_JS})
  foreach(file ${PAGE_EMBED})
    get_filename_component(base ${file} NAME)
    target_link_options(${name} PRIVATE "SHELL:--embed-file ${file}@/${base}")
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${file})
  endforeach()
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DSCRIPT=$<TARGET_FILE:${name}> -DSHELL=${VGA_WEB_PAGE_HTML}
            -DPAGE=$<TARGET_FILE_DIR:${name}>/${name}.html -DTITLE=${name} -P ${VGA_WEB_PAGE_SCRIPT}
    VERBATIM)
endfunction()
