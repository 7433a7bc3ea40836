# Sound processing behind the playback engine: the equalizer element, the recorder with its file
# writers, the spectrum buffer and the spectrum display. Only playback/ sees GStreamer.
add_library(tvx_sound STATIC
    ${CMAKE_CURRENT_LIST_DIR}/EqualizerElement.cpp ${CMAKE_CURRENT_LIST_DIR}/EqualizerElement.h
    ${CMAKE_CURRENT_LIST_DIR}/EqualizerPreset.cpp ${CMAKE_CURRENT_LIST_DIR}/EqualizerPreset.h
    ${CMAKE_CURRENT_LIST_DIR}/RecordFileName.cpp ${CMAKE_CURRENT_LIST_DIR}/RecordFileName.h
    ${CMAKE_CURRENT_LIST_DIR}/RecordFileWriter.cpp ${CMAKE_CURRENT_LIST_DIR}/RecordFileWriter.h
    ${CMAKE_CURRENT_LIST_DIR}/WavFileWriter.cpp ${CMAKE_CURRENT_LIST_DIR}/WavFileWriter.h
    ${CMAKE_CURRENT_LIST_DIR}/Mp3FileWriter.cpp ${CMAKE_CURRENT_LIST_DIR}/Mp3FileWriter.h
    ${CMAKE_CURRENT_LIST_DIR}/Recorder.cpp ${CMAKE_CURRENT_LIST_DIR}/Recorder.h
    ${CMAKE_CURRENT_LIST_DIR}/SpectrumBuffer.cpp ${CMAKE_CURRENT_LIST_DIR}/SpectrumBuffer.h
    ${CMAKE_CURRENT_LIST_DIR}/SpectrumSource.h
    ${CMAKE_CURRENT_LIST_DIR}/TEqualaizer.cpp ${CMAKE_CURRENT_LIST_DIR}/TEqualaizer.h
    ${CMAKE_CURRENT_LIST_DIR}/PcmListener.h)
target_link_libraries(tvx_sound
    PUBLIC Qt6::Core Qt6::Gui tvx_appcore
    PRIVATE PkgConfig::GST ${MP3LAME_LIBRARY})
