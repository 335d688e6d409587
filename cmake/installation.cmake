# The installation folder, laid out by `cmake --install <build> --prefix <folder>`:
#   Setup, Darvak, ZelvanMyAdminForm            the programs (those that are built)
#   MySQLStart.sh, MySQLStop.sh, MySQLRestart.sh start, stop and restart the installation's server
#   source/tables.sql                            the table script
#   source/generate/my.ini, dbconfig.ini         the templates that Setup fills in
#   source/generate/setup.ini                    optional settings of Setup (kept when present)
#   mysql/bin/mysqld, mysql, mysqldump, mysql_install_db   links to the system's MariaDB programs
#   report.fr3, report1.fr3, report2.fr3,        the print templates (colour, technical, injector, the car's
#   report3.fr3                                  file); one the user redesigned is kept, source/reports/ holds
#                                                the shipped ones
# dbconfig.ini, mysql/my.ini, mysql/data/ and mysql/files/ (the one folder the server may read and write
# files in) are written by Setup and never installed, so laying out an existing installation again keeps
# them. An installation laid out by root runs its server as Debian's unprivileged account "mysql" when it
# exists: Setup hands it the data folder and lets it pass through the folders above the installation.

# OPTIONAL: a build of some programs only (the set-up tests build Setup alone) lays out those it has.
foreach(program Setup Darvak ZelvanMyAdminForm)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION . OPTIONAL)
    endif()
endforeach()

set(DARVAK_RESOURCES ${CMAKE_SOURCE_DIR}/resources)
install(PROGRAMS
    ${DARVAK_RESOURCES}/server/MySQLStart.sh
    ${DARVAK_RESOURCES}/server/MySQLStop.sh
    ${DARVAK_RESOURCES}/server/MySQLRestart.sh
    DESTINATION .)
install(FILES ${DARVAK_RESOURCES}/server/server-common.sh DESTINATION .)
install(FILES ${DARVAK_RESOURCES}/source/tables.sql DESTINATION source OPTIONAL)
install(FILES
    ${DARVAK_RESOURCES}/source/generate/my.ini
    ${DARVAK_RESOURCES}/source/generate/dbconfig.ini
    DESTINATION source/generate)

install(CODE "set(DARVAK_SETUP_INI \"${DARVAK_RESOURCES}/source/generate/setup.ini\")")
install(CODE [[
    set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

    # The settings of Setup are the installation's own once they exist.
    if(NOT EXISTS "${root}/source/generate/setup.ini")
        file(INSTALL "${DARVAK_SETUP_INI}" DESTINATION "${root}/source/generate")
    endif()

    # The server's tools under the names the programs use.
    file(MAKE_DIRECTORY "${root}/mysql/bin")
    foreach(entry "mysqld:mariadbd,mysqld" "mysql:mariadb,mysql" "mysqldump:mariadb-dump,mysqldump"
                  "mysql_install_db:mariadb-install-db,mysql_install_db")
        string(REPLACE ":" ";" entry "${entry}")
        list(GET entry 0 link)
        list(GET entry 1 names)
        string(REPLACE "," ";" names "${names}")
        find_program(tool NAMES ${names} PATHS /usr/sbin /usr/bin /usr/local/sbin /usr/local/bin NO_CACHE)
        if(tool)
            file(REMOVE "${root}/mysql/bin/${link}")
            file(CREATE_LINK "${tool}" "${root}/mysql/bin/${link}" SYMBOLIC)
            message(STATUS "Link: ${root}/mysql/bin/${link} -> ${tool}")
        else()
            message(WARNING "None of ${names} found: ${root}/mysql/bin/${link} not made")
        endif()
        unset(tool)
    endforeach()
]])

# The print templates. source/reports/ keeps the templates as last installed: a template beside the
# programs that still equals its copy there was not redesigned and takes the new one; any other (changed
# by the user, or of unknown origin) is kept as it is.
install(CODE "set(DARVAK_REPORTS \"${DARVAK_RESOURCES}/reports\")")
install(CODE [[
    set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    foreach(name report.fr3 report1.fr3 report2.fr3 report3.fr3)
        set(placed "${root}/${name}")
        set(shipped "${root}/source/reports/${name}")
        set(replace TRUE)
        if(EXISTS "${placed}")
            set(replace FALSE)
            if(EXISTS "${shipped}")
                file(SHA256 "${placed}" placed_hash)
                file(SHA256 "${shipped}" shipped_hash)
                if(placed_hash STREQUAL shipped_hash)
                    set(replace TRUE)
                endif()
            endif()
        endif()
        if(replace)
            file(COPY_FILE "${DARVAK_REPORTS}/${name}" "${placed}")
            message(STATUS "Installing: ${placed}")
        else()
            message(STATUS "Kept (changed by the user): ${placed}")
        endif()
        file(MAKE_DIRECTORY "${root}/source/reports")
        file(COPY_FILE "${DARVAK_REPORTS}/${name}" "${shipped}")
    endforeach()
]])
