# The release: a portable folder "vostrel/" that a host carries to the venue, laid out by the
# install rules and packed by CPack.
#
#   cmake --install build --prefix DIR      gives DIR/vostrel/...
#   cmake --build build --target package    gives build/vostrel-<version>-<system>-x86_64.zip
#                                           (and .tar.gz on Linux), each with its .sha256
#
# The folder holds the program, a sample roster and the host's instructions; on Linux also a
# desktop entry with its launcher and icon. The program reads and writes its files beside its
# own executable, so the folder is the run directory wherever it is unpacked.

set(VOSTREL_RELEASE_DIR vostrel)
set(VOSTREL_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS vostrel RUNTIME DESTINATION ${VOSTREL_RELEASE_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/share/配置.ini DESTINATION ${VOSTREL_RELEASE_DIR})
if(WIN32)
  # The host's text as Notepad shows it on any Windows: GBK with CR LF, from the UTF-8 source.
  set(host_text ${PROJECT_BINARY_DIR}/packaging/使用说明.txt)
  add_custom_command(OUTPUT ${host_text}
    COMMAND ${CMAKE_COMMAND} -DIN=${VOSTREL_PACKAGING_DIR}/windows/使用说明.txt -DOUT=${host_text}
      -P ${PROJECT_SOURCE_DIR}/cmake/gbk_crlf.cmake
    DEPENDS ${VOSTREL_PACKAGING_DIR}/windows/使用说明.txt ${PROJECT_SOURCE_DIR}/cmake/gbk_crlf.cmake)
  add_custom_target(host_text ALL DEPENDS ${host_text})
  install(FILES ${host_text} DESTINATION ${VOSTREL_RELEASE_DIR})
  set(CPACK_GENERATOR ZIP)
  set(VOSTREL_SYSTEM_NAME Windows)
else()
  install(PROGRAMS ${VOSTREL_PACKAGING_DIR}/vostrel.sh DESTINATION ${VOSTREL_RELEASE_DIR})
  install(FILES
    ${VOSTREL_PACKAGING_DIR}/使用说明.txt
    ${VOSTREL_PACKAGING_DIR}/vostrel.desktop
    ${VOSTREL_PACKAGING_DIR}/vostrel.png
    DESTINATION ${VOSTREL_RELEASE_DIR})
  set(CPACK_GENERATOR TGZ ZIP)
  set(VOSTREL_SYSTEM_NAME Linux)
endif()

set(CPACK_PACKAGE_NAME vostrel)
set(CPACK_PACKAGE_VENDOR "Vostrel")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Prize-draw program for the host of an event")
set(VOSTREL_PACKAGE_FILE_NAME vostrel-${PROJECT_VERSION}-${VOSTREL_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_PACKAGE_FILE_NAME ${VOSTREL_PACKAGE_FILE_NAME})
# The install rules already put everything under vostrel/; no second top-level folder.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# The debug information stays in the build; the host gets a small program.
set(CPACK_STRIP_FILES ON)
# Each package with its checksum beside it, in a file of its own.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_checksum.cmake)
include(CPack)
