#include "platform/CodePage.h"

#include "platform/Exceptions.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <memory>
#include <vector>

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

// Opening a converter costs more than converting a short text, and tables convert field by
// field: each thread keeps the few it used, reset to the initial state before each use.
iconv_t converterFor(int codePage, bool toUnicode) {
    struct Entry {
        int codePage;
        bool toUnicode;
        std::unique_ptr<Converter> converter;
    };
    thread_local std::vector<Entry> cache;
    for (const Entry& e : cache) {
        if (e.codePage == codePage && e.toUnicode == toUnicode) {
            iconv(e.converter->cd, nullptr, nullptr, nullptr, nullptr);
            return e.converter->cd;
        }
    }
    const QByteArray name = iconvName(codePage);
    if (name.isEmpty())
        unsupported(codePage);
    auto c = toUnicode ? std::make_unique<Converter>("UTF-16LE", name.constData())
                       : std::make_unique<Converter>(name.constData(), "UTF-16LE");
    if (!c->ok())
        unsupported(codePage);
    if (cache.size() >= 8)
        cache.erase(cache.begin());
    cache.push_back(Entry{codePage, toUnicode, std::move(c)});
    return cache.back().converter->cd;
}

// Romanian s and t with comma below, which no ANSI code page holds, as the cedilla forms
// that code page 1250 and others do hold; 0 for any other unit.
char16_t cedillaForm(char16_t unit) {
    switch (unit) {
    case 0x0218:
        return 0x015E;
    case 0x0219:
        return 0x015F;
    case 0x021A:
        return 0x0162;
    case 0x021B:
        return 0x0163;
    default:
        return 0;
    }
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
    const iconv_t cd = converterFor(codePage, true);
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
        const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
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
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        } else {
            break; // E2BIG cannot happen with the size above
        }
    }
    out.truncate(static_cast<qsizetype>((outPtr - outStart) / 2));
    return out;
}

QByteArray stringToCodePage(const QString& text, int codePage) {
    const iconv_t cd = converterFor(codePage, false);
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
        const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        const int err = r == static_cast<size_t>(-1) ? errno : 0;
        out.append(buffer, outPtr - buffer);
        if (err == 0 || err == E2BIG)
            continue;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // A character the code page lacks (or an unpaired surrogate): its cedilla form for
        // s and t with comma below when the code page holds that, else "?".
        char16_t lacking = 0;
        if (inLeft >= 2)
            std::memcpy(&lacking, inPtr, 2);
        if (char16_t other = cedillaForm(lacking)) {
            char* otherPtr = reinterpret_cast<char*>(&other);
            size_t otherLeft = 2;
            char* subPtr = buffer;
            size_t subLeft = sizeof buffer;
            if (iconv(cd, &otherPtr, &otherLeft, &subPtr, &subLeft) != static_cast<size_t>(-1)) {
                out.append(buffer, subPtr - buffer);
                inPtr += 2;
                inLeft -= 2;
                continue;
            }
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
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
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // Flush any shift state of stateful code pages.
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, outPtr - buffer);
    return out;
}

} // namespace zr
