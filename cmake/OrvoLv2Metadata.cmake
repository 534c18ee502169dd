# Adds to the LV2 bundle's dsp.ttl what JUCE's generator does not write: the plug-in's
# class (an equaliser) and its licence. Run after the generator, which rewrites the file.
# Usage: cmake -DDSP_TTL=<bundle>/dsp.ttl -DPLUGIN_URI=<uri> -DLICENCE_URI=<uri> -P OrvoLv2Metadata.cmake
file(READ "${DSP_TTL}" contents)

if(NOT contents MATCHES "lv2:EQPlugin")
    file(APPEND "${DSP_TTL}" "\n<${PLUGIN_URI}>\n\ta lv2:EQPlugin ;\n\tdoap:license <${LICENCE_URI}> .\n")
endif()
