# Read into the static Qt's own build by scripts/windows.sh (CMAKE_PROJECT_QtBase_INCLUDE).
# Qt builds its bundled HarfBuzz from 54 files, each parsing HarfBuzz's template-heavy headers
# anew, the font subsetter among them, which only a PDF writer would call. HarfBuzz ships its
# own one-file build, src/harfbuzz.cc, with the same shaping code and no subsetter; the library
# is built from that file alone. Measured on 2 cores: one 22 s compile in place of 141 s of them.
cmake_language(DEFER CALL _vostrel_harfbuzz_one_unit)

function(_vostrel_harfbuzz_one_unit)
  if(TARGET BundledHarfbuzz)
    get_target_property(dir BundledHarfbuzz SOURCE_DIR)
    set_property(TARGET BundledHarfbuzz PROPERTY SOURCES "${dir}/src/harfbuzz.cc")
  endif()
endfunction()
