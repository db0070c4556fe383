# SPDX-License-Identifier: MIT
# harunami_public_folder(<target> <folder>): code that links <target> includes its headers as
# "<folder>/X.h" and sees no other folder of the source tree. The include directory is a folder of the build
# tree holding a single link, named <folder>, to the sources; so "common/X.h" resolves for whatever links
# harunami_common, and "app/X.h" only for what links harunami_ui.
function(harunami_public_folder target folder)
    set(root ${PROJECT_BINARY_DIR}/include/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${root})
endfunction()
