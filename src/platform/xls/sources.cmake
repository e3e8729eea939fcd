list(APPEND GB_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Application.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BiffStream.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CodePage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Launcher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NumberFormat.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Ole2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Workbook.cpp
)
list(APPEND GB_UI_SOURCES
)
