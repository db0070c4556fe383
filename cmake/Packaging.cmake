# SPDX-License-Identifier: MIT
# The licences of the data installed with the program, and `make package`: a .deb made by CPack of whatever
# the install rules install, under /usr, with the libraries it needs found by dpkg-shlibdeps.

install(FILES ${PROJECT_SOURCE_DIR}/data/package/copyright DESTINATION share/doc/harunami)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME harunami)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velmora Software")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Learn to read and write Japanese kanji")
set(CPACK_PACKAGE_DESCRIPTION
    "Harunami teaches Japanese kanji and kana. A learner picks a category, such as a school grade or a JLPT
level, and works through it in lessons, tracing each character stroke by stroke with the mouse, and in tests
of its readings and of writing it from memory. Progress is kept per learner and per category.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The maker, without an address: none is shipped that nobody answers.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Velmora Software")
# The libraries from the program itself; the Japanese font its readings are shown in on top.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic")
include(CPack)
