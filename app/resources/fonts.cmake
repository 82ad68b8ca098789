# The two brand typefaces. They are open fonts published as npm packages; the build fetches
# them at pinned versions into the build tree (they are never kept in the repository) and
# compiles them into the Sesquin module's resources as qrc:/fonts/MonaSans-VF.ttf and
# qrc:/fonts/SchibstedGrotesk-VF.ttf, so the program and every QML test binary carry them.
# A build that cannot fetch them goes on without them: the theme then sets those words in the
# interface face.
#
# Schibsted Grotesk's variable face is published as WOFF2 only; it is unpacked to TrueType with
# woff2_decompress. Without that tool the static regular TrueType face stands in.
option(VANTREL_FETCH_FONTS "Fetch the brand fonts from the npm registry at configure time" ON)

set(VANTREL_FONT_DIR "${CMAKE_BINARY_DIR}/fonts")
set(VANTREL_MONA_SANS "mona-sans@1.0.0")
set(VANTREL_SCHIBSTED_VF "@fontsource-variable/schibsted-grotesk@5.3.0")
set(VANTREL_SCHIBSTED_STATIC "@expo-google-fonts/schibsted-grotesk@0.4.2")

# Unpacks one npm package (name@version) into <dest>/package; true in <ok> on success.
function(vantrel_fetch_npm spec dest ok)
  set(${ok} FALSE PARENT_SCOPE)
  find_program(VANTREL_NPM npm)
  if(NOT VANTREL_NPM)
    return()
  endif()
  file(REMOVE_RECURSE "${dest}")
  file(MAKE_DIRECTORY "${dest}")
  execute_process(COMMAND "${VANTREL_NPM}" pack "${spec}" --silent
    WORKING_DIRECTORY "${dest}" RESULT_VARIABLE rc OUTPUT_VARIABLE tgz ERROR_QUIET
    TIMEOUT 180)
  string(STRIP "${tgz}" tgz)
  if(NOT rc EQUAL 0 OR tgz STREQUAL "" OR NOT EXISTS "${dest}/${tgz}")
    return()
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xzf "${tgz}" WORKING_DIRECTORY "${dest}"
    RESULT_VARIABLE rc)
  if(rc EQUAL 0)
    set(${ok} TRUE PARENT_SCOPE)
  endif()
endfunction()

# Copies <from> to <to> through a temporary name, so a broken copy never looks complete.
function(vantrel_place_font from to)
  file(COPY_FILE "${from}" "${to}.part")
  file(RENAME "${to}.part" "${to}")
endfunction()

if(VANTREL_FETCH_FONTS)
  file(MAKE_DIRECTORY "${VANTREL_FONT_DIR}")
  set(stamp_mona "${VANTREL_FONT_DIR}/MonaSans-VF.ttf.from")
  set(stamp_brand "${VANTREL_FONT_DIR}/SchibstedGrotesk-VF.ttf.from")
  set(have_mona "")
  set(have_brand "")
  if(EXISTS "${stamp_mona}")
    file(READ "${stamp_mona}" have_mona)
  endif()
  if(EXISTS "${stamp_brand}")
    file(READ "${stamp_brand}" have_brand)
  endif()

  if(NOT have_mona STREQUAL VANTREL_MONA_SANS OR NOT EXISTS "${VANTREL_FONT_DIR}/MonaSans-VF.ttf")
    vantrel_fetch_npm("${VANTREL_MONA_SANS}" "${VANTREL_FONT_DIR}/src-mona" ok)
    if(ok AND EXISTS "${VANTREL_FONT_DIR}/src-mona/package/Mona-Sans.ttf")
      vantrel_place_font("${VANTREL_FONT_DIR}/src-mona/package/Mona-Sans.ttf"
        "${VANTREL_FONT_DIR}/MonaSans-VF.ttf")
      file(WRITE "${stamp_mona}" "${VANTREL_MONA_SANS}")
    else()
      message(STATUS "vantrel: ${VANTREL_MONA_SANS} could not be fetched; building without it")
    endif()
    file(REMOVE_RECURSE "${VANTREL_FONT_DIR}/src-mona")
  endif()

  find_program(VANTREL_WOFF2_DECOMPRESS woff2_decompress)
  if(VANTREL_WOFF2_DECOMPRESS)
    set(want_brand "${VANTREL_SCHIBSTED_VF}")
  else()
    set(want_brand "${VANTREL_SCHIBSTED_STATIC}")
  endif()
  if(NOT have_brand STREQUAL want_brand OR NOT EXISTS "${VANTREL_FONT_DIR}/SchibstedGrotesk-VF.ttf")
    set(src "${VANTREL_FONT_DIR}/src-brand")
    vantrel_fetch_npm("${want_brand}" "${src}" ok)
    set(face "")
    if(ok AND VANTREL_WOFF2_DECOMPRESS)
      set(woff "${src}/package/files/schibsted-grotesk-latin-wght-normal.woff2")
      if(EXISTS "${woff}")
        execute_process(COMMAND "${VANTREL_WOFF2_DECOMPRESS}" "${woff}" RESULT_VARIABLE rc
          OUTPUT_QUIET ERROR_QUIET)
        string(REGEX REPLACE "\\.woff2$" ".ttf" ttf "${woff}")
        if(rc EQUAL 0 AND EXISTS "${ttf}")
          set(face "${ttf}")
        endif()
      endif()
    elseif(ok)
      set(face "${src}/package/400Regular/SchibstedGrotesk_400Regular.ttf")
    endif()
    if(face AND EXISTS "${face}")
      vantrel_place_font("${face}" "${VANTREL_FONT_DIR}/SchibstedGrotesk-VF.ttf")
      file(WRITE "${stamp_brand}" "${want_brand}")
    else()
      message(STATUS "vantrel: ${want_brand} could not be fetched; building without it")
    endif()
    file(REMOVE_RECURSE "${src}")
  endif()
endif()

set(VANTREL_FONT_FILES "")
foreach(face MonaSans-VF.ttf SchibstedGrotesk-VF.ttf)
  if(EXISTS "${VANTREL_FONT_DIR}/${face}")
    list(APPEND VANTREL_FONT_FILES "${VANTREL_FONT_DIR}/${face}")
  endif()
endforeach()
if(VANTREL_FONT_FILES)
  qt_add_resources(vantrel_qml vantrel_fonts PREFIX /fonts BASE "${VANTREL_FONT_DIR}"
    FILES ${VANTREL_FONT_FILES})
endif()
message(STATUS "vantrel: brand fonts compiled in: ${VANTREL_FONT_FILES}")
