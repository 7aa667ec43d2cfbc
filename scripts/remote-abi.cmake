# The key of one build's remote plugin: the program and the plugin share the types of every
# header of src/ (the plugin runs the program's code on the program's panel), so the key is a
# hash of those headers, the compiler and the Qt version. Writes
#   OUTPUT_DIR/remote_abi.h     #define ORVANE_REMOTE_ABI "..."   (the programs' loader)
#   OUTPUT_DIR/remote_abi.json  {"abi": "..."}                     (the plugin's metadata)
# each only when its text changes, so that an edit that keeps the key rebuilds nothing.
#
#   cmake -DSOURCE_DIR=... -DOUTPUT_DIR=... -DSALT="compiler, Qt" -P scripts/remote-abi.cmake
file(GLOB_RECURSE headers RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.h)
list(SORT headers)
set(all "${SALT}\n")
foreach(header IN LISTS headers)
  file(SHA256 ${SOURCE_DIR}/${header} hash)
  string(APPEND all "${header} ${hash}\n")
endforeach()
string(SHA256 key "${all}")
string(SUBSTRING ${key} 0 32 key)
file(CONFIGURE OUTPUT ${OUTPUT_DIR}/remote_abi.h
     CONTENT "// Made by scripts/remote-abi.cmake.\n#pragma once\n#define ORVANE_REMOTE_ABI \"${key}\"\n")
file(CONFIGURE OUTPUT ${OUTPUT_DIR}/remote_abi.json CONTENT "{\"abi\": \"${key}\"}\n")
