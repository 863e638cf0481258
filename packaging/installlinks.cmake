# Runs at install time, after the files are in place: the links that make the program
# folder whole, the links of the commands, and the settings folder. Uses the install's
# CMAKE_INSTALL_PREFIX and DESTDIR; vx_program_dir, vx_data_dir and vx_speechcore_ini
# come from packaging/CMakeLists.txt.
set(root "$ENV{DESTDIR}")
set(prefix "${CMAKE_INSTALL_PREFIX}")
set(program_dir "${prefix}/${vx_program_dir}")

# The settings live in /etc for a system installation, else below the prefix.
if(prefix STREQUAL "/usr")
    set(etc "/etc/voxmira")
else()
    set(etc "${prefix}/etc/voxmira")
endif()
file(INSTALL "${vx_speechcore_ini}" DESTINATION "${etc}") # DESTDIR is added by file(INSTALL)

# A link at `link` to `target`: relative inside the prefix, absolute to /etc.
function(vx_link target link)
    if(target MATCHES "^${prefix}/")
        get_filename_component(folder "${link}" DIRECTORY)
        file(RELATIVE_PATH target "${folder}" "${target}")
    endif()
    message(STATUS "Installing: ${root}${link} -> ${target}")
    get_filename_component(folder "${root}${link}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(REMOVE "${root}${link}")
    file(CREATE_LINK "${target}" "${root}${link}" SYMBOLIC)
endfunction()

foreach(command voxmira qrillo vxscore vxscore-slurm teacherconsole)
    vx_link("${program_dir}/${command}" "${prefix}/bin/${command}")
endforeach()
vx_link("${prefix}/${vx_data_dir}/demo.Mp3" "${program_dir}/demo.Mp3")
vx_link("${prefix}/${vx_data_dir}/mp3files" "${program_dir}/mp3files")
foreach(settings speechcore.ini speechservice.ini recordservice.ini)
    vx_link("${etc}/${settings}" "${program_dir}/${settings}")
endforeach()
