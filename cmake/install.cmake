# Installation: the two headers and the adapter's, the adapter library, the
# compiler driver for DOS sources (vga-cc, vga-c++), a
# CMake package (find_package(vgalib CONFIG) -> vgalib::vgalib, vgalib::dos),
# pkg-config files (vgalib, vgalib-dos), the DOS compatibility headers, and
# the demo and examples as programs.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VGA_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/vgalib)
set(VGA_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/vgalib)

install(FILES INCLUDE/VGALIB.h INCLUDE/PALETTE.h DESTINATION ${VGA_INSTALL_INCLUDEDIR})
install(FILES adapter/include/conio.h DESTINATION ${VGA_INSTALL_INCLUDEDIR})
install(FILES adapter/include/vga/adapter.h DESTINATION ${VGA_INSTALL_INCLUDEDIR}/vga)
# The DOS compatibility headers, in a folder of their own: opt-in.
install(DIRECTORY adapter/dos/ DESTINATION ${VGA_INSTALL_INCLUDEDIR}/dos FILES_MATCHING PATTERN "*.h")

set_target_properties(vga_dos PROPERTIES EXPORT_NAME dos)
# The compiler driver for DOS sources, vgalib::vga-cc to CMake (the launcher
# of vgalib_add_dos_program).
install(TARGETS vga_adapter vgalib vga_dos vga-cc vga-c++ EXPORT vgalibTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET vga_video)
  # Beside the adapter library, where it looks for it.
  install(TARGETS vga_video LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/vgalib)
endif()
if(TARGET vga_window)
  install(TARGETS vga_window LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/vgalib)
endif()
install(EXPORT vgalibTargets NAMESPACE vgalib:: DESTINATION ${VGA_INSTALL_CMAKEDIR})

configure_package_config_file(cmake/vgalibConfig.cmake.in ${PROJECT_BINARY_DIR}/vgalibConfig.cmake
  INSTALL_DESTINATION ${VGA_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vgalibConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/vgalibConfig.cmake ${PROJECT_BINARY_DIR}/vgalibConfigVersion.cmake
  cmake/vgalibDos.cmake DESTINATION ${VGA_INSTALL_CMAKEDIR})

# Relative to the .pc file's own place, so the installation can be moved.
file(RELATIVE_PATH VGA_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" VGA_PC_TO_PREFIX "${VGA_PC_TO_PREFIX}")
configure_file(cmake/vgalib.pc.in ${PROJECT_BINARY_DIR}/vgalib.pc @ONLY)
configure_file(cmake/vgalib-dos.pc.in ${PROJECT_BINARY_DIR}/vgalib-dos.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vgalib.pc ${PROJECT_BINARY_DIR}/vgalib-dos.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# Installed programs find the adapter library beside them.
install(TARGETS tremolan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(VGA_BUILD_EXAMPLES)
  install(TARGETS vga-shapes vga-sprites vga-palette vga-rasterbars RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES examples/assets/picture.pcx DESTINATION ${CMAKE_INSTALL_DATADIR}/vgalib)
endif()
