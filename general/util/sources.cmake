# Utilities of libGeneral: units, unicode files, polynomial solver, text tools and file stream.
list(APPEND GENERAL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/UnitTranslation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileStream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UnicodeFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextTools.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PolynomialSolver.cpp
)
