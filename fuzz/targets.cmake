# The fuzz targets: "name|body function|shell sources beyond quendra_engine, comma-separated".
# Shared by fuzz/CMakeLists.txt (one libFuzzer binary each) and tests/CMakeLists.txt (the replay test).
set(QUENDRA_FUZZ_TARGETS
  "code_factory|FuzzCodeFactory|net/code_factory.cpp"
  "byte_buffer|FuzzByteBuffer|net/byte_buffer.cpp"
  "zip_reader|FuzzZipReader|"
  "unzip|FuzzUnzip|update/up_zip_struct.cpp,update/zip_input_source.cpp,update/zip_unpacker.cpp,update/safe_path.cpp"
  "asset_bundle|FuzzAssetBundle|"
  "host_profile|FuzzHostProfile|"
  "object_template|FuzzObjectTemplate|"
  "bundle_table|FuzzBundleTable|resources/asset_bundle_table.cpp"
  "deploy_settings|FuzzDeploySettings|framework/deploy_settings.cpp"
  "update_lists|FuzzUpdateLists|update/update_support.cpp,update/safe_path.cpp"
  "startup_replies|FuzzStartupReplies|update/loading_startup_replies.cpp")

# FuzzedDataProvider is a header of clang's; g++ builds of the replay test find a copy here.
file(GLOB QUENDRA_FDP_HEADER /usr/lib/llvm-*/lib/clang/*/include/fuzzer/FuzzedDataProvider.h)
if(NOT QUENDRA_FDP_HEADER)
  message(FATAL_ERROR "fuzzer/FuzzedDataProvider.h not found (clang is needed)")
endif()
list(GET QUENDRA_FDP_HEADER 0 QUENDRA_FDP_HEADER)
configure_file(${QUENDRA_FDP_HEADER} ${CMAKE_BINARY_DIR}/fuzz_include/fuzzer/FuzzedDataProvider.h COPYONLY)
set(QUENDRA_FUZZ_INCLUDE ${CMAKE_BINARY_DIR}/fuzz_include)
