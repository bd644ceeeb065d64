# Run by CPack before it makes a package: a Debian package is made only with
# the tools that give it its dependencies (file and dpkg-shlibdeps, from
# dpkg-dev), never without its libc6 dependency.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(SJDUMP_FILE_TOOL file)
  find_program(SJDUMP_SHLIBDEPS dpkg-shlibdeps)
  if(NOT SJDUMP_FILE_TOOL OR NOT SJDUMP_SHLIBDEPS)
    message(FATAL_ERROR "The Debian package needs file and dpkg-dev, which compute its "
      "dependencies: install them (apt install file dpkg-dev, as root), or run "
      "bash tools/build_deb.sh, which installs what the package needs.")
  endif()
endif()
