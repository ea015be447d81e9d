# SPDX-License-Identifier: MIT
# Checks the part of README's naming rule that a pattern can see: cmake -DROOT=<source dir> -P CheckNames.cmake
#
# In base/, config/ and platform/ every member function is lowerCamelCase, declared in a class
# (indented) or defined as Class::name. Constructors, the settings record's Load and Save, whose
# names the program's description gives, and the media-player bus interface's adaptors, whose
# names that interface fixes, are not held to it.
#
# In the layers above, where a step of what the program does is UpperCamelCase, a question or
# an accessor is lowerCamelCase: every const member function declared in a class there is held
# to it, but for the names made to pair with the description's (GetPath beside SetPath,
# PeekNextSong beside PlayNextSong).
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "CheckNames: ROOT=<source dir> is required")
endif()
set(kept_names Load Save)
set(fixed_by_interface "platform/linux/MprisPlayer\\.(h|cpp)$")
set(paired_names GetPath PeekNextSong)
set(errors "")

file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/base/*.h" "${ROOT}/base/*.cpp" "${ROOT}/config/*.h"
  "${ROOT}/config/*.cpp" "${ROOT}/platform/*.h" "${ROOT}/platform/*.cpp")
foreach(rel IN LISTS files)
  if(rel MATCHES "${fixed_by_interface}")
    continue()
  endif()
  file(STRINGS "${ROOT}/${rel}" types REGEX "^[ \t]*(class|struct)[ \t]+[A-Za-z_]")
  set(type_names "")
  foreach(line IN LISTS types)
    string(REGEX REPLACE "^[ \t]*(class|struct)[ \t]+([A-Za-z_][A-Za-z0-9_]*).*$" "\\2" type "${line}")
    list(APPEND type_names "${type}")
  endforeach()
  if(rel MATCHES "\\.h$")
    # Declarations in a class body, one indent deep.
    set(pattern "^    (virtual |static |inline |constexpr |\\[\\[nodiscard\\]\\] )*[A-Za-z_][A-Za-z0-9_:<>,*& ]* [*&]*[A-Z][A-Za-z0-9_]*\\(")
  else()
    # Definitions outside the class, at the start of a line.
    set(pattern "^[A-Za-z_][A-Za-z0-9_:<>,*& ]* [*&]*[A-Za-z_][A-Za-z0-9_]*::[A-Z][A-Za-z0-9_]*\\(")
  endif()
  file(STRINGS "${ROOT}/${rel}" lines REGEX "${pattern}")
  foreach(line IN LISTS lines)
    if(line MATCHES "([A-Za-z_][A-Za-z0-9_]*)::([A-Z][A-Za-z0-9_]*)\\(")
      set(owner "${CMAKE_MATCH_1}")
      set(name "${CMAKE_MATCH_2}")
    elseif(line MATCHES " [*&]*([A-Z][A-Za-z0-9_]*)\\(")
      set(owner "")
      set(name "${CMAKE_MATCH_1}")
    endif()
    if(name STREQUAL owner OR name IN_LIST type_names OR name IN_LIST kept_names
       OR line MATCHES "^    (explicit|return|using|friend) ")
      continue()
    endif()
    string(APPEND errors "  ${rel}: the member function ${name} is not lowerCamelCase (README, Names)\n")
  endforeach()
endforeach()

file(GLOB_RECURSE upper RELATIVE "${ROOT}" "${ROOT}/alarm/*.h" "${ROOT}/app/*.h" "${ROOT}/audio/*.h"
  "${ROOT}/power/*.h" "${ROOT}/res/*.h" "${ROOT}/ui/*.h")
foreach(rel IN LISTS upper)
  file(STRINGS "${ROOT}/${rel}" lines
    REGEX "^    (virtual |static |inline |constexpr |\\[\\[nodiscard\\]\\] )*[A-Za-z_][A-Za-z0-9_:<>,*& ]* [*&]*[A-Z][A-Za-z0-9_]*\\([^;{]*\\) const")
  foreach(line IN LISTS lines)
    string(REGEX MATCH " [*&]*([A-Z][A-Za-z0-9_]*)\\(" found "${line}")
    set(name "${CMAKE_MATCH_1}")
    if(name IN_LIST paired_names OR line MATCHES "^    (return|using|friend) ")
      continue()
    endif()
    string(APPEND errors "  ${rel}: the question ${name} (a const member function) is not lowerCamelCase (README, Names)\n")
  endforeach()
endforeach()
list(LENGTH upper upper_count)

if(errors)
  message(FATAL_ERROR "Names:\n${errors}")
endif()
list(LENGTH files count)
message("Names: ${count} files checked, and ${upper_count} headers above them")
