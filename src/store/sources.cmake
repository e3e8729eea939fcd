list(APPEND GB_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GradeStore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextDatabase.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Otchislen.cpp
)
list(APPEND GB_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Program.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SplashPicture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frmSPLAH.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frmWAIT.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frmGroup.cpp
)
