# Records are generated from their schemas, one line per property, by tools/recordgen: the trio
# Super_X, X and XEntityMetadata of each record becomes valueObjects/X.h and valueObjects/X.cpp in
# the build folder, so that "valueObjects/X.h" is included as before.
find_package(Python3 3.9 REQUIRED COMPONENTS Interpreter)

set(CORVANE_RECORDGEN ${CMAKE_CURRENT_LIST_DIR}/../tools/recordgen/recordgen.py)

# corvane_generate_records(<target> <schema>...): generates each schema's header and source,
# compiles the sources into <target> and puts the headers on its public include path. Editing a
# schema or the generator regenerates what depends on it.
function(corvane_generate_records target)
    set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
    set(outputs)
    foreach(schema IN LISTS ARGN)
        get_filename_component(schema ${schema} ABSOLUTE)
        get_filename_component(name ${schema} NAME_WE)
        set(header ${out_dir}/valueObjects/${name}.h)
        set(source ${out_dir}/valueObjects/${name}.cpp)
        add_custom_command(
            OUTPUT ${header} ${source}
            COMMAND Python3::Interpreter ${CORVANE_RECORDGEN} ${schema} ${header} ${source}
            DEPENDS ${CORVANE_RECORDGEN} ${schema}
            COMMENT "Generating record ${name}"
            VERBATIM)
        list(APPEND outputs ${header} ${source})
    endforeach()
    # Nothing generated here needs moc.
    set_source_files_properties(${outputs} PROPERTIES SKIP_AUTOGEN ON)
    target_sources(${target} PRIVATE ${outputs})
    target_include_directories(${target} PUBLIC ${out_dir})
endfunction()
