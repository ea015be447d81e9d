# SPDX-License-Identifier: MIT
# Runs CheckNames.cmake on small trees and checks that it passes the clean one and names the
# member function in each broken one:
# cmake -DCHECKER=<CheckNames.cmake> -DWORK=<scratch dir> -P CheckNamesSelfTest.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/SelfTestVerdict.cmake)

set(failures "")

# korvalen_names_case(name EXPECT pass|fail [MATCH regex] FILE path TEXT text)
function(korvalen_names_case name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXPECT;MATCH;FILE;TEXT" "")
  set(root "${WORK}/${name}")
  file(REMOVE_RECURSE "${root}")
  # What stays allowed, in every tree: constructors, the record's own names, lowerCamelCase
  # members, and statements that call UpperCamelCase functions.
  file(WRITE "${root}/config/Record.h"
    "#pragma once\nclass Record {\npublic:\n    explicit Record(int value);\n    int Load();\n"
    "    virtual bool canSuspend() const = 0;\n};\n")
  file(WRITE "${root}/config/Record.cpp"
    "Record::Record(int value) {}\nint Record::Load()\n{\n    return ReadIniInt(1);\n}\n")
  file(WRITE "${root}/platform/linux/MprisPlayer.h" "#pragma once\nclass MprisPlayer {\n    void PlayPause();\n};\n")
  file(WRITE "${root}/alarm/Engine.h"
    "#pragma once\nclass Engine {\n    void RingingTick();\n    bool ringing() const;\n    QString PeekNextSong() const;\n};\n")
  if(arg_FILE)
    file(WRITE "${root}/${arg_FILE}" "${arg_TEXT}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${CHECKER}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  korvalen_selftest_verdict("${name}" "${arg_EXPECT}" arg_MATCH rc out)
endfunction()

korvalen_names_case(clean EXPECT pass MATCH "Names: 3 files checked, and 1 headers above them")
korvalen_names_case(declared_in_a_class EXPECT fail FILE "platform/Power.h"
  TEXT "#pragma once\nclass Power {\npublic:\n    virtual int CanSuspend() = 0;\n};\n"
  MATCH "platform/Power.h: the member function CanSuspend is not lowerCamelCase")
korvalen_names_case(defined_outside_the_class EXPECT fail FILE "base/Helper.cpp"
  TEXT "// Helper.\nconst QString& Helper::FileName(int slot)\n{\n}\n"
  MATCH "base/Helper.cpp: the member function FileName is not lowerCamelCase")
korvalen_names_case(question_above_the_lower_layers EXPECT fail FILE "audio/Rotation.h"
  TEXT "#pragma once\nclass Rotation {\n    void PlayNextSong();\n    int SongMask() const { return m_mask; }\n};\n"
  MATCH "audio/Rotation.h: the question SongMask \\(a const member function\\) is not lowerCamelCase")

if(failures)
  message(FATAL_ERROR "The name check misjudged:\n${failures}")
endif()
message("The name check passed the clean tree and named the member function in each broken one")
