# Run by CPack once it has packed (CPACK_POST_BUILD_SCRIPTS): beside each package it writes
# NAME.sha256 as sha256sum writes it ("<hash>  <file name>"), so the host who downloads the
# package can check it (sha256sum -c NAME.sha256; on Windows certutil -hashfile NAME SHA256).
# CPack names the files where it made them, before it copies them to CPACK_PACKAGE_DIRECTORY.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(SHA256 ${package} hash)
  get_filename_component(name ${package} NAME)
  file(WRITE ${CPACK_PACKAGE_DIRECTORY}/${name}.sha256 "${hash}  ${name}\n")
endforeach()
