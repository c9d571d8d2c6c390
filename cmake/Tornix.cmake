# Embedded Firebird engine folder: the project's firebird.conf beside links to
# the Debian engine files. FIREBIRD points programs and tests at it.
set(TORNIX_FB_ROOT /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/firebird/3.0)
if(NOT EXISTS ${TORNIX_FB_ROOT}/plugins)
  message(FATAL_ERROR "No Firebird 3 engine at ${TORNIX_FB_ROOT} (scripts/setup installs it)")
endif()
function(tornix_embedded_engine dir)
  file(MAKE_DIRECTORY ${dir} ${dir}/intl)
  configure_file(${PROJECT_SOURCE_DIR}/firebird/firebird.conf ${dir}/firebird.conf COPYONLY)
  foreach(entry plugins lib UDF firebird.msg plugins.conf)
    file(CREATE_LINK ${TORNIX_FB_ROOT}/${entry} ${dir}/${entry} SYMBOLIC)
  endforeach()
  # The engine loads character sets only from a real module file in a real folder.
  file(CREATE_LINK ${TORNIX_FB_ROOT}/intl/fbintl.conf ${dir}/intl/fbintl.conf SYMBOLIC)
  file(REMOVE ${dir}/intl/libfbintl.so)
  file(COPY ${TORNIX_FB_ROOT}/intl/libfbintl.so DESTINATION ${dir}/intl)
  set(TORNIX_FIREBIRD_DIR ${dir} CACHE INTERNAL "")
endfunction()

# An engine folder for one test: links to the build's engine folder's entries,
# the character-set module hard-linked (a real file), a security database of its own.
function(tornix_test_engine dir)
  file(MAKE_DIRECTORY ${dir} ${dir}/intl)
  configure_file(${PROJECT_SOURCE_DIR}/firebird/firebird.conf ${dir}/firebird.conf COPYONLY)
  foreach(entry plugins lib UDF firebird.msg plugins.conf)
    file(CREATE_LINK ${TORNIX_FB_ROOT}/${entry} ${dir}/${entry} SYMBOLIC)
  endforeach()
  file(CREATE_LINK ${TORNIX_FB_ROOT}/intl/fbintl.conf ${dir}/intl/fbintl.conf SYMBOLIC)
  if(NOT EXISTS ${dir}/intl/libfbintl.so)
    file(CREATE_LINK ${TORNIX_FIREBIRD_DIR}/intl/libfbintl.so ${dir}/intl/libfbintl.so COPY_ON_ERROR)
  endif()
endfunction()

# tornix_add_test(name SOURCES a.cpp ... LIBS lib ...)
# A Qt Test executable run headless against the project's embedded engine.
function(tornix_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/testsupport/MotorDePrueba.cpp)
  target_link_libraries(${name} PRIVATE Qt6::Test tornix_testsupport ${T_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  # Each test gets an engine folder of its own, so the logins a test makes in
  # the embedded engine's security database are its own.
  tornix_test_engine(${CMAKE_BINARY_DIR}/motores/${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;FIREBIRD=${CMAKE_BINARY_DIR}/motores/${name};TORNIX_BUILD_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# Precompiled headers: the Qt and standard headers most units of a library include.
# CMAKE_DISABLE_PRECOMPILE_HEADERS=ON turns them off.
set(TORNIX_PCH_BASE <QString> <QStringList> <QVariant> <QDate> <QDateTime> <QHash> <QVector> <QFile> <QDir>
  <QByteArray> <functional> <memory> <optional> <vector>)
set(TORNIX_PCH_CORE ${TORNIX_PCH_BASE} <QSettings> <QSqlDatabase> <QSqlQuery> <QSqlError> <QSqlRecord>)
set(TORNIX_PCH_WIDGETS ${TORNIX_PCH_CORE} <QWidget> <QDialog> <QLabel> <QLineEdit> <QPushButton> <QToolButton>
  <QCheckBox> <QComboBox> <QSpinBox> <QDateEdit> <QTableView> <QHeaderView> <QTabWidget> <QVBoxLayout>
  <QHBoxLayout> <QGridLayout> <QFormLayout> <QMessageBox> <QApplication> <QMenu>)
# tornix_pch(target BASE|CORE|WIDGETS): Qt Core only, with Qt Sql, with Qt Widgets.
function(tornix_pch target kind)
  target_precompile_headers(${target} PRIVATE ${TORNIX_PCH_${kind}})
endfunction()
