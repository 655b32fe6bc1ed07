# Run by CPack on the package's staging tree before it packs it: adds what Debian asks of a
# package besides the installed files. The man page is compressed, and the documentation folder
# gets the copyright file and a changelog (a native package's changelog.gz) dated at the source's
# last commit, so that two packages of one commit hold the same files.
set(root ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc ${root}/share/doc/${CPACK_PACKAGE_NAME})
find_program(GZIP gzip REQUIRED)
function(gzip_max file)  # -n: no name or time stamp in the header
  execute_process(COMMAND ${GZIP} -9nf ${file} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endfunction()

gzip_max(${root}/share/man/man1/${CPACK_PACKAGE_NAME}.1)

file(MAKE_DIRECTORY ${doc})
file(COPY_FILE ${CPACK_MIRELVAXTO_SOURCE_DIR}/resources/debian/copyright ${doc}/copyright)
file(CHMOD ${doc}/copyright PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

execute_process(COMMAND git -C ${CPACK_MIRELVAXTO_SOURCE_DIR} log -1 --format=%ct%n%h
                OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE noGit ERROR_QUIET)
if(noGit)
  set(entry "Version ${CPACK_PACKAGE_VERSION}.")
  unset(ENV{SOURCE_DATE_EPOCH})
else()
  string(REPLACE "\n" ";" commit "${commit}")
  list(GET commit 0 epoch)
  list(GET commit 1 hash)
  set(entry "Version ${CPACK_PACKAGE_VERSION}, built from commit ${hash}.")
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${doc}/changelog "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) stable; urgency=medium

  * ${entry}

 -- ${CPACK_PACKAGE_CONTACT}  ${date}
")
gzip_max(${doc}/changelog)
