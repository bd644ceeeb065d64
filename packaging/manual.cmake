# cmake -DGROFF=... -DEN=... -DJA=... -DOUT=... -P manual.cmake
# The manual for the Windows zip, from the two manual pages: plain text,
# Japanese first (its readers are Japanese Windows users), then English,
# UTF-8 with a byte order mark (so that every Notepad takes it as UTF-8) and
# CR LF line ends.
foreach(page IN ITEMS EN JA)
  execute_process(
    COMMAND "${GROFF}" -k -Tutf8 -man -rcR=1 -P-cbou "${${page}}"
    OUTPUT_VARIABLE text_${page}
    RESULT_VARIABLE status
    ERROR_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "groff failed on ${${page}}")
  endif()
  string(REGEX REPLACE "\n\n\n+" "\n\n" text_${page} "${text_${page}}")
  string(STRIP "${text_${page}}" text_${page})
endforeach()
string(ASCII 239 187 191 bom)
set(text "${text_JA}\n\n\n${text_EN}\n")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}" "${bom}${text}")
