/*
 * Expands a printf format one conversion at a time, so that long text arguments can be cut before
 * they are printed. formatLogLine walks the format, copies plain text, rebuilds each conversion as
 * a small format of its own and takes the matching value from the va_list. The pair goes to
 * appendFormatted, for narrow text by way of appendQuoted, and the result joins one output string.
 * Arguments are read once and in order, so the type taken for a conversion must be the one the
 * caller passed.
 */
#include "LogLine.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// One conversion with its value, printed as snprintf prints it.
template <class T>
void appendFormatted(std::string& out, const std::string& spec, T value) {
    char small[64];
    // snprintf returns the full length even when the text did not fit, so the first try also
    // measures: 63 characters fit with their terminator, while 64 take the second call with a
    // 65-byte buffer.
    int n = std::snprintf(small, sizeof small, spec.c_str(), value);
    if (n < 0) return;
    if (static_cast<std::size_t>(n) < sizeof small) {
        out.append(small, static_cast<std::size_t>(n));
        return;
    }
    std::vector<char> buffer(static_cast<std::size_t>(n) + 1);
    std::snprintf(buffer.data(), buffer.size(), spec.c_str(), value);
    out.append(buffer.data(), static_cast<std::size_t>(n));
}

// A quoted text: as it is up to the limit, else cut where no character is split.
void appendQuoted(std::string& out, const std::string& spec, const char* text) {
    if (!text) {
        appendFormatted(out, spec, text);
        return;
    }
    const std::size_t length = std::strlen(text);
    if (length <= kLogQuoteLimit) {
        appendFormatted(out, spec, text);
        return;
    }
    // text[cut] is the first byte left out. Bytes of the form 10xxxxxx continue a UTF-8 character,
    // so the cut moves back to where that character starts: with a three-byte character at bytes
    // 255 to 257 it goes from 256 to 255.
    std::size_t cut = kLogQuoteLimit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    std::string shortened(text, cut);
    shortened += "...(" + std::to_string(length) + " bytes)";
    appendFormatted(out, spec, shortened.c_str());
}

bool isFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0' || c == '\''; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::string formatLogLine(const char* format, va_list args) {
    std::string out;
    for (const char* p = format; *p;) {
        if (*p != '%') {
            const char* next = std::strchr(p, '%');
            const std::size_t n = next ? static_cast<std::size_t>(next - p) : std::strlen(p);
            out.append(p, n);
            p += n;
            continue;
        }
        if (p[1] == '%') {
            out += '%';
            p += 2;
            continue;
        }
        // %[flags][width][.precision][length]conversion; a '*' takes its number from the arguments.
        std::string spec = "%";
        ++p;
        while (isFlag(*p))
            spec += *p++;
        // A width or a precision: digits, or a '*' for the next argument.
        auto number = [&] {
            // The number goes into the spec as digits, so snprintf later needs just the one value:
            // "%*d" with 8 becomes "%8d". It has to be taken here, because it comes before the
            // value in the arguments.
            if (*p == '*') {
                spec += std::to_string(va_arg(args, int));
                ++p;
            }
            while (isDigit(*p))
                spec += *p++;
        };
        number();
        if (*p == '.') {
            spec += *p++;
            number();
        }
        std::string length;
        while (*p == 'h' || *p == 'l' || *p == 'L' || *p == 'z' || *p == 'j' || *p == 't' || *p == 'q')
            length += *p++;
        const char conversion = *p;
        // The format ended inside a conversion: what was gathered of it is dropped, so "100%"
        // gives "100".
        if (!conversion) break;
        ++p;
        spec += length;
        spec += conversion;
        switch (conversion) {
        case 'd':
        case 'i':
            if (length == "l") {
                appendFormatted(out, spec, va_arg(args, long));
            } else if (length == "ll" || length == "q") {
                appendFormatted(out, spec, va_arg(args, long long));
            } else if (length == "z" || length == "t") {
                appendFormatted(out, spec, va_arg(args, std::ptrdiff_t));
            } else if (length == "j") {
                appendFormatted(out, spec, va_arg(args, std::intmax_t));
            } else {
                appendFormatted(out, spec, va_arg(args, int)); // char and short arrive as int
            }
            break;
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            if (length == "l") {
                appendFormatted(out, spec, va_arg(args, unsigned long));
            } else if (length == "ll" || length == "q") {
                appendFormatted(out, spec, va_arg(args, unsigned long long));
            } else if (length == "z" || length == "t") {
                appendFormatted(out, spec, va_arg(args, std::size_t));
            } else if (length == "j") {
                appendFormatted(out, spec, va_arg(args, std::uintmax_t));
            } else {
                // An h or hh stays in the spec, so snprintf narrows the value itself: 0x1FF under
                // "%hhx" prints "ff".
                appendFormatted(out, spec, va_arg(args, unsigned));
            }
            break;
        case 'c':
            appendFormatted(out, spec, va_arg(args, int));
            break;
        case 's':
            if (length.empty()) {
                appendQuoted(out, spec, va_arg(args, const char*));
            } else {
                appendFormatted(out, spec, va_arg(args, const wchar_t*));
            }
            break;
        case 'p':
            appendFormatted(out, spec, va_arg(args, void*));
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            // A float is passed as a double, so only L changes the type to take.
            if (length == "L") {
                appendFormatted(out, spec, va_arg(args, long double));
            } else {
                appendFormatted(out, spec, va_arg(args, double));
            }
            break;
        default: // not a conversion of printf (and %n writes): shown as written, nothing taken
            out += spec;
            break;
        }
    }
    return out;
}

} // namespace engine
