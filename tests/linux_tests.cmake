# The Linux tests: the unit tests one by one, the table and faults against the
# native program, and, when asked for, the table against the .exe under Wine.
gtest_discover_tests(unit_tests)
# The code page 932 table in src/ is the one its script makes.
add_test(NAME cp932_table.generated
  COMMAND sh -c "python3 '${PROJECT_SOURCE_DIR}/tools/make_cp932_table.py' | diff -q - '${PROJECT_SOURCE_DIR}/src/cp932_table.cpp'")

# So is the mark table, which Unicode's data makes.
add_test(NAME mark_table.generated
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/unicode_table_fresh.sh
    ${PROJECT_SOURCE_DIR}/tools/make_mark_table.py ${PROJECT_SOURCE_DIR}/src/mark_table.hpp)

# So is the view model's own table, which Python's cp932 codec makes.
add_test(NAME cp932_pairs.generated
  COMMAND sh -c "python3 '${CMAKE_CURRENT_SOURCE_DIR}/fixtures/make_cp932_pairs.py' | diff -q - '${CMAKE_CURRENT_SOURCE_DIR}/fixtures/cp932_pairs.inc'")
add_test(NAME invisible_ranges.generated
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/unicode_table_fresh.sh
    ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/make_invisible_ranges.py
    ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/invisible_ranges.inc)
# Made from one release of Unicode's data: another release installed skips
# them (see the script).
set_tests_properties(mark_table.generated invisible_ranges.generated PROPERTIES
  SKIP_RETURN_CODE 77)

# Each end-to-end case is a test of its own, against the native program.
gtest_discover_tests(e2e_tests TEST_PREFIX e2e.native. EXTRA_ARGS -- $<TARGET_FILE:sjdump>
  DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 300)

# The same table against the Windows .exe under Wine, when asked for. The
# test fails, rather than being skipped, when the .exe or Wine is missing.
option(SJDUMP_WINE_TESTS "Run the end-to-end table against build/windows/sjdump.exe under Wine" OFF)
if(SJDUMP_WINE_TESTS)
  set(SJDUMP_WINDOWS_EXE "${PROJECT_SOURCE_DIR}/build/windows/sjdump.exe"
      CACHE FILEPATH "The Windows program the Wine tests run")
  # A prefix of this build's own, as the Windows build has: wine.start and
  # wine.stop kill the prefix's server, and every program on it. The Wine
  # locale is set one way, LANG and LC_ALL in the tests' environment.
  set(wine_env
    WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix
    WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml=
    LANG=ja_JP.UTF-8
    LC_ALL=ja_JP.UTF-8)
  list(TRANSFORM wine_env REPLACE "ja_JP.UTF-8" "C.UTF-8" OUTPUT_VARIABLE wine_env_english)
  # gtest_discover_tests takes no list for a property: the runner is told
  # the environment of its runs on its command line.
  list(TRANSFORM wine_env PREPEND --env= OUTPUT_VARIABLE wine_env_args)
  list(TRANSFORM wine_env_english PREPEND --env= OUTPUT_VARIABLE wine_env_english_args)
  add_test(NAME wine.start COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wine.sh start ${SJDUMP_WINDOWS_EXE})
  add_test(NAME wine.stop COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wine.sh stop)
  set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine)
  set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)
  # Each case against the .exe under Wine, in the Japanese locale and, so
  # that the output is seen not to change by a byte where the ANSI code page
  # is not 932, in the C locale, where Wine's is 1252.
  gtest_discover_tests(e2e_tests TEST_PREFIX e2e.windows.
    EXTRA_ARGS --windows ${wine_env_args} -- /usr/lib/wine/wine64 ${SJDUMP_WINDOWS_EXE}
    DISCOVERY_TIMEOUT 30
    PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 300)
  gtest_discover_tests(e2e_tests TEST_PREFIX e2e.windows.english.
    EXTRA_ARGS --windows ${wine_env_english_args} -- /usr/lib/wine/wine64 ${SJDUMP_WINDOWS_EXE}
    DISCOVERY_TIMEOUT 30
    PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 300)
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
  set_tests_properties(wine.start wine.stop windows.zip windows.explorer PROPERTIES
    ENVIRONMENT "${wine_env}" RUN_SERIAL TRUE TIMEOUT 300)
endif()
