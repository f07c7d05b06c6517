# The Windows build's tests, run under Wine (tests/windows/wine_run.sh) on the build machine:
# the core's, with the Windows file layer against Windows semantics, and the windows' on Qt's
# offscreen platform. Each carries the label windows beside core or gui.
#
# Left out: the tests that speak to the X server, the D-Bus notification area or Wayland
# (test_desktop, test_tray, test_window_manager, test_display, test_scale); those that play a
# second POSIX user, mount a tmpfs, send SIGKILL or limit the address space (test_list_as_user,
# test_faults, kill_recorder, test_faults_gui, test_shell's memory row with small requests);
# test_soak, which reads the resident size from /proc; test_files, the POSIX file layer's own
# (test_files_windows holds the Windows file layer's); and test_winner_list, whose run
# directory is made with POSIX calls and narrow paths (the record logic is the same code on
# both systems, and test_files_windows records through the Windows file layer).
# Qt's offscreen platform on Windows reads fonts from one folder: the Debian fonts the Linux
# build maps the faces to, linked into one.
set(VOSTREL_TEST_FONTS ${PROJECT_BINARY_DIR}/test-fonts)
file(MAKE_DIRECTORY ${VOSTREL_TEST_FONTS})
foreach(font arphic-gbsn00lp/gbsn00lp.ttf arphic-gkai00mp/gkai00mp.ttf)
  get_filename_component(name ${font} NAME)
  file(CREATE_LINK /usr/share/fonts/truetype/${font} ${VOSTREL_TEST_FONTS}/${name} SYMBOLIC)
endforeach()

function(vostrel_add_windows_test name label)
  add_executable(${name} ${ARGN})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  if(label STREQUAL "core")
    target_link_libraries(${name} PRIVATE vostrel_core Qt6::Test)
    set(environment "")
  else()
    target_link_libraries(${name} PRIVATE vostrel_test_support)
    add_dependencies(${name} vostrel_harness vostrel)
    vostrel_static_qt_plugins(${name} INCLUDE Qt6::QOffscreenIntegrationPlugin)
    set(environment ${VOSTREL_OFFSCREEN} QT_QPA_FONTDIR=Z:${VOSTREL_TEST_FONTS})
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "${label};windows" TIMEOUT 300 ENVIRONMENT "${environment}")
endfunction()

foreach(name test_files_windows test_gbk test_number test_profile test_random test_text)
  vostrel_add_windows_test(${name} core core/${name}.cpp)
endforeach()

foreach(name test_control_theme test_draw_window test_fonts test_gift_window test_images test_lifecycle
             test_settings_window test_shell test_transparent_label)
  vostrel_add_windows_test(${name} gui gui/${name}.cpp)
endforeach()

# The host's zip, end to end under Wine on Xvfb; the package target builds the zip first.
add_test(NAME test_windows_package
  COMMAND xvfb-run -a -s "-screen 0 1920x1080x24" ${CMAKE_CURRENT_SOURCE_DIR}/windows/test_windows_package.sh
    ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR} ${VOSTREL_PACKAGE_FILE_NAME})
set_tests_properties(test_windows_package PROPERTIES LABELS "release;windows" TIMEOUT 300 RUN_SERIAL ON)
