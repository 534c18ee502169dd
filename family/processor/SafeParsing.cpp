#include "SafeParsing.h"

#include <limits>

namespace kolbrith
{
namespace
{
using Pointer = juce::String::CharPointerType;

bool startsWith (Pointer p, const char* prefix)
{
    for (; *prefix != 0; ++prefix, ++p)
        if (p.isEmpty() || *p != (juce::juce_wchar) (unsigned char) *prefix)
            return false;

    return true;
}

/** Moves past the next occurrence of a terminator, or to the end when there is none. */
Pointer skipPast (Pointer p, const char* terminator)
{
    const auto length = std::strlen (terminator);

    for (; ! p.isEmpty(); ++p)
        if (startsWith (p, terminator))
            return p + (int) length;

    return p;
}
} // namespace

bool SafeParsing::xmlNestsTooDeeply (const juce::String& text, int maximum)
{
    int depth = 0;
    auto p = text.getCharPointer();

    while (! p.isEmpty())
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }

        if (startsWith (p, "<!--"))
        {
            p = skipPast (p + 4, "-->");
            continue;
        }

        if (startsWith (p, "<![CDATA["))
        {
            p = skipPast (p + 9, "]]>");
            continue;
        }

        const auto next = *(p + 1);

        if (next == '?' || next == '!' || next == '/')
        {
            if (next == '/')
                --depth;

            p = skipPast (p + 1, ">");
            continue;
        }

        if (++depth > maximum)
            return true;

        // To the end of the tag, past quoted values that may hold '>' themselves.
        juce::juce_wchar quote = 0, previous = 0;

        for (++p; ! p.isEmpty(); ++p)
        {
            const auto c = *p;

            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
            {
                quote = c;
            }
            else if (c == '>')
            {
                if (previous == '/')
                    --depth;

                ++p;
                break;
            }

            previous = c;
        }
    }

    return false;
}

bool SafeParsing::jsonNestsTooDeeply (const juce::String& text, int maximum)
{
    int depth = 0;
    bool inString = false, escaped = false;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
        {
            inString = true;
        }
        else if (c == '[' || c == '{')
        {
            if (++depth > maximum)
                return true;
        }
        else if (c == ']' || c == '}')
        {
            --depth;
        }
    }

    return false;
}

bool SafeParsing::textFromBytes (const void* data, size_t size, juce::String& text)
{
    text = {};
    const auto* bytes = static_cast<const unsigned char*> (data);

    if (bytes == nullptr || size == 0)
        return true;

    // JUCE converts UTF-16 itself, into valid UTF-8.
    if (size >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff)))
    {
        text = juce::String::createStringFromData (data, (int) size);
        return true;
    }

    if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
    {
        bytes += 3;
        size -= 3;
    }

    if (size > (size_t) std::numeric_limits<int>::max()
        || ! juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (bytes), (int) size))
        return false;

    text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes), (int) size);
    return true;
}

namespace
{
/** A file's text, when it is no larger than maxBytes and is valid text. */
bool readText (const juce::File& file, juce::int64 maxBytes, juce::String& text)
{
    if (! file.existsAsFile() || file.getSize() > maxBytes)
        return false;

    juce::MemoryBlock data;
    return file.loadFileAsData (data) && SafeParsing::textFromBytes (data.getData(), data.getSize(), text);
}
} // namespace

std::unique_ptr<juce::XmlElement> SafeParsing::parseXml (const juce::String& text)
{
    if (xmlNestsTooDeeply (text))
        return {};

    return juce::parseXML (text);
}

bool SafeParsing::isSafeXmlFile (const juce::File& file, juce::int64 maxBytes)
{
    if (! file.existsAsFile())
        return true; // nothing to parse

    juce::String text;
    return readText (file, maxBytes, text) && ! xmlNestsTooDeeply (text);
}

std::unique_ptr<juce::XmlElement> SafeParsing::parseXmlFile (const juce::File& file, juce::int64 maxBytes)
{
    juce::String text;
    return readText (file, maxBytes, text) ? parseXml (text) : nullptr;
}
} // namespace kolbrith
