# The Linux tests: the unit tests one by one, the table and faults against the
# native program, and, when asked for, the table against the .exe under Wine.
gtest_discover_tests(unit_tests)
# The code page 932 table in src/ is the one its script makes.
add_test(NAME cp932_table.generated
  COMMAND sh -c "python3 '${PROJECT_SOURCE_DIR}/tools/make_cp932_table.py' | diff -q - '${PROJECT_SOURCE_DIR}/src/cp932_table.cpp'")

add_test(NAME e2e.native COMMAND e2e_tests -- $<TARGET_FILE:sjdump>)
set_tests_properties(e2e.native PROPERTIES TIMEOUT 300)

# The same table against the Windows .exe under Wine, when asked for. The
# test fails, rather than being skipped, when the .exe or Wine is missing.
option(SJDUMP_WINE_TESTS "Run the end-to-end table against build/windows/sjdump.exe under Wine" OFF)
if(SJDUMP_WINE_TESTS)
  set(SJDUMP_WINDOWS_EXE "${PROJECT_SOURCE_DIR}/build/windows/sjdump.exe"
      CACHE FILEPATH "The Windows program the Wine tests run")
  # A prefix of this build's own, as the Windows build has: wine.start and
  # wine.stop kill the prefix's server, and every program on it.
  set(wine_env
    WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix
    WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml=
    LANG=ja_JP.UTF-8
    LC_ALL=ja_JP.UTF-8)
  add_test(NAME wine.start COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wine.sh start ${SJDUMP_WINDOWS_EXE})
  add_test(NAME wine.stop COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wine.sh stop)
  add_test(NAME e2e.windows
    COMMAND e2e_tests --windows -- /usr/lib/wine/wine64 ${SJDUMP_WINDOWS_EXE})
  # The same rows on a system whose ANSI code page is not 932: under the C
  # locale Wine's is 1252, and the output must not change by a byte.
  add_test(NAME e2e.windows.english
    COMMAND e2e_tests --windows -- /usr/lib/wine/wine64 ${SJDUMP_WINDOWS_EXE})
  set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine)
  set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)
  set_tests_properties(e2e.windows e2e.windows.english PROPERTIES FIXTURES_REQUIRED wine)
  add_test(NAME windows.resources
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/check_exe_resources.sh ${SJDUMP_WINDOWS_EXE}
            ${PROJECT_VERSION})
  add_test(NAME windows.explorer
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/explorer_test.sh ${SJDUMP_WINDOWS_EXE})
  add_test(NAME windows.zip
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/zip_test.sh
            ${PROJECT_SOURCE_DIR}/build/windows/sjdump-${PROJECT_VERSION}-win64.zip
            $<TARGET_FILE:e2e_tests>)
  set_tests_properties(windows.zip PROPERTIES FIXTURES_REQUIRED wine)
  set_tests_properties(windows.explorer PROPERTIES FIXTURES_REQUIRED wine)
  set_tests_properties(wine.start wine.stop e2e.windows windows.zip windows.explorer PROPERTIES
    ENVIRONMENT "${wine_env}" RUN_SERIAL TRUE TIMEOUT 300)
  list(TRANSFORM wine_env REPLACE "ja_JP.UTF-8" "C.UTF-8" OUTPUT_VARIABLE wine_env_english)
  set_tests_properties(e2e.windows.english PROPERTIES
    ENVIRONMENT "${wine_env_english}" RUN_SERIAL TRUE TIMEOUT 300)
endif()
