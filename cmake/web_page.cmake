# Writes a program's page: the page's shell with the program's script (the
# adapter, the program and its WebAssembly, in one file) inside it, so that
# the page is one file that opens from anywhere, file:// too.
#   cmake -DSCRIPT=x.js -DSHELL=web_page.html -DPAGE=x.html -DTITLE=x -P web_page.cmake
file(READ "${SCRIPT}" VGA_PAGE_PROGRAM)
string(FIND "${VGA_PAGE_PROGRAM}" "</script" inside)
if(NOT inside EQUAL -1)
  message(FATAL_ERROR "${SCRIPT} holds \"</script\", which would end the page's script early")
endif()
set(VGA_PAGE_TITLE "${TITLE}")
configure_file("${SHELL}" "${PAGE}" @ONLY)
