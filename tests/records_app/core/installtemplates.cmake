# The print templates of an installation laid out again: a template the user redesigned is kept, one that
# is still the template shipped before takes the new one, and a missing one is put back.
# Run by ctest: cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -P installtemplates.cmake
function(lay_out)
    execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}
                    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "cmake --install failed: ${errors}")
    endif()
endfunction()

function(expect_same file expected)
    file(SHA256 "${file}" actual_hash)
    file(SHA256 "${expected}" expected_hash)
    if(NOT actual_hash STREQUAL expected_hash)
        message(FATAL_ERROR "${file} is not ${expected}")
    endif()
endfunction()

set(shipped ${SOURCE_DIR}/resources/reports)
file(REMOVE_RECURSE ${WORK_DIR})
lay_out()
foreach(name report.fr3 report1.fr3 report2.fr3 report3.fr3)
    expect_same(${WORK_DIR}/${name} ${shipped}/${name})
endforeach()

# The user redesigns the technical sheet; the injector sheet is an older shipped one, never touched; the
# colour sheet was deleted.
file(APPEND ${WORK_DIR}/report1.fr3 "redesigned")
file(READ ${WORK_DIR}/report1.fr3 redesigned)
file(APPEND ${WORK_DIR}/report2.fr3 "older")
file(APPEND ${WORK_DIR}/source/reports/report2.fr3 "older")
file(REMOVE ${WORK_DIR}/report.fr3)
lay_out()

file(READ ${WORK_DIR}/report1.fr3 kept)
if(NOT kept STREQUAL redesigned)
    message(FATAL_ERROR "the redesigned report1.fr3 was replaced")
endif()
expect_same(${WORK_DIR}/report2.fr3 ${shipped}/report2.fr3)
expect_same(${WORK_DIR}/report.fr3 ${shipped}/report.fr3)
foreach(name report.fr3 report1.fr3 report2.fr3 report3.fr3)
    expect_same(${WORK_DIR}/source/reports/${name} ${shipped}/${name})
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
