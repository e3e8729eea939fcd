list(APPEND GB_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GradeStore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GroupFiles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextDatabase.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Otchislen.cpp
)
