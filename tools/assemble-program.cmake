# Assembles a program folder: the setup file "brz9x.ini" from site/program/brz9x.ini.in, the
# template set of pages/templates/, the working folders of an installed run, talk/ for the message
# tables, the CGI front as brz9_cgi, and db/ with the demonstration database (each edition with
# the template set's edition patterns).
#
#   cmake -DSOURCE_DIR=<repository> -DPROGRAM=<folder> [-DHOME_URL=<host[:port]>]
#         [-DDEMO_BUILDER=<brz_build_demo> [-DDEMO_COMPANIES=N]] [-DCGI=<brz9_cgi>]
#         [-DWINDOW=<brazenhall>] [-DDATABASE=ON|OFF|ONLY] -P assemble-program.cmake
#
# PROGRAM must be an absolute path. HOME_URL is the host of the home address (default: the pseudo
# host of the desktop). Without DEMO_BUILDER db/ is left empty; DEMO_COMPANIES makes a smaller (or
# larger) demonstration database than the whole sources. A run writes the setup file, the
# templates and the CGI front afresh and rebuilds db/; with DATABASE=OFF it leaves db/ alone,
# with DATABASE=ONLY it only rebuilds db/ (so the two can run side by side). Sessions, logs and users stay.
# WINDOW is the desktop program: it goes in as brazenhall, with its desktop entry brazenhall.desktop
# (Exec naming the program in this folder) and its icon in icons/hicolor/<size>/apps/.
foreach(var SOURCE_DIR PROGRAM)
  if(NOT ${var})
    message(FATAL_ERROR "assemble-program: ${var} is not set")
  endif()
endforeach()
if(NOT IS_ABSOLUTE "${PROGRAM}")
  message(FATAL_ERROR "assemble-program: PROGRAM must be an absolute path: ${PROGRAM}")
endif()
if(NOT HOME_URL)
  set(HOME_URL brazenhall.invalid)
endif()
if(NOT DEFINED DATABASE)
  set(DATABASE ON)
endif()
set(templates_dir "${SOURCE_DIR}/pages/templates")

# db/: the demonstration database, each edition with the template set's edition patterns.
function(make_database)
  file(MAKE_DIRECTORY "${PROGRAM}")
  file(REMOVE_RECURSE "${PROGRAM}/db")
  if(NOT DEMO_BUILDER)
    file(MAKE_DIRECTORY "${PROGRAM}/db")
    return()
  endif()
  set(demo_options)
  if(DEMO_COMPANIES)
    set(demo_options --companies ${DEMO_COMPANIES})
  endif()
  execute_process(COMMAND "${DEMO_BUILDER}" ${demo_options} "${SOURCE_DIR}/demo" "${PROGRAM}/db" RESULT_VARIABLE built)
  if(NOT built EQUAL 0)
    message(FATAL_ERROR "assemble-program: the demonstration database was not built (${built})")
  endif()
  file(GLOB editions LIST_DIRECTORIES true "${PROGRAM}/db/e*")
  foreach(edition ${editions})
    if(IS_DIRECTORY "${edition}" AND IS_DIRECTORY "${templates_dir}/edition")
      file(COPY "${templates_dir}/edition/" DESTINATION "${edition}")
    endif()
  endforeach()
endfunction()

if(DATABASE STREQUAL "ONLY")
  make_database()
  return()
endif()

file(MAKE_DIRECTORY "${PROGRAM}")
configure_file("${SOURCE_DIR}/site/program/brz9x.ini.in" "${PROGRAM}/brz9x.ini" @ONLY NEWLINE_STYLE CRLF)

# The template set as it lies in pages/templates/, without the authors' documents and scripts;
# its edition/ part goes into each edition folder of db/ (below).
file(GLOB_RECURSE templates RELATIVE "${templates_dir}" "${templates_dir}/*")
foreach(name ${templates})
  if(NOT name MATCHES "(\\.md|\\.py)$" AND NOT name MATCHES "^edition/")
    get_filename_component(folder "${PROGRAM}/${name}" DIRECTORY)
    file(COPY "${templates_dir}/${name}" DESTINATION "${folder}")
  endif()
endforeach()

foreach(folder temp users users/admin users/reg users/temp users/archive day_temp day_log log fatal talk)
  file(MAKE_DIRECTORY "${PROGRAM}/${folder}")
endforeach()

if(CGI)
  file(COPY_FILE "${CGI}" "${PROGRAM}/brz9_cgi")
endif()

if(WINDOW)
  file(COPY_FILE "${WINDOW}" "${PROGRAM}/brazenhall")
  # The Exec line quotes the program's path by the desktop-entry rules; "%" and "\" are escaped
  # for the file's string values as well.
  set(window_exec "${PROGRAM}/brazenhall")
  string(REPLACE "\\" "\\\\" window_exec "${window_exec}")
  foreach(c "\"" "`" "$")
    string(REPLACE "${c}" "\\${c}" window_exec "${window_exec}")
  endforeach()
  string(REPLACE "\\" "\\\\" window_exec "${window_exec}")
  string(REPLACE "%" "%%" window_exec "${window_exec}")
  set(WINDOW_EXEC "\"${window_exec}\"")
  string(REPLACE "\\" "\\\\" WINDOW_PATH "${PROGRAM}")
  configure_file("${SOURCE_DIR}/shell/program/brazenhall.desktop.in" "${PROGRAM}/brazenhall.desktop" @ONLY)
  foreach(size 48 256)
    file(MAKE_DIRECTORY "${PROGRAM}/icons/hicolor/${size}x${size}/apps")
    file(COPY_FILE "${SOURCE_DIR}/shell/icons/brazenhall-${size}.png"
                   "${PROGRAM}/icons/hicolor/${size}x${size}/apps/brazenhall.png")
  endforeach()
endif()

if(DATABASE)
  make_database()
endif()
