# Music records stored in session files (built into varnu_model).
set(VARNU_MUSIC_RECORD_SOURCES
    ${CMAKE_SOURCE_DIR}/src/music/Music.cpp
    ${CMAKE_SOURCE_DIR}/src/music/MusicChord.cpp
    ${CMAKE_SOURCE_DIR}/src/music/MusicNote.cpp
    ${CMAKE_SOURCE_DIR}/src/music/MusicParams.cpp
    ${CMAKE_SOURCE_DIR}/src/music/MusicPattern.cpp
    ${CMAKE_SOURCE_DIR}/src/music/MusicPerformer.cpp
    ${CMAKE_SOURCE_DIR}/src/music/MusicPhrase.cpp
    ${CMAKE_SOURCE_DIR}/src/music/MusicScale.cpp)
