# `cpack -G DEB` in the build folder makes brindle_VERSION_ARCH.deb from what
# `cmake --install` installs, under /usr. Its dependencies are read from the
# programs by dpkg-shlibdeps. It has no maintainer scripts: the desktop's
# caches (file types, menu entries, icons, manual pages) are refreshed by the
# triggers of the Debian packages that own them, and removing the package
# removes every file it brought.
#
# The Windows build (cmake/mingw-w64-x86_64.toolchain.cmake) packs a zip
# instead: `cpack` in build-win makes brindle-VERSION-win64.zip with
# brindle-cli.exe and README.md at its top.
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME brindle)
  set(CPACK_PACKAGE_FILE_NAME brindle-${PROJECT_VERSION}-win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_STRIP_FILES ON)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
  if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
  endif()
  include(CPack)
  return()
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brindle)
set(CPACK_PACKAGE_VENDOR "The Brindle developers")
set(CPACK_PACKAGE_CONTACT "The Brindle developers <dev@brindle.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "look inside the DAT archives of Dunmarrow 1 and extract their files")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_NAME brindle)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The long description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Brindle opens the DAT archives of the game Dunmarrow 1. It shows the
archive's directories in a tree and a directory's entries in a list, and
extracts a whole directory, or the entries you select, into a folder of
your choice; entries stored with LZSS compression are decoded on the way.
It never changes an archive.
.
The package holds the windowed program brindle and the command-line
program brindle-cli, which lists, extracts and verifies archives from
scripts, writes new archives from changed files (repack, pack), and mounts
an archive as a read-only folder (mount, with fusermount3 from fuse3).")
# mount runs fusermount3; the rest of the package works without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fuse3)

include(CPack)
