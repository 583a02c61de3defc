# The Debian package that `make package` builds from the install rules.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorlan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "VORLAN developers <vorlan@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "project launcher and project file editor")
set(CPACK_PACKAGE_DESCRIPTION
  "VORLAN shows a project define file (.PRO) in a small window and starts its build,\n\
its program, its tools and editors; it keeps six generations of LZH backups of the\n\
target files. TALVO edits project define files full screen in a terminal.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# The libraries come from dpkg-shlibdeps. What the sample project (examples/sample) names
# is recommended: its DOS box, make and a C compiler for Build, vi for the text, other and
# icon kinds, ImageMagick's display for the bitmap. Change both together. ncurses-term
# holds the descriptions of most terminals TALVO may run in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# VORLAN's text face comes from the X server's bitmap fonts (xfonts-75dpi, the katakana
# from xfonts-base); without them it draws FLTK's own font.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "xfonts-75dpi, xfonts-base, xterm | x-terminal-emulator, make, gcc, libc6-dev, vim-tiny | vim, imagemagick, ncurses-term")
include(CPack)
