# The closing screen's three settings. They have no defaults: whoever builds
# the program supplies them, and they reach the code byte for byte.

set(_board_missing "")
foreach(_name BoardDialNumber BoardSystemPassword BoardNewUserPassword)
  if(NOT DEFINED ${_name})
    list(APPEND _board_missing ${_name})
  endif()
endforeach()
if(_board_missing)
  list(JOIN _board_missing ", " _board_missing_text)
  message(FATAL_ERROR
    "Missing build-time settings: ${_board_missing_text}.\n"
    "Configure with -DBoardDialNumber=... -DBoardSystemPassword=... -DBoardNewUserPassword=... "
    "(make run supplies demo values).")
endif()

set(BoardDialNumber "${BoardDialNumber}" CACHE STRING "Dial-up number of the headquarters board")
set(BoardSystemPassword "${BoardSystemPassword}" CACHE STRING "The board's system password")
set(BoardNewUserPassword "${BoardNewUserPassword}" CACHE STRING "The board's new-user password")

function(_board_check name pattern form)
  if(NOT "${${name}}" MATCHES "${pattern}")
    message(WARNING "${name} is not of the usual form (${form}); it is used as given.")
  endif()
endfunction()
_board_check(BoardDialNumber "^\\[[0-9][0-9][0-9]\\][0-9][0-9][0-9]-[0-9][0-9][0-9][0-9]$"
             "[555]555-0100: area code in brackets, three digits, a hyphen, four digits")
_board_check(BoardSystemPassword "^[A-Z][A-Z][A-Z][A-Z][A-Z][A-Z][A-Z]$" "7 upper-case letters")
_board_check(BoardNewUserPassword "^[A-Z][A-Z][A-Z][A-Z][A-Z][A-Z][A-Z][A-Z][A-Z]$" "9 upper-case letters")

# Every byte becomes a \x escape, so quotes, backslashes and spaces survive.
function(_board_literal name out)
  string(HEX "${${name}}" _hex)
  string(REGEX REPLACE "(..)" "\\\\x\\1" _escaped "${_hex}")
  set(${out} "\"${_escaped}\"" PARENT_SCOPE)
endfunction()
_board_literal(BoardDialNumber BOARD_DIAL_NUMBER_LITERAL)
_board_literal(BoardSystemPassword BOARD_SYSTEM_PASSWORD_LITERAL)
_board_literal(BoardNewUserPassword BOARD_NEW_USER_PASSWORD_LITERAL)

set(BOARD_SETTINGS_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_CURRENT_LIST_DIR}/BoardSettings.h.in" "${BOARD_SETTINGS_DIR}/app/BoardSettings.h" @ONLY)
