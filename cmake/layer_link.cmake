# layer_link(SOURCE_FOLDER LINK): the folder seen at LINK, so that a layer's include root holds
# just its own folder. A symbolic link; on a Windows host a directory junction, which needs no
# special right there.
function(layer_link source link)
  if(CMAKE_HOST_WIN32)
    if(NOT EXISTS "${link}")
      file(TO_NATIVE_PATH "${link}" native_link)
      file(TO_NATIVE_PATH "${source}" native_source)
      execute_process(COMMAND cmd /c mklink /J "${native_link}" "${native_source}"
        RESULT_VARIABLE made OUTPUT_QUIET)
      if(NOT made EQUAL 0)
        message(FATAL_ERROR "could not make the junction ${link}")
      endif()
    endif()
  else()
    file(CREATE_LINK "${source}" "${link}" SYMBOLIC)
  endif()
endfunction()
