# The platform boundary, one rule for every library: a library's folder holds its
# portable files, its win/ folder every Windows-only file and its posix/ folder
# the POSIX halves of portable classes; file names are the class names.
#
# skarn_library_folders(TARGET) publishes the library's folder and, in the Windows
# build only, its win/ folder. So "BaseWindow.h" is found where Windows exists,
# and a portable file that includes a Windows-only header fails to compile in the
# native build. A target sees another library's headers only by linking it.
function(skarn_library_folders target)
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  if(WIN32 AND IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/win)
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/win)
  endif()
endfunction()
