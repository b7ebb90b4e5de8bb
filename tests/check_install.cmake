# Installs into PREFIX and checks what a desktop needs: the programs, a
# valid desktop entry that names the schedule type, a type package that
# shared-mime-info accepts and that matches *.scd, and the reminders'
# systemd user units and autostart entry, valid and naming the installed
# tool, the bash and zsh completion, the software-centre data, and the manual
# pages when they are built.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "install failed: ${result}")
endif()

set(entry "${PREFIX}/share/applications/hibinote.desktop")
set(package "${PREFIX}/share/mime/packages/hibinote.xml")
set(service "${PREFIX}/share/systemd/user/hibinote-remind.service")
set(timer "${PREFIX}/share/systemd/user/hibinote-remind.timer")
set(autostart "${PREFIX}/share/hibinote/autostart/hibinote-remind.desktop")
foreach(file bin/hibinote bin/hibinote-cli bin/hibinote-interchange bin/hibinote-notify bin/hibinote-sync
             share/applications/hibinote.desktop
             share/mime/packages/hibinote.xml share/icons/hicolor/scalable/apps/hibinote.svg
             share/systemd/user/hibinote-remind.service share/systemd/user/hibinote-remind.timer
             share/hibinote/autostart/hibinote-remind.desktop
             share/systemd/user/hibinote-sync@.service share/systemd/user/hibinote-sync@.timer
             share/bash-completion/completions/hibinote-cli share/zsh/vendor-completions/_hibinote-cli
             share/metainfo/io.github.hibinote.hibinote.metainfo.xml)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
if(MAN_PAGES)
  foreach(file share/man/man1/hibinote.1 share/man/man1/hibinote-cli.1 share/man/man1/hibinote-interchange.1
               share/man/man1/hibinote-notify.1 share/man/man1/hibinote-sync.1)
    if(NOT EXISTS "${PREFIX}/${file}")
      message(FATAL_ERROR "not installed: ${file}")
    endif()
  endforeach()
endif()
foreach(program hibinote hibinote-cli hibinote-notify)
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

file(READ "${service}" content)
if(NOT content MATCHES "\nExecStart=${PREFIX}/bin/hibinote-cli notify\n")
  message(FATAL_ERROR "the reminder service does not start the installed tool: ${content}")
endif()
file(READ "${timer}" content)
if(NOT content MATCHES "\nPersistent=true\n" OR NOT content MATCHES "\nOnCalendar=" OR NOT content MATCHES "\nOnStartupSec=")
  message(FATAL_ERROR "the reminder timer does not run every morning and at login: ${content}")
endif()
file(READ "${autostart}" content)
if(NOT content MATCHES "\nExec=hibinote-cli notify\n")
  message(FATAL_ERROR "the autostart entry does not run the reminders")
endif()

# The units as the user's service manager reads them: any complaint fails.
find_program(SYSTEMD_ANALYZE systemd-analyze)
if(SYSTEMD_ANALYZE)
  set(runtime "${PREFIX}/runtime")
  file(MAKE_DIRECTORY "${runtime}")
  file(CHMOD "${runtime}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "XDG_RUNTIME_DIR=${runtime}"
    "${SYSTEMD_ANALYZE}" verify --user "${service}" "${timer}"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0 OR NOT out STREQUAL "")
    message(FATAL_ERROR "systemd-analyze verify: ${out}")
  endif()
else()
  message(STATUS "systemd-analyze not found: the reminder units not verified")
endif()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  foreach(checked "${entry}" "${autostart}")
    execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${checked}" RESULT_VARIABLE result
      OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT result EQUAL 0 OR NOT out STREQUAL "")
      message(FATAL_ERROR "desktop-file-validate ${checked}: ${out}")
    endif()
  endforeach()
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
