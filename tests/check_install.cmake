# Installs into PREFIX and checks what a desktop needs: both programs, a
# valid desktop entry that names the schedule type, and a type package that
# shared-mime-info accepts and that matches *.scd.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "install failed: ${result}")
endif()

set(entry "${PREFIX}/share/applications/hibinote.desktop")
set(package "${PREFIX}/share/mime/packages/hibinote.xml")
foreach(file bin/hibinote bin/hibinote-cli bin/hibinote-interchange bin/hibinote-sync
             share/systemd/user/hibinote-sync@.service share/systemd/user/hibinote-sync@.timer
             share/applications/hibinote.desktop
             share/mime/packages/hibinote.xml share/icons/hicolor/scalable/apps/hibinote.svg)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
foreach(program hibinote hibinote-cli)
  execute_process(COMMAND test -x "${PREFIX}/bin/${program}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "not executable: bin/${program}")
  endif()
endforeach()
# The sync unit starts the installed tool, with an argument list.
file(READ "${PREFIX}/share/systemd/user/hibinote-sync@.service" unit)
string(FIND "${unit}" "\nExecStart=${PREFIX}/bin/hibinote-cli sync $OPTIONS \${SCHEDULE} \${URL}\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the sync unit does not start the installed tool: ${unit}")
endif()
# The installed tool runs from there.
execute_process(COMMAND "${PREFIX}/bin/hibinote-cli" ERROR_VARIABLE usage OUTPUT_VARIABLE usage)
if(NOT usage MATCHES "usage: hibinote-cli")
  message(FATAL_ERROR "installed hibinote-cli does not run: ${usage}")
endif()

file(READ "${entry}" content)
if(NOT content MATCHES "\nMimeType=application/x-hibinote-schedule;\n")
  message(FATAL_ERROR "desktop entry names no schedule type")
endif()
if(NOT content MATCHES "\nExec=hibinote %[fF]\n")
  message(FATAL_ERROR "desktop entry does not pass the file")
endif()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${entry}" RESULT_VARIABLE result
    OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0 OR NOT out STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate: ${out}")
  endif()
else()
  message(STATUS "desktop-file-validate not found: entry not validated")
endif()

# The type database built from the package alone knows the type and its glob.
find_program(UPDATE_MIME_DATABASE update-mime-database)
if(UPDATE_MIME_DATABASE)
  execute_process(COMMAND "${UPDATE_MIME_DATABASE}" "${PREFIX}/share/mime" RESULT_VARIABLE result
    OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0 OR out MATCHES "[Ee]rror|[Ww]arning")
    message(FATAL_ERROR "update-mime-database: ${out}")
  endif()
  file(STRINGS "${PREFIX}/share/mime/globs2" globs REGEX "application/x-hibinote-schedule:\\*\\.scd")
  if(NOT globs)
    message(FATAL_ERROR "*.scd is not registered as application/x-hibinote-schedule")
  endif()
else()
  message(STATUS "update-mime-database not found: type package not checked")
endif()
