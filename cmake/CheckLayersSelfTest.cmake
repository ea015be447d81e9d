# SPDX-License-Identifier: MIT
# Runs CheckLayers.cmake on small trees of three layers (a platform implementation "impl", low,
# and high, the composition root) and a module, and checks
# that it passes the clean ones and names the fault in each broken one:
# cmake -DCHECKER=<CheckLayers.cmake> -DWORK=<scratch dir> -P CheckLayersSelfTest.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/SelfTestVerdict.cmake)

set(failures "")

# korvalen_case(name EXPECT pass|fail [MATCH regex] [LOW_INCLUDE file] [LOW_LINKS targets...]
#               [MODULE_LINKS targets...] [EXCEPTIONS entries...] [STRAY file]
#               [LOW_CODE text] [OS_CODE text] [MODULE_CODE text])
# LOW_CODE goes into low/Low.cpp, OS_CODE into low/os/System.cpp (a folder of OS_FOLDERS) and
# MODULE_CODE into mod/Module.cpp.
function(korvalen_case name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXPECT;MATCH;LOW_INCLUDE;STRAY;LOW_CODE;OS_CODE;MODULE_CODE"
    "LOW_LINKS;MODULE_LINKS;EXCEPTIONS")
  set(root "${WORK}/${name}")
  file(REMOVE_RECURSE "${root}")
  file(WRITE "${root}/low/Low.h" "#pragma once\n")
  set(low_cpp "#include \"low/Low.h\"\n")
  if(arg_LOW_INCLUDE)
    string(APPEND low_cpp "#include \"${arg_LOW_INCLUDE}\"\n")
  endif()
  string(APPEND low_cpp "#include \"Low.moc\"\n#include <vector>\n${arg_LOW_CODE}")
  file(WRITE "${root}/low/Low.cpp" "${low_cpp}")
  file(WRITE "${root}/low/os/System.cpp" "#include <vector>\n${arg_OS_CODE}")
  file(WRITE "${root}/impl/Impl.h" "#pragma once\n")
  file(WRITE "${root}/high/High.h" "#pragma once\n#include \"low/Low.h\"\n")
  file(WRITE "${root}/mod/Api.h" "#pragma once\n")
  file(WRITE "${root}/mod/Module.cpp" "#include \"mod/Api.h\"\n${arg_MODULE_CODE}")
  if(arg_STRAY)
    file(WRITE "${root}/${arg_STRAY}" "\n")
  endif()
  # A build tree inside the source tree is not looked at.
  file(WRITE "${root}/out/CMakeCache.txt" "")
  file(WRITE "${root}/out/moc_Low.cpp" "#include \"high/High.h\"\n")

  set(exceptions "")
  foreach(exception IN LISTS arg_EXCEPTIONS)
    string(APPEND exceptions " \"${exception}\"")
  endforeach()
  file(WRITE "${root}/layers.manifest"
    "set(ROOT \"${root}\")\n"
    "set(INCLUDE_ROOTS \"${root}\")\n"
    "set(LAYERS impl low high)\n"
    "set(MODULES module)\n"
    "set(PLATFORM_IMPLS impl)\n"
    "set(COMPOSITION_ROOT high)\n"
    "set(OS_FOLDERS low/os)\n"
    "set(OTHER_CONFIGURATIONS)\n"
    "set(EXCEPTIONS${exceptions})\n"
    "set(TARGETS impl low high api module)\n"
    "set(SOURCES_impl \"${root}/impl/Impl.h\")\n"
    "set(LINKS_impl)\n"
    "set(SOURCES_low \"${root}/low/Low.cpp\" \"${root}/low/Low.h\" \"${root}/low/os/System.cpp\")\n"
    "set(LINKS_low ${arg_LOW_LINKS})\n"
    "set(SOURCES_high \"${root}/high/High.h\")\n"
    "set(LINKS_high low impl)\n"
    "set(SOURCES_api \"${root}/mod/Api.h\")\n"
    "set(LINKS_api)\n"
    "set(SOURCES_module \"${root}/mod/Module.cpp\")\n"
    "set(LINKS_module api ${arg_MODULE_LINKS})\n")

  execute_process(COMMAND ${CMAKE_COMMAND} -DMANIFEST=${root}/layers.manifest -P ${CHECKER}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  korvalen_selftest_verdict("${name}" "${arg_EXPECT}" arg_MATCH rc out)
endfunction()

korvalen_case(clean EXPECT pass MATCH "5 targets checked")
korvalen_case(upward_include EXPECT fail LOW_INCLUDE "high/High.h"
  MATCH "low/Low.cpp includes high/High.h: up from low to the higher layer high")
# A project header named in angle brackets is checked as the quoted form is.
korvalen_case(upward_include_in_angle_brackets EXPECT fail LOW_CODE "#include <high/High.h>\n"
  MATCH "low/Low.cpp includes high/High.h: up from low to the higher layer high")
korvalen_case(sideways_include_in_angle_brackets EXPECT fail LOW_CODE "#  include <mod/Api.h>\n"
  MATCH "low/Low.cpp includes mod/Api.h from api, which low does not link")
# Its own headers stay allowed in either form.
korvalen_case(angle_brackets_own_header EXPECT pass LOW_CODE "#include <low/Low.h>\n")
korvalen_case(sideways_include EXPECT fail LOW_INCLUDE "mod/Api.h"
  MATCH "low/Low.cpp includes mod/Api.h from api, which low does not link")
korvalen_case(known_exception EXPECT pass LOW_INCLUDE "high/High.h" EXCEPTIONS "low/Low.cpp>high/High.h"
  MATCH "known exception: low/Low.cpp \\(low\\) includes high/High.h \\(high\\)")
korvalen_case(stale_exception EXPECT fail EXCEPTIONS "low/Low.cpp>high/High.h"
  MATCH "\"low/Low.cpp>high/High.h\" no longer occurs")
korvalen_case(upward_link EXPECT fail LOW_LINKS high MATCH "low links high, which is not below it")
korvalen_case(module_links_layer EXPECT fail MODULE_LINKS low MATCH "module module links the layer low")
korvalen_case(unlisted_file EXPECT fail STRAY "low/Stray.h" MATCH "low/Stray.h is in no target")
korvalen_case(platform_impl_below_the_root EXPECT fail LOW_LINKS impl
  MATCH "low links impl: only high builds the platform's implementations")
# The operating system's headers and the dynamic linker: only in the folders allowed to use them.
foreach(header IN ITEMS "sys/stat.h" "unistd.h" "fcntl.h" "pulse/context.h" "dlfcn.h" "csignal" "iconv.h" "poll.h"
    "malloc.h" "fontconfig/fontconfig.h" "gst/gst.h" "X11/Xlib.h")
  string(MAKE_C_IDENTIFIER "${header}" id)
  korvalen_case(os_header_${id} EXPECT fail LOW_CODE "#  include <${header}> // spaced as some files do\n"
    MATCH "low/Low.cpp \\(low\\) includes <${header}>, a header of the operating system: that code belongs in one of low/os")
endforeach()
korvalen_case(os_header_in_module EXPECT fail MODULE_CODE "#include <sys/mman.h>\n"
  MATCH "mod/Module.cpp \\(module\\) includes <sys/mman.h>")
korvalen_case(dlopen_outside EXPECT fail LOW_CODE "void* h = dlopen (name, 0);\n"
  MATCH "low/Low.cpp \\(low\\) loads a library by hand")
korvalen_case(os_code_in_its_folder EXPECT pass
  OS_CODE "#include <sys/stat.h>\n#include <unistd.h>\n#include <dlfcn.h>\n#include <malloc.h>\n#include <fontconfig/fontconfig.h>\n#include <gst/gst.h>\n#include <X11/Xlib.h>\nvoid* h = dlopen(name, 0);\n")
# Standard headers and names that merely contain the letters stay allowed.
korvalen_case(standard_headers EXPECT pass LOW_CODE "#include <cstdio>\n#include <system_error>\nint sysdlopen(int);\n")

if(failures)
  message(FATAL_ERROR "The layer check misjudged:\n${failures}")
endif()
message("The layer check passed the clean trees and named the fault in each broken one")
