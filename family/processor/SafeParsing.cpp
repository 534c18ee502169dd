/*
 * Screens text from outside before JUCE's parsers see it. Raw bytes become a string only when they
 * are valid UTF-8 or carry a UTF-16 mark, and files are size-checked before they are loaded. XML
 * is walked in one iterative pass that keeps the names of open elements in a vector instead of on
 * the call stack. parseXml, parseXmlFile and isSafeXmlFile all go through checkXml and accept only
 * a wellFormed result, while JSON gets a lighter scan that counts bracket depth and checks nothing
 * else.
 */
#include "SafeParsing.h"

#include <limits>
#include <vector>

namespace kolbrith
{
namespace
{
using Pointer = juce::String::CharPointerType;

// Each prefix character is widened through unsigned char before it is compared with the text's
// code point. Running out of text first counts as no match, so a prefix near the end never reads
// beyond it.
bool startsWith (Pointer p, const char* prefix)
{
    for (; *prefix != 0; ++prefix, ++p)
        if (p.isEmpty() || *p != (juce::juce_wchar) (unsigned char) *prefix)
            return false;

    return true;
}

/** Moves past the next occurrence of a terminator; false, at the end, when there is none. */
bool skipPast (Pointer& p, const char* terminator)
{
    const auto length = std::strlen (terminator);

    for (; ! p.isEmpty(); ++p)
    {
        if (startsWith (p, terminator))
        {
            // p now stands on the first character after the terminator, e.g. just past '-->'. When
            // false is returned, p has reached the end of the text.
            p += (int) length;
            return true;
        }
    }

    return false;
}
} // namespace

// Each '<' is classified by its prefix as a comment, CDATA, declaration, end tag or start tag.
// Open start tags push their names on open, and an end tag pops the innermost. Depth is
// open.size(), compared only when a start tag ends in '>', so self-closing elements never count
// towards it. Text between tags is skipped, not interpreted.
SafeParsing::XmlCheck SafeParsing::checkXml (const juce::String& text, int maximum)
{
    const auto isSpace = [] (juce::juce_wchar c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    const auto isNameStart = [] (juce::juce_wchar c)
    { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c > 127; };
    const auto isNameChar = [&isNameStart] (juce::juce_wchar c)
    { return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; };

    auto p = text.getCharPointer();
    std::vector<juce::String> open;
    bool rootSeen = false;

    const auto skipSpace = [&]
    {
        while (isSpace (*p))
            ++p;
    };

    // Fails without moving p when the first character cannot begin a name. Otherwise p ends on the
    // first non-name character, for the caller to check.
    const auto readName = [&] (juce::String& name)
    {
        if (! isNameStart (*p))
            return false;

        const auto start = p;

        while (isNameChar (*p))
            ++p;

        name = juce::String (start, p);
        return true;
    };

    while (! p.isEmpty())
    {
        if (*p != '<')
        {
            // Outside the root element only white space may stand.
            if (open.empty() && ! isSpace (*p))
                return XmlCheck::malformed;

            ++p;
            continue;
        }

        if (startsWith (p, "<!--"))
        {
            p += 4;

            if (! skipPast (p, "-->"))
                return XmlCheck::malformed;

            continue;
        }

        if (startsWith (p, "<![CDATA["))
        {
            p += 9;

            if (open.empty() || ! skipPast (p, "]]>"))
                return XmlCheck::malformed;

            continue;
        }

        // Declarations only before the root element; JUCE's parser can loop forever on
        // some that stand inside it.
        if (startsWith (p, "<?"))
        {
            p += 2;

            if (rootSeen || ! skipPast (p, "?>"))
                return XmlCheck::malformed;

            continue;
        }

        // An end tag must name the innermost open element, so '<a><b></a>' fails. Space may stand
        // before '>' but not between '</' and the name.
        if (startsWith (p, "</"))
        {
            p += 2;
            juce::String name;

            if (! readName (name) || open.empty() || name != open.back())
                return XmlCheck::malformed;

            open.pop_back();
            skipSpace();

            if (*p != '>')
                return XmlCheck::malformed;

            ++p;
            continue;
        }

        // p stands on '<' here, so p + 1 is at most the string's terminating zero. Any '<!' not
        // matched as a comment or CDATA above ends the check.
        if (*(p + 1) == '!' || (open.empty() && rootSeen))
            return XmlCheck::malformed; // a document type, or a second root

        ++p;
        juce::String name;

        if (! readName (name))
            return XmlCheck::malformed;

        rootSeen = true;

        for (;;)
        {
            // spaced records whether white space came before this point, so an attribute must be
            // separated from the name or the previous value: '<a x="1"y="2">' fails.
            const auto spaced = isSpace (*p);
            skipSpace();

            if (*p == '/')
            {
                ++p;

                if (*p != '>')
                    return XmlCheck::malformed;

                ++p;
                break;
            }

            if (*p == '>')
            {
                ++p;
                open.push_back (name);

                // With maximum 64, the 65th nested open tag returns tooDeep at once, before any
                // later malformation is seen.
                if ((int) open.size() > maximum)
                    return XmlCheck::tooDeep;

                break;
            }

            juce::String attribute;

            if (! spaced || ! readName (attribute))
                return XmlCheck::malformed;

            skipSpace();

            if (*p != '=')
                return XmlCheck::malformed;

            ++p;
            skipSpace();
            const auto quote = *p;

            if (quote != '"' && quote != '\'')
                return XmlCheck::malformed;

            // Either quote may end a value, and the other kind may stand inside it. A '<' in a
            // value, or text ending before the closing quote, is malformed.
            for (++p; ! p.isEmpty() && *p != quote; ++p)
                if (*p == '<')
                    return XmlCheck::malformed;

            if (p.isEmpty())
                return XmlCheck::malformed;

            ++p;
        }
    }

    // Empty text, text with only space and comments, and text ending with elements still open all
    // count as malformed.
    return open.empty() && rootSeen ? XmlCheck::wellFormed : XmlCheck::malformed;
}

bool SafeParsing::xmlNestsTooDeeply (const juce::String& text, int maximum)
{
    return checkXml (text, maximum) == XmlCheck::tooDeep;
}

// Inside a string, a backslash makes the next character literal, so an escaped quote does not end
// it. With maximum 2, '[{"a":[' returns true at the third opener, while '["[[["]' never passes
// depth 1.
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

// Text is cleared first, so on a false return the caller holds an empty string, never a partial
// one. Null or empty data give empty text and true.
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
    // The size is checked before loading, so a file larger than maxBytes is never read into
    // memory. A missing file fails here too.
    if (! file.existsAsFile() || file.getSize() > maxBytes)
        return false;

    juce::MemoryBlock data;
    return file.loadFileAsData (data) && SafeParsing::textFromBytes (data.getData(), data.getSize(), text);
}
} // namespace

std::unique_ptr<juce::XmlElement> SafeParsing::parseXml (const juce::String& text)
{
    if (checkXml (text) != XmlCheck::wellFormed)
        return {};

    return juce::parseXML (text);
}

bool SafeParsing::isSafeXmlFile (const juce::File& file, juce::int64 maxBytes)
{
    if (! file.existsAsFile())
        return true; // nothing to parse

    // An empty file is no danger: JUCE reads it as no settings.
    juce::String text;
    // White-space-only text passes without checkXml, which would call it malformed for lacking a
    // root. A file that is too large or not valid text is refused.
    return readText (file, maxBytes, text) && (text.trim().isEmpty() || checkXml (text) == XmlCheck::wellFormed);
}

std::unique_ptr<juce::XmlElement> SafeParsing::parseXmlFile (const juce::File& file, juce::int64 maxBytes)
{
    juce::String text;
    return readText (file, maxBytes, text) ? parseXml (text) : nullptr;
}
} // namespace kolbrith
