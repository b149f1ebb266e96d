# The installed form: a staged install, the Debian package, the manual pages
# and the scheduling examples. Each check takes the build and source trees.
# They need man-db, groff-base, dpkg and binutils (and systemd for the unit
# check, which is skipped where it cannot run).
if(WIN32)
  # The Windows package; the manual page is checked by the Linux builds.
  add_test(NAME packaging.zip
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/packaging/zip.sh ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
  set_tests_properties(packaging.zip PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
  return()
endif()
foreach(check install deb manpages units)
  add_test(NAME packaging.${check}
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/packaging/${check}.sh
            ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
  set_tests_properties(packaging.${check} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
endforeach()
# How a distribution's own flags meet the hardening (configured afresh with
# the host's compiler), and what tools/install-deps asks of apt: the host's
# concerns, which the cross builds leave to the native ones.
if(NOT CMAKE_CROSSCOMPILING)
  foreach(check buildflags installdeps)
    add_test(NAME packaging.${check}
      COMMAND bash ${PROJECT_SOURCE_DIR}/tests/packaging/${check}.sh
              ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
    set_tests_properties(packaging.${check} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
  endforeach()
endif()
# Both write the build tree's install manifest (and cpack builds the tree
# first), so they take turns.
set_tests_properties(packaging.install packaging.deb PROPERTIES RESOURCE_LOCK dlboard-install)
