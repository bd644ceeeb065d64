# cmake -DIN=sjdump-manual.txt -DVERSION=... -DOUT=... -P manual.cmake
# The manual for the Windows zip, a text of its own for Windows users:
# Japanese first, then English, UTF-8 with a byte order mark (so that every
# Notepad takes it as UTF-8) and CR LF line ends.
file(READ "${IN}" text)
string(REPLACE "@PROJECT_VERSION@" "${VERSION}" text "${text}")
# Whatever line ends the checkout gave the source (CR LF on a Windows
# checkout with autocrlf), the manual gets CR LF once.
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 bom)
file(WRITE "${OUT}" "${bom}${text}")
