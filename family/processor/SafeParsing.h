#pragma once

#include <juce_core/juce_core.h>

namespace kolbrith
{
/**
    Parses XML and JSON that come from outside: preset files, the host's state block,
    the settings file, theme documents. JUCE's parsers recurse once per nesting level,
    so a file a few hundred kilobytes long that only nests would overflow the stack and
    take the host down; such text is refused before it reaches them. Our own documents
    nest two or three levels deep.
*/
struct SafeParsing
{
    static constexpr int maxDepth = 64;

    /** No preset or state of ours is anywhere near this; a larger one is not ours and
        is not read. */
    static constexpr juce::int64 maxDocumentSize = 4 << 20;

    /** Text from bytes that should be UTF-8 (a UTF-8 or UTF-16 byte-order mark is
        honoured). False, and no text, when they are not valid: JUCE's strings assume
        valid UTF-8 and read past the end of anything else. */
    static bool textFromBytes (const void* data, size_t size, juce::String& text);

    enum class XmlCheck
    {
        wellFormed,
        tooDeep,
        malformed
    };

    /** Checks XML text in one pass, without recursion: elements with quoted attributes,
        text, comments, CDATA, and declarations before the root element. JUCE's parser
        is handed nothing else: besides recursing per level, it loops forever on some
        malformed text (a declaration inside an element, after a broken attribute). */
    static XmlCheck checkXml (const juce::String& text, int maximum = maxDepth);

    /** Whether XML text opens elements more than maximum deep. */
    static bool xmlNestsTooDeeply (const juce::String& text, int maximum = maxDepth);

    /** Whether JSON text opens arrays and objects more than maxDepth deep. */
    static bool jsonNestsTooDeeply (const juce::String& text, int maximum = maxDepth);

    /** The document, or null when it is not well-formed XML or nests too deeply. */
    static std::unique_ptr<juce::XmlElement> parseXml (const juce::String& text);

    /** A file's document, or null when it cannot be read, is larger than maxBytes, is not
        text, is not XML or nests too deeply. */
    static std::unique_ptr<juce::XmlElement> parseXmlFile (const juce::File& file, juce::int64 maxBytes);

    /** Whether an XML file could be read and parsed safely (size, encoding and nesting),
        without parsing it: for files JUCE itself parses, such as the settings. */
    static bool isSafeXmlFile (const juce::File& file, juce::int64 maxBytes);
};
} // namespace kolbrith
