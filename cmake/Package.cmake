# cpack -G DEB: a Debian package of what cmake --install lays out, under
# /usr, with its library dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vconv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the vconv developers")
set(CPACK_PACKAGE_CONTACT "vconv developers <vconv-dev@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop media converter with a Chinese interface")
set(CPACK_PACKAGE_DESCRIPTION "Converts video, audio and picture files with output profiles of a catalog\n(containers, discs, devices, audio), with trimming, cropping and a text\nwatermark. The window program is vconv, the batch converter vconv-cli.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so shlibdeps cannot see them: the window system plugin.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "parallel")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Debian's policy files: the copyright and a compressed changelog (a
# native package's: changelog.gz).
set(VCONV_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/vconv)
set(vconv_changelog ${CMAKE_BINARY_DIR}/packaging/changelog)
string(TIMESTAMP vconv_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${vconv_changelog}
  "vconv (${PROJECT_VERSION}) unstable; urgency=medium\n\n  * Package of the build.\n\n -- ${CPACK_PACKAGE_CONTACT}  ${vconv_date}\n")
execute_process(COMMAND gzip -9nf ${vconv_changelog})
install(FILES ${vconv_changelog}.gz DESTINATION ${VCONV_DOC_DIR})
install(FILES data/packaging/copyright DESTINATION ${VCONV_DOC_DIR})
include(CPack)
