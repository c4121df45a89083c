# vgalib_add_dos_program(NAME [DOS_COMPILER turbo-c|watcom|djgpp] [NO_PLANAR] SOURCE...):
# an old DOS program, built as it stands against the compatibility headers
# and the emulated adapter, as vga-cc builds it: each compile goes through
# vga-cc as the compiler launcher, which reads the sources as the DOS
# compilers did (C for .C files, DOS file names, CR LF and Ctrl-Z, the
# period's C, the compiler's macros and char); the target's own compile
# options come after the driver's and win. Like vga-cc, its compiles have
# the memory-access hooks, for a program that writes video memory through
# pointers in Mode X or the 16-colour modes (not in a sanitizer build of
# vgalib, whose runtime has their names); NO_PLANAR leaves them out (PLANAR,
# which asked for them, is the default now).
function(vgalib_add_dos_program name)
  cmake_parse_arguments(PARSE_ARGV 1 dos "PLANAR;NO_PLANAR" "DOS_COMPILER" "")
  set(sources ${dos_UNPARSED_ARGUMENTS})
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE vgalib::dos)
  # A .C file is C, as it was to the DOS compilers (CMake takes it for C++).
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.[cC]$")
      set_source_files_properties(${source} TARGET_DIRECTORY ${name} PROPERTIES LANGUAGE C)
    endif()
  endforeach()
  # The driver's path itself, not a generator expression: CMake before 3.21
  # takes a launcher's words as they are.
  if(TARGET vga-cc)   # in vgalib's own tree
    get_target_property(driver_dir vga-cc RUNTIME_OUTPUT_DIRECTORY)
    set(launcher "${driver_dir}/vga-cc")
  else()
    get_target_property(launcher vgalib::vga-cc LOCATION)
  endif()
  if(dos_DOS_COMPILER)
    list(APPEND launcher "--dos-compiler=${dos_DOS_COMPILER}")
  endif()
  if(dos_NO_PLANAR OR VGA_SANITIZE)
    list(APPEND launcher --no-vga-planar)
  else()
    # The link is CMake's own: the program's block moves taken to the
    # runtime's, as vga-cc's link takes them.
    target_link_options(${name} PRIVATE "LINKER:--wrap=memset,--wrap=memcpy,--wrap=memmove")
  endif()
  list(APPEND launcher --vga-launcher)
  set_target_properties(${name} PROPERTIES C_COMPILER_LAUNCHER "${launcher}" CXX_COMPILER_LAUNCHER "${launcher}")
  if(TARGET vga-cc)   # in vgalib's own tree: the driver is built first
    add_dependencies(${name} vga-cc)
  endif()
endfunction()
