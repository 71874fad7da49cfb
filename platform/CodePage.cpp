#include "platform/CodePage.h"

#include "platform/Exceptions.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <memory>

namespace zr {

namespace {

std::atomic<int> g_ansiCodePage{1250};

QByteArray iconvName(int codePage) {
    switch (codePage) {
    case 65001:
        return "UTF-8";
    case 20127:
        return "ASCII";
    case 1200:
        return "UTF-16LE";
    case 1201:
        return "UTF-16BE";
    default:
        break;
    }
    if (codePage >= 28591 && codePage <= 28605)
        return "ISO-8859-" + QByteArray::number(codePage - 28590);
    if (codePage <= 0)
        return {};
    return "CP" + QByteArray::number(codePage);
}

// An iconv descriptor closed on every path out.
struct Converter {
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Converter() {
        if (ok())
            iconv_close(cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
};

[[noreturn]] void unsupported(int codePage) {
    throw EConvertError(QStringLiteral("Code page %1 is not supported").arg(codePage));
}

} // namespace

int ansiCodePage() {
    return g_ansiCodePage.load();
}

void setAnsiCodePage(int codePage) {
    if (!isCodePageSupported(codePage))
        unsupported(codePage);
    g_ansiCodePage.store(codePage);
}

bool isCodePageSupported(int codePage) {
    const QByteArray name = iconvName(codePage);
    if (name.isEmpty())
        return false;
    Converter c("UTF-16LE", name.constData());
    return c.ok();
}

QString ansiToString(const QByteArray& bytes) {
    return codePageToString(bytes, ansiCodePage());
}

QByteArray stringToAnsi(const QString& text) {
    return stringToCodePage(text, ansiCodePage());
}

QString codePageToString(const QByteArray& bytes, int codePage) {
    const QByteArray name = iconvName(codePage);
    Converter c("UTF-16LE", name.constData());
    if (name.isEmpty() || !c.ok())
        unsupported(codePage);
    if (bytes.isEmpty())
        return {};
    // No code page gives more than one UTF-16 pair per input byte, plus room for U+FFFD.
    QString out(bytes.size() * 2 + 4, Qt::Uninitialized);
    char* inPtr = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char* outStart = reinterpret_cast<char*>(out.data());
    char* outPtr = outStart;
    size_t outLeft = static_cast<size_t>(out.size()) * 2;
    while (inLeft > 0) {
        const size_t r = iconv(c.cd, &inPtr, &inLeft, &outPtr, &outLeft);
        if (r != static_cast<size_t>(-1))
            break;
        if (errno == EILSEQ || errno == EINVAL) {
            // Undefined byte or a cut multi-byte sequence: one replacement character per byte.
            if (outLeft < 2)
                break;
            const char16_t rep = 0xFFFD;
            std::memcpy(outPtr, &rep, 2);
            outPtr += 2;
            outLeft -= 2;
            ++inPtr;
            --inLeft;
            iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
        } else {
            break; // E2BIG cannot happen with the size above
        }
    }
    out.truncate(static_cast<qsizetype>((outPtr - outStart) / 2));
    return out;
}

QByteArray stringToCodePage(const QString& text, int codePage) {
    const QByteArray name = iconvName(codePage);
    Converter c(name.constData(), "UTF-16LE");
    if (name.isEmpty() || !c.ok())
        unsupported(codePage);
    if (text.isEmpty())
        return {};
    QByteArray out;
    out.reserve(text.size() * 2);
    char* inPtr = const_cast<char*>(reinterpret_cast<const char*>(text.constData()));
    size_t inLeft = static_cast<size_t>(text.size()) * 2;
    char buffer[1024];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t r = iconv(c.cd, &inPtr, &inLeft, &outPtr, &outLeft);
        const int err = r == static_cast<size_t>(-1) ? errno : 0;
        out.append(buffer, outPtr - buffer);
        if (err == 0 || err == E2BIG)
            continue;
        // A character the code page lacks (or an unpaired surrogate): "?" for it.
        out.append('?');
        size_t skip = 2;
        if (inLeft >= 4) {
            char16_t unit = 0;
            std::memcpy(&unit, inPtr, 2);
            char16_t next = 0;
            std::memcpy(&next, inPtr + 2, 2);
            if (QChar::isHighSurrogate(unit) && QChar::isLowSurrogate(next))
                skip = 4;
        }
        skip = std::min(skip, inLeft);
        inPtr += skip;
        inLeft -= skip;
        iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
    }
    // Flush any shift state of stateful code pages.
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    iconv(c.cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, outPtr - buffer);
    return out;
}

} // namespace zr
