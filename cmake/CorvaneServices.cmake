# Services are generated from their schemas, one line per setting, by tools/servicegen: the pair
# Super_S and S of each service becomes services/<s>/Super_S.h, Super_S.cpp and S.h in the build
# folder (<s> the service's name in lower case), so that "services/<s>/S.h" is included as before.
find_package(Python3 3.9 REQUIRED COMPONENTS Interpreter)

set(CORVANE_SERVICEGEN ${CMAKE_CURRENT_LIST_DIR}/../tools/servicegen/servicegen.py)

# corvane_generate_services(<target> <schema>...): generates each schema's headers and source,
# compiles the sources into <target> and puts the headers on its public include path. Editing a
# schema or the generator regenerates what depends on it.
function(corvane_generate_services target)
    set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
    set(outputs)
    foreach(schema IN LISTS ARGN)
        get_filename_component(schema ${schema} ABSOLUTE)
        get_filename_component(name ${schema} NAME_WE)
        string(TOLOWER ${name} folder)
        set(dir ${out_dir}/services/${folder})
        set(files ${dir}/Super_${name}.h ${dir}/Super_${name}.cpp ${dir}/${name}.h)
        add_custom_command(
            OUTPUT ${files}
            COMMAND Python3::Interpreter ${CORVANE_SERVICEGEN} ${schema} ${out_dir}
            DEPENDS ${CORVANE_SERVICEGEN} ${schema}
            COMMENT "Generating service ${name}"
            VERBATIM)
        list(APPEND outputs ${files})
    endforeach()
    set_source_files_properties(${outputs} PROPERTIES SKIP_AUTOGEN ON)
    target_sources(${target} PRIVATE ${outputs})
    target_include_directories(${target} PUBLIC ${out_dir})
endfunction()
