# The layer rule, checked when the project is configured: no core library reaches QtWidgets through its
# link libraries, and the foundation's core reaches no QtGui either (the records core may use QtGui for
# its pictures). A break of the rule stops the configuration.

function(darvak_collect_links target out)
    set(seen ${${out}})
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
        if(link AND TARGET ${link} AND NOT link IN_LIST seen)
            list(APPEND seen ${link})
            darvak_collect_links(${link} seen)
        endif()
    endforeach()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(darvak_forbid_links target)
    set(reached "")
    darvak_collect_links(${target} reached)
    foreach(forbidden IN LISTS ARGN)
        if(forbidden IN_LIST reached)
            message(FATAL_ERROR "Layer rule broken: ${target} links ${forbidden} (see ARCHITECTURE.md)")
        endif()
    endforeach()
endfunction()

darvak_forbid_links(foundation_core Qt6::Widgets Qt6::Gui Qt6::PrintSupport Qt6::Svg)
foreach(core IN ITEMS records_core setup_core admin_core report)
    if(TARGET ${core})
        darvak_forbid_links(${core} Qt6::Widgets Qt6::PrintSupport Qt6::SvgWidgets)
    endif()
endforeach()

# No window source holds SQL text or a column name of the table script (the same check runs as the test
# layers_window_sources).
include(${PROJECT_SOURCE_DIR}/tests/layers/checkwindowsql.cmake)
darvak_check_window_sql(${PROJECT_SOURCE_DIR})
