# Each library header included from C: the C compiler stops with the
# header's own one-line error (that it is C++ and where C programs go) and
# nothing else, not a missing <mutex> or a page of syntax errors.
#   cmake -DCC=... -DINCLUDE=... -DADAPTER_INCLUDE=... -DWORK=... -P headers_from_c_test.cmake
file(MAKE_DIRECTORY ${WORK})
set(failures "")
foreach(header VGALIB.h PALETTE.h)
  set(source ${WORK}/includes_${header}.c)
  file(WRITE ${source} "#include \"${header}\"\nint main(void) { return 0; }\n")
  execute_process(COMMAND ${CC} -std=c11 -fsyntax-only -I${INCLUDE} -I${ADAPTER_INCLUDE} ${source}
                  RESULT_VARIABLE status ERROR_VARIABLE said OUTPUT_VARIABLE said_out)
  string(REPLACE ";" "," said "${said}${said_out}")   # not a list separator
  string(REGEX MATCHALL "[^\n]*error:[^\n]*" errors "${said}")
  list(LENGTH errors count)
  if(status EQUAL 0)
    string(APPEND failures "${header}: compiled as C\n")
  elseif(NOT count EQUAL 1)
    string(APPEND failures "${header}: ${count} errors, not one:\n${said}\n")
  elseif(NOT errors MATCHES "${header} is C\\+\\+17.*C programs use the DOS headers: pkg-config vgalib-dos")
    string(APPEND failures "${header}: not the header's own error:\n${said}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
