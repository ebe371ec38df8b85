# Lays out the application directory APP_DIR from the sources in SRC_DIR: copies each
# configuration file and the batch-tool stand-in only when it is missing there (a till's
# own settings survive rebuilds) and makes the folders the program writes into.
file(GLOB_RECURSE files RELATIVE ${SRC_DIR} ${SRC_DIR}/*)
foreach(rel IN LISTS files)
  if(NOT EXISTS ${APP_DIR}/${rel})
    get_filename_component(dir ${APP_DIR}/${rel} DIRECTORY)
    file(COPY ${SRC_DIR}/${rel} DESTINATION ${dir})
  endif()
endforeach()
file(MAKE_DIRECTORY ${APP_DIR}/DebugLog ${APP_DIR}/Data ${APP_DIR}/MM)
