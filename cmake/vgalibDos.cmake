# vgalib_add_dos_program(NAME SOURCE...): an old DOS program, built as it
# stands against the compatibility headers and the emulated adapter.
function(vgalib_add_dos_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE vgalib::dos)
endfunction()
