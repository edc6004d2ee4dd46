# Builds the MSI from the deployed folder, at build time (the folder is gathered then):
#
#   cmake -D SETTINGS=<build>/dist/win/msi-settings.cmake [-D VERSION=<x.y.z[.w]>]
#         [-D OUTPUT=<file.msi>] -P BuildMsi.cmake
#
# SETTINGS, written when the build is configured, gives the folder, the icon, wixl, the
# upgrade code, the publisher and the project's version; VERSION and OUTPUT stand in
# for the last two when given (scripts/windows.sh builds a newer version of the same
# files to try an upgrade). Every file of the folder is listed into Files.wxs beside
# OUTPUT (<name>.Files.wxs), so the package holds exactly what the folder holds.
cmake_minimum_required(VERSION 3.25)

include(${SETTINGS})
if(NOT VERSION)
    set(VERSION ${TARVI_MSI_VERSION})
endif()
if(NOT OUTPUT)
    set(OUTPUT ${TARVI_MSI_OUTPUT})
endif()
if(NOT VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+(\\.[0-9]+)?$")
    message(FATAL_ERROR "BuildMsi: version '${VERSION}' is not of the form x.y.z[.w]")
endif()
if(NOT EXISTS "${TARVI_MSI_SOURCE_DIR}/Tarvi_Quenda.exe")
    message(FATAL_ERROR "BuildMsi: no Tarvi_Quenda.exe in ${TARVI_MSI_SOURCE_DIR}")
endif()

# Windows Installer tells versions apart by their first three fields only, so the
# product code is derived from those: two packages it would call the same version are
# one product, and never install beside each other.
string(REGEX MATCH "^[0-9]+\\.[0-9]+\\.[0-9]+" installer_version "${VERSION}")
string(UUID product_code NAMESPACE ${TARVI_MSI_UPGRADE_CODE} NAME "product ${installer_version}"
       TYPE SHA1 UPPER)
# A component keeps its code from one version to the next for as long as its file keeps
# its path, as Windows Installer's component rules ask.
macro(component_guid var path)
    string(UUID ${var} NAMESPACE ${TARVI_MSI_UPGRADE_CODE} NAME "component ${path}" TYPE SHA1
           UPPER)
endmacro()

function(xml_escape var text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    string(REPLACE "\"" "&quot;" text "${text}")
    set(${var} "${text}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${TARVI_MSI_SOURCE_DIR}
     ${TARVI_MSI_SOURCE_DIR}/*)
list(SORT files)
# The program's component, with its shortcut, is written in Tarvi_Quenda.wxs.
list(REMOVE_ITEM files Tarvi_Quenda.exe)

# <Directory> elements are nested as the folders are, opened and closed as the sorted
# paths walk into and out of them. Ids come from the paths: unique and valid whatever
# a file is called.
set(body "")
set(refs "")
set(open_dirs "")
foreach(path IN LISTS files)
    get_filename_component(dir "${path}" DIRECTORY)
    get_filename_component(name "${path}" NAME)
    if(dir STREQUAL "")
        set(wanted "")
    else()
        string(REPLACE "/" ";" wanted "${dir}")
    endif()
    # Close the folders the path is not in, then open the ones it is in.
    set(common 0)
    list(LENGTH open_dirs open_count)
    list(LENGTH wanted wanted_count)
    while(common LESS open_count AND common LESS wanted_count)
        list(GET open_dirs ${common} a)
        list(GET wanted ${common} b)
        if(NOT a STREQUAL b)
            break()
        endif()
        math(EXPR common "${common} + 1")
    endwhile()
    while(open_count GREATER common)
        math(EXPR open_count "${open_count} - 1")
        list(REMOVE_AT open_dirs ${open_count})
        string(APPEND body "</Directory>\n")
    endwhile()
    while(open_count LESS wanted_count)
        list(GET wanted ${open_count} part)
        list(APPEND open_dirs "${part}")
        list(JOIN open_dirs "/" sub)
        string(MD5 id "dir ${sub}")
        xml_escape(part_xml "${part}")
        string(APPEND body "<Directory Id=\"d${id}\" Name=\"${part_xml}\">\n")
        math(EXPR open_count "${open_count} + 1")
    endwhile()
    string(MD5 id "file ${path}")
    component_guid(guid "${path}")
    xml_escape(name_xml "${name}")
    xml_escape(source_xml "${path}")
    string(APPEND body
        "<Component Id=\"c${id}\" Guid=\"${guid}\" Win64=\"yes\">"
        "<File Id=\"f${id}\" Name=\"${name_xml}\" KeyPath=\"yes\" Source=\"${source_xml}\"/>"
        "</Component>\n")
    string(APPEND refs "<ComponentRef Id=\"c${id}\"/>\n")
endforeach()
foreach(_ IN LISTS open_dirs)
    string(APPEND body "</Directory>\n")
endforeach()

get_filename_component(out_dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
get_filename_component(out_name "${OUTPUT}" NAME_WLE)
set(files_wxs "${out_dir}/${out_name}.Files.wxs")
file(WRITE "${files_wxs}"
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<!-- Listed by BuildMsi.cmake from ${TARVI_MSI_SOURCE_DIR} -->\n"
    "<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">\n"
    "<Fragment>\n<DirectoryRef Id=\"INSTALLDIR\">\n${body}</DirectoryRef>\n</Fragment>\n"
    "<Fragment>\n<ComponentGroup Id=\"DeployedFiles\">\n${refs}</ComponentGroup>\n</Fragment>\n"
    "</Wix>\n")

component_guid(program_guid "Tarvi_Quenda.exe")
# wixl takes no absolute paths for the files it packs: they are given from the folder,
# where it runs.
file(RELATIVE_PATH icon_file ${TARVI_MSI_SOURCE_DIR} ${TARVI_MSI_ICON_FILE})
execute_process(
    COMMAND ${TARVI_MSI_WIXL} --arch x64 -o "${OUTPUT}"
            -D "Version=${VERSION}" -D "ProductCode=${product_code}"
            -D "UpgradeCode=${TARVI_MSI_UPGRADE_CODE}" -D "ProgramComponentGuid=${program_guid}"
            -D "Manufacturer=${TARVI_MSI_MANUFACTURER}" -D "Description=${TARVI_MSI_DESCRIPTION}"
            -D "IconFile=${icon_file}" "${TARVI_MSI_WXS}" "${files_wxs}"
    WORKING_DIRECTORY ${TARVI_MSI_SOURCE_DIR}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "BuildMsi: wixl failed (${result})")
endif()
list(LENGTH files count)
math(EXPR count "${count} + 1")
message(STATUS "${OUTPUT}: version ${VERSION}, product code {${product_code}}, ${count} files")
