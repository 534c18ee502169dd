# Adds to the LV2 bundle's dsp.ttl what JUCE's generator does not write, or writes in a
# form hosts and checkers misread. Run after the generator, which rewrites the file.
# - The plug-in's class (an equaliser) and its licence.
# - The "Sidechain" input group as a side chain of the main input, and its ports as
#   sidechain ports: hosts that route sidechains otherwise count them as main inputs
#   the track does not have, and the key never arrives. The ports stay required
#   (not connectionOptional): JUCE's wrapper reads every audio input it declares.
# - Parameter bounds and defaults as float literals: "0" is an integer in Turtle, and
#   the ranges are declared atom:Float.
# Usage: cmake -DDSP_TTL=<bundle>/dsp.ttl -DPLUGIN_URI=<uri> -DLICENCE_URI=<uri> -P OrvoLv2Metadata.cmake
file(READ "${DSP_TTL}" contents)

if(NOT contents MATCHES "lv2:EQPlugin")
    string(APPEND contents "\n<${PLUGIN_URI}>\n\ta lv2:EQPlugin ;\n\tdoap:license <${LICENCE_URI}> .\n")
endif()

if(NOT contents MATCHES "pg:sideChainOf")
    if(NOT contents MATCHES "plug:(input_group_[0-9]+)\n\ta pg:InputGroup ;\n\tlv2:name \"Sidechain\" ;")
        message(FATAL_ERROR "${DSP_TTL} has no \"Sidechain\" input group")
    endif()
    set(group "${CMAKE_MATCH_1}")

    string(REPLACE "plug:${group}\n\ta pg:InputGroup ;\n"
                   "plug:${group}\n\ta pg:InputGroup ;\n\tpg:sideChainOf plug:input_group_1 ;\n"
                   contents "${contents}")
    string(REPLACE "\t\tpg:group plug:${group} ;\n"
                   "\t\tpg:group plug:${group} ;\n\t\tlv2:portProperty lv2:isSideChain ;\n"
                   contents "${contents}")
endif()

# An integer literal ends where the statement or the object list goes on; "0.707" and
# "1e+06" are left as they are.
foreach(property "lv2:default" "lv2:minimum" "lv2:maximum" "rdf:value")
    string(REGEX REPLACE "(${property} -?[0-9]+)( ;|\t ;| \\.|\n)" "\\1.0\\2" contents "${contents}")
endforeach()

file(WRITE "${DSP_TTL}" "${contents}")
