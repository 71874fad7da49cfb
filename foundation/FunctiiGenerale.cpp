/*
 * Helpers shared by the rest of the program: waits, file and folder work, number and text
 * conversion, accent-free search, SQL and XML values, and facts about the running process.
 * Deleting a folder runs from VerificaFolderDeSters through emptyFolder down to StergeFisier, so
 * the root check comes before anything is removed. The conversions to 64-bit integers end in
 * wholeToInt64, which turns values that do not fit into 0. Two atomics hold the state kept here:
 * the search switch and the wait function, through which the retry loops pause, so replacing that
 * function changes their delays too.
 */
#include "foundation/FunctiiGenerale.h"

#include "platform/AsciiText.h"
#include "platform/CodePage.h"
#include "platform/DateTimeConv.h"
#include "platform/Exceptions.h"
#include "platform/IniFile.h"
#include "platform/NumberText.h"
#include "platform/RegionalSettings.h"
#include "platform/Zip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPaintDevice>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringDecoder>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zr {

// Read afresh at each search. When false, PozitieTextFaraDiacritice still ignores case but no
// longer accents.
std::atomic<bool> CautareFaraDiacriticePermisa{true};

namespace {

constexpr double kTwo63 = 9223372036854775808.0;

void realSleep(int milliseconds) {
    // A negative wait is raised to 0 first, because the conversion to unsigned would turn it into
    // an enormous one.
    QThread::msleep(static_cast<unsigned long>(std::max(0, milliseconds)));
}

std::atomic<FunctieAsteptare> g_asteptare{&realSleep};

qsizetype lastSeparator(const QString& cale) {
    // The result is -1 when there is no separator. NumeFisierDinCale relies on this: adding 1
    // gives 0, and the whole text is the name.
    return std::max({cale.lastIndexOf(u'/'), cale.lastIndexOf(u'\\'), cale.lastIndexOf(u':')});
}

bool existsNoFollow(const QByteArray& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

double roundHalfEven(double v) {
    const double f = std::floor(v);
    const double diff = v - f;
    if (diff > 0.5)
        return f + 1.0;
    if (diff < 0.5)
        return f;
    // Exactly halfway, the even neighbour wins: 2.5 gives 2 and 3.5 gives 4. For -2.5 the floor is
    // -3, which is odd, so the result is -2.
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

// A double that is already whole, or 0 when it is no number or outside the 64-bit range.
qint64 wholeToInt64(double whole) {
    // The bounds differ on purpose: -2^63 fits into qint64 while 2^63 does not. Casting a double
    // outside the range is undefined behaviour, so this test must come before the cast.
    if (!std::isfinite(whole) || whole < -kTwo63 || whole >= kTwo63)
        return 0;
    return static_cast<qint64>(whole);
}

// Shortest general form with up to 15 significant digits and "." as decimal point;
// exponents as "E15" / "E-5".
QString general15(double v) {
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    char buf[64];
    // to_chars ignores the locale, so the decimal point is a "." that RealInTextCuSeparator can
    // replace reliably.
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    std::string s(buf, r.ptr);
    // to_chars writes exponents with a sign and at least two digits. Reading them as a number and
    // writing them again turns "1e+20" into "1E20" and "1e-05" into "1E-5".
    const auto e = s.find('e');
    if (e != std::string::npos) {
        const int exponent = std::stoi(s.substr(e + 1));
        s = s.substr(0, e) + "E" + std::to_string(exponent);
    }
    if (s == "-0")
        s = "0";
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

QString twoDigits(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

QString sqlDateTimeText(const QDateTime& dt, bool withTime) {
    const QDate d = dt.date();
    QString s = QStringLiteral("%1-%2-%3")
                    .arg(d.year(), 4, 10, QLatin1Char('0'))
                    .arg(twoDigits(d.month()), twoDigits(d.day()));
    if (withTime) {
        const QTime t = dt.time();
        s += u' ' + twoDigits(t.hour()) + u':' + twoDigits(t.minute()) + u':' + twoDigits(t.second());
    }
    return s;
}

// Encodes a date and time, raising the conversion error the stored format gives.
QDateTime encodeDateTime(int year, int month, int day, int hour, int minute, int second, int ms) {
    const QDate d(year, month, day);
    // QDate also accepts years before 1 and after 9999, so the year needs its own test.
    if (year < 1 || year > 9999 || !d.isValid())
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    const QTime t(hour, minute, second, ms);
    if (!t.isValid())
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return wallClockDateTime(d, t);
}

// Accent and case folding with a map back to the source, for the accent-free search.
struct FoldedText {
    QString text;
    std::vector<qsizetype> source; // per folded unit: index of its source character
    std::vector<bool> vanished;    // per source unit: its character folded to nothing
};

bool isMark(char32_t c) {
    const auto cat = QChar::category(c);
    return cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining ||
           cat == QChar::Mark_Enclosing;
}

// ASCII is lowered directly; other characters are decomposed, lose their marks and are case
// folded. The text and source grow together, one index for each folded unit, so a hit in the
// folded text can be traced back. An "a" followed by a separate breve (U+0306) gives text "a",
// source {0} and vanished {false, true}.
FoldedText fold(const QString& s) {
    FoldedText f;
    f.vanished.assign(static_cast<size_t>(s.size()), false);
    for (qsizetype i = 0; i < s.size();) {
        char32_t cp = s[i].unicode();
        qsizetype len = 1;
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(s[i], s[i + 1]);
            len = 2;
        }
        const qsizetype before = f.text.size();
        if (cp < 0x80) {
            f.text.append(QChar(asciiLower(static_cast<char16_t>(cp))));
        } else {
            const QString decomposed = QString::fromUcs4(&cp, 1).normalized(QString::NormalizationForm_D);
            for (char32_t c : decomposed.toUcs4())
                if (!isMark(c))
                    f.text.append(QString::fromUcs4(&c, 1).toCaseFolded());
        }
        for (qsizetype k = before; k < f.text.size(); ++k)
            f.source.push_back(i);
        // Only a character that left nothing is marked, with both halves of a surrogate pair. An
        // accented letter is not marked, since its base letter remains.
        if (f.text.size() == before)
            for (qsizetype k = 0; k < len; ++k)
                f.vanished[static_cast<size_t>(i + k)] = true;
        i += len;
    }
    return f;
}

} // namespace

// ---- Waits

FunctieAsteptare SetFunctieAsteptare(FunctieAsteptare f) {
    // The previous function is returned so that a caller can put it back later. Null selects the
    // real sleep, so the stored pointer is never null and Asteapta can call it without a test.
    return g_asteptare.exchange(f ? f : &realSleep);
}

void Asteapta(int milliseconds) {
    g_asteptare.load()(milliseconds);
}

// ---- Files and folders

bool CopiazaFisier(const QString& sursa, const QString& destinatie) {
    QFile in(sursa);
    if (QFileInfo(sursa).isDir() || !in.open(QIODevice::ReadOnly))
        return false;
    // QSaveFile writes to a temporary file and replaces the destination only in commit. After
    // cancelWriting, commit returns false, so a failed read or write leaves an existing
    // destination as it was.
    QSaveFile out(destinatie);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char buffer[65536];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            out.cancelWriting();
            break;
        }
        if (n == 0)
            break;
        if (out.write(buffer, n) != n) {
            out.cancelWriting();
            break;
        }
    }
    if (!out.commit())
        return false;
    QFile::setPermissions(destinatie, in.permissions());
    return true;
}

void StergeAtributeFisier(const QString& fisier) {
    const QFileInfo fi(fisier);
    // Changing permissions follows a link and would alter its target, so links are skipped.
    if (fi.isSymLink() || !fi.exists())
        return;
    const QFileDevice::Permissions p = fi.permissions();
    if (!(p & QFileDevice::WriteOwner))
        QFile::setPermissions(fisier, p | QFileDevice::WriteOwner);
}

void StergeFisier(const QString& fisier) {
    const QByteArray path = QFile::encodeName(fisier);
    if (::unlink(path.constData()) == 0)
        return;
    // A file that is already gone counts as deleted. The test uses lstat, so a link whose target
    // is missing still counts as present and goes on to the second attempt.
    if (!existsNoFollow(path))
        return;
    StergeAtributeFisier(fisier);
    if (::unlink(path.constData()) == 0)
        return;
    // errno is saved at once, because building the message may call functions that change it.
    const int err = errno;
    throw EInOutError(QStringLiteral("File '%1' can not be deleted.\r\nError code %2")
                          .arg(NumeFisierDinCale(fisier), QString::number(err)));
}

namespace {

void emptyFolder(const QString& folder) {
    const QDir dir(folder);
    // Hidden and System bring in dot files, broken links, sockets and the like. Any entry left out
    // of this list would stay behind and make the later rmdir fail. The list is complete before
    // the first deletion, so removing entries does not disturb the loop.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& fi : entries) {
        const QString path = dir.filePath(fi.fileName());
        if (fi.isSymLink() || !fi.isDir()) {
            StergeFisier(path); // a link goes, its target stays
        } else {
            emptyFolder(path);
            QDir().rmdir(path);
        }
    }
}

} // namespace

QString VerificaFolderDeSters(const QString& folder) {
    if (folder.trimmed().isEmpty())
        throw EInvalidPath(QStringLiteral("No folder given to delete"));
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // Two forms are tested: the cleaned path, where "/tmp/.." becomes "/", and the canonical one,
    // which also resolves links. The canonical path is empty when the folder does not exist.
    const QString canonical = QFileInfo(absolute).canonicalFilePath();
    if (QDir(absolute).isRoot() || absolute == QLatin1String("/") || canonical == QLatin1String("/") ||
        (!canonical.isEmpty() && QDir(canonical).isRoot()))
        throw EInvalidPath(QStringLiteral("The folder '%1' is the root of the file system").arg(folder));
    // The path is returned with its links unresolved, because StergeFolder must still be able to
    // see that the folder itself is a link.
    return absolute;
}

void StergeFolder(const QString& folder, bool cuFolder) {
    const QString absolute = VerificaFolderDeSters(folder);
    // The link test has to precede isDir, which is also true for a link to a folder.
    const QFileInfo fi(absolute);
    if (fi.isSymLink()) {
        // A link in the folder's place: never empty what it points to.
        if (cuFolder)
            StergeFisier(absolute);
        return;
    }
    if (!fi.isDir())
        return;
    emptyFolder(absolute);
    if (cuFolder)
        QDir().rmdir(absolute);
}

QString NumeFisierFaraExtensie(const QString& cale) {
    const QString nume = NumeFisierDinCale(cale);
    // Only the last extension goes: "a.tar.gz" gives "a.tar". A name whose only dot comes first,
    // such as ".profile", gives an empty text.
    const qsizetype punct = nume.lastIndexOf(u'.');
    return punct < 0 ? nume : nume.left(punct);
}

QString CaleFisier(const QString& cale) {
    const qsizetype i = lastSeparator(cale);
    if (i < 0)
        return {};
    if (cale[i] == u':')
        return cale.left(i + 1) + u'\\'; // "C:b.txt" lies in "C:\", not in "C\"
    // The separator stays at the end, so a file name can be appended directly: "dir/a.txt" gives
    // "dir/". A path with no separator gave an empty text above.
    return cale.left(i) + (cale[i] == u'/' ? u'/' : u'\\');
}

QString NumeFisierDinCale(const QString& cale) {
    return cale.mid(lastSeparator(cale) + 1);
}

QString ExtensieFaraPunct(const QString& text) {
    const qsizetype punct = text.lastIndexOf(u'.');
    // Text without a dot is taken to be the extension already, so "pdf", ".pdf" and "a.pdf" all
    // give "pdf".
    return punct < 0 ? text : text.mid(punct + 1, 1000);
}

QByteArray DezarhiveazaPrimulFisierZip(const QByteArray& zip) {
    const auto entry = readFirstZipEntry(zip);
    return entry ? entry->data : QByteArray();
}

std::optional<QByteArray> DeschidePrimulFisierZip(const QByteArray& zip) {
    auto entry = readFirstZipEntry(zip);
    // Here a missing entry differs from an empty one. DezarhiveazaPrimulFisierZip returns empty
    // bytes for both.
    if (!entry)
        return std::nullopt;
    return std::move(entry->data);
}

std::unique_ptr<IniFile> CreeazaMemIniFile(const QString& numeFisier) {
    // Eleven failed attempts are each followed by a random wait of 300 to 599 ms, between 3.3 and
    // about 6.6 seconds in total. The twelfth attempt stands outside the try, so its exception
    // reaches the caller.
    for (int incercare = 1; incercare <= 11; ++incercare) {
        try {
            return std::make_unique<IniFile>(numeFisier);
        } catch (const Exception&) {
            Asteapta(300 + static_cast<int>(QRandomGenerator::global()->bounded(300)));
        }
    }
    return std::make_unique<IniFile>(numeFisier);
}

// ---- Text files

void ScrieTextInStream(const QString& text, QIODevice& stream) {
    if (text.isEmpty())
        return;
    const QByteArray bytes = stringToAnsi(text);
    if (stream.write(bytes) != bytes.size())
        throw EWriteError(QStringLiteral("Stream write error: %1").arg(stream.errorString()));
}

void ScrieTextInFisier(const QString& text, const QString& numeFisier, bool adauga, qint64 maxim) {
    QFile file(numeFisier);
    const bool append = adauga && QFileInfo::exists(numeFisier);
    // ReadWrite keeps the present content, which appending needs; the other mode truncates when it
    // opens.
    const QIODevice::OpenMode mode =
        append ? QIODevice::ReadWrite : (QIODevice::WriteOnly | QIODevice::Truncate);
    for (int incercare = 1;; ++incercare) {
        if (!QFileInfo(numeFisier).isDir() && file.open(mode))
            break;
        // The fourth failure throws, after three waits of one second.
        if (incercare == 4)
            throw EFCreateError(
                QStringLiteral("Cannot create file \"%1\". %2").arg(numeFisier, file.errorString()));
        Asteapta(1000);
    }
    // The limit is compared with the size before writing. With maxim 1000, a file of 1001 bytes is
    // emptied and starts over, while one of 1000 bytes still grows by the new text. A maxim of 0
    // or less sets no limit.
    if (maxim > 0 && file.size() > maxim)
        file.resize(0);
    // The size is asked again after the possible cut, so an emptied file is written from position
    // 0 and gets no gap.
    if (append)
        file.seek(file.size());
    ScrieTextInStream(text, file);
}

QString CitesteTextDinStream(QIODevice& stream) {
    const QByteArray bytes = stream.readAll();
    // With these flags a leading byte order mark stays in the text as U+FEFF, and a sequence cut
    // off at the end counts as an error instead of being kept for a further call.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QString CitesteTextDinFisier(const QString& numeFisier, bool trebuieSaExiste) {
    // The flag excuses only a missing file; one that exists but cannot be opened still throws.
    if (!trebuieSaExiste && !QFileInfo::exists(numeFisier))
        return {};
    QFile file(numeFisier);
    if (QFileInfo(numeFisier).isDir() || !file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(numeFisier, file.errorString()));
    return CitesteTextDinStream(file);
}

// ---- Numbers

double TextInReal(const QString& text, double implicit) {
    return readFloat(text, RegionalSettings::current().decimalSeparator).value_or(implicit);
}

double TextInRealPunct(const QString& text) {
    return TextInRealPunctImplicit(text, 0.0);
}

double TextInRealPunctImplicit(const QString& text, double implicit) {
    const QChar sep = RegionalSettings::current().decimalSeparator;
    QString t = text;
    // Turning "." into the regional separator lets both notations through: where the separator is
    // ",", "1.5" becomes "1,5" and an original "1,5" stays as it is.
    if (sep != u'.')
        t.replace(u'.', sep);
    return TextInReal(t, implicit);
}

QString RealInTextCuSeparator(QChar separator, double valoare) {
    QString s = general15(valoare);
    s.replace(u'.', separator);
    return s;
}

int TextInIntregImplicit(const QString& text, int implicit) {
    // The default stands in for empty text only; other text, valid or not, is left to textToInt.
    return text.isEmpty() ? implicit : textToInt(text);
}

bool EsteIntreg(const QString& text) {
    return readInt32(text).has_value();
}

bool EsteReal(const QString& text) {
    return readFloat(text, RegionalSettings::current().decimalSeparator).has_value();
}

void OrdoneazaCrescator(int& a, int& b) {
    if (a > b)
        std::swap(a, b);
}

qint64 RotunjireSigura(double valoare) {
    if (!std::isfinite(valoare))
        return 0;
    return wholeToInt64(roundHalfEven(valoare));
}

qint64 RotunjireSiguraSingle(float valoare) {
    return RotunjireSigura(static_cast<double>(valoare));
}

double RotunjireLaZecimale(int exponent, double valoare) {
    if (exponent < -128 || exponent > 127)
        throw ERangeError(QStringLiteral("Range check error"));
    // The exponent names the last decimal place kept, so -2 means hundredths. For 1.236 the factor
    // is 0.01, scaled is 123.6, adding 0.5 and truncating gives 124, and the result is 1.24. The
    // half takes the sign of the value, so halves move away from zero on both sides.
    const double factor = std::pow(10.0, exponent);
    const double scaled = valoare / factor;
    // Beyond 2^52 the scaled value has no fraction left to round (and may be infinite).
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0)
        return valoare;
    return std::trunc(scaled + (valoare < 0 ? -0.5 : 0.5)) * factor;
}

double RotunjireDubla(int exponent, double valoare) {
    if (exponent < -36 || exponent > 37)
        throw ERangeError(QStringLiteral("Range check error"));
    // The first pass keeps one digit more than the second, and this can change the result: with
    // exponent 0, 2.46 becomes 2.5 and then 3, while a single pass gives 2. Do not merge the two
    // calls.
    return RotunjireLaZecimale(exponent, RotunjireLaZecimale(exponent - 1, valoare));
}

qint64 RotunjireInDouaTrepte(double valoare) {
    if (!std::isfinite(valoare))
        return 0;
    // The value goes to one decimal and then to a whole number, both with halves to even: 3.46
    // becomes 3.5 and then 4, but 2.46 becomes 2.5 and then 2.
    const double zecimala = roundHalfEven(valoare / 0.1) * 0.1;
    return wholeToInt64(std::trunc(roundHalfEven(zecimala)));
}

qint64 TruncCuToleranta(double valoare) {
    if (!std::isfinite(valoare))
        return 0;
    const double a = std::fabs(valoare);
    if (a >= kTwo63)
        return 0;
    // Rounding to 11 and then 10 decimals lifts anything up to 5.5e-11 short of the next
    // whole number to it; done on the distance so that large exact integers stay put.
    const double jos = std::floor(a);
    const double sus = jos + 1.0;
    // A value 1e-11 short of 3 gives 3, while 2.9999 gives 2. The sign is put back at the end, so
    // negative values are cut toward zero in the same way.
    const double rezultat = (sus - a <= 5.5e-11) ? sus : jos;
    const qint64 i = wholeToInt64(rezultat);
    return valoare < 0 ? -i : i;
}

void DescompuneVersiune(int versiune, TQKVersion& ver) {
    // Three decimal digits each hold Minor and Release: 12345678 gives Major 12, Minor 345 and
    // Release 678. Build keeps its former value.
    ver.Major = versiune / 1000000;
    ver.Minor = (versiune % 1000000) / 1000;
    ver.Release = versiune % 1000;
}

void VersiuneDinText(const QString& text, TQKVersion& ver) {
    ver = TQKVersion::FromString(text);
}

// ---- Texts, arrays and lists

bool TextInArray(const QString& text, const QStringList& array, bool caseSensitive, bool trim) {
    return IndexInArray(text, array, caseSensitive, trim) >= 0;
}

int IndexInArray(const QString& text, const QStringList& array, bool caseSensitive, bool trim) {
    // Trimming applies to both sides of the comparison, and the first match wins when the list
    // holds duplicates.
    const QString t = trim ? trimBlanks(text) : text;
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QString e = trim ? trimBlanks(array[i]) : array[i];
        if (caseSensitive ? e == t : sameTextAscii(e, t))
            return static_cast<int>(i);
    }
    return -1;
}

bool IntregInArray(int valoare, const QList<int>& array) {
    return array.contains(valoare);
}

QString StergeCaracter(const QString& text, QChar c) {
    QString s = text;
    s.remove(c);
    return s;
}

void InlocuiesteCaractereControl(QString& text, QChar c) {
    for (QChar& ch : text)
        if (ch.unicode() <= 31)
            ch = c;
}

QString ListaInTextCuVirgula(const QStringList& lista) {
    return lista.join(QStringLiteral(", "));
}

QList<int> TextInArrayIntregi(const QString& text, const QString& separator) {
    QList<int> out;
    if (text.isEmpty())
        return out;
    // QString::split with an empty separator would cut between the characters, so the text is then
    // taken as one number. Parts that are no integer are left out below, so "1,x,3" gives two
    // values and positions can shift.
    const QStringList parts = separator.isEmpty() ? QStringList{text} : text.split(separator);
    for (const QString& p : parts)
        if (const auto v = readInt32(trimBlanks(p)))
            out.append(*v);
    return out;
}

QString ArrayIntregiInText(const QList<int>& array, const QString& separator) {
    QStringList parts;
    for (int v : array)
        parts.append(QString::number(v));
    return parts.join(separator);
}

QString OctetiInText(const QByteArray& octeti) {
    return QString::fromLatin1(octeti);
}

QByteArray TextInOcteti(const QString& text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Each UTF-16 unit gives one byte, which reverses OctetiInText for the codes 0 to 255.
        // Anything higher becomes "?", and a surrogate pair becomes two of them.
        out[i] = c < 256 ? static_cast<char>(c) : '?';
    }
    return out;
}

bool OctetiEgali(const QByteArray& a, const QByteArray& b) {
    return a == b;
}

bool TexteEgaleFaraCR(const QString& a, const QString& b) {
    return StergeCaracter(a, u'\r') == StergeCaracter(b, u'\r');
}

QString TextUnicodeInHex(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        // The low byte goes first, so "A" gives "4100". TextDinHexUnicode reads the pairs in the
        // same order, and both must change together.
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QString TextDinHexUnicode(const QString& hex) {
    // One UTF-16 unit takes four digits; the loop below reads them in fours and relies on this
    // test to stay within the text.
    if (hex.size() % 4 != 0)
        throw EConvertError(QStringLiteral("'%1' is not valid hexadecimal Unicode text").arg(hex.left(40)));
    const auto digit = [&](QChar c) -> int {
        const int d = asciiHexDigit(c.unicode());
        if (d < 0)
            throw EConvertError(
                QStringLiteral("'%1' is not valid hexadecimal Unicode text").arg(hex.left(40)));
        return d;
    };
    QString out;
    out.reserve(hex.size() / 4);
    for (qsizetype i = 0; i < hex.size(); i += 4) {
        const int lo = digit(hex[i]) * 16 + digit(hex[i + 1]);
        const int hi = digit(hex[i + 2]) * 16 + digit(hex[i + 3]);
        out.append(QChar(static_cast<char16_t>(hi * 256 + lo)));
    }
    return out;
}

QByteArray XorCuCheie(const QByteArray& octeti, const QString& cheie) {
    // An empty key has no characters to repeat, and its size would be a zero divisor in the loop.
    if (cheie.isEmpty())
        return {};
    QByteArray out(octeti.size(), Qt::Uninitialized);
    // The key repeats over the bytes and only the low byte of each of its characters counts. A
    // second run with the same key restores the input.
    for (qsizetype i = 0; i < octeti.size(); ++i)
        out[i] = static_cast<char>(octeti[i] ^ static_cast<char>(cheie[i % cheie.size()].unicode() & 0xFF));
    return out;
}

QStringList ImparteTextInLista(const QString& text, QChar delimitator, bool faraGoale, bool faraTrim) {
    QStringList parts;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        QString part;
        // A quote opens a quoted part only as its very first character; after a blank it is
        // ordinary text. Inside, the delimiter is plain and a doubled quote stands for one, so
        // with ";" the text "a;b";c gives a;b and c. An unclosed quote runs to the end of the
        // text.
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        part.append(u'"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                part.append(text[i++]);
            }
        } else {
            const qsizetype start = i;
            while (i < n && text[i] != delimitator)
                ++i;
            part = text.mid(start, i - start);
        }
        parts.append(part);
        // If other text follows a closing quote directly, no delimiter is skipped and the next
        // pass takes that text as a part of its own.
        if (i < n && text[i] == delimitator) {
            ++i;
            if (i == n)
                parts.append(QString()); // a final delimiter ends an empty part
        }
    }
    QStringList out;
    for (const QString& p : parts) {
        // Trimming and the test for empty parts come after the cutting, so they also apply to
        // parts that were quoted.
        const QString v = faraTrim ? p : trimBlanks(p);
        if (!(faraGoale && v.isEmpty()))
            out.append(v);
    }
    return out;
}

QString TextFaraUltimulRand(const QStringList& lista) {
    return lista.join(QStringLiteral("\r\n"));
}

bool ExistaInLista(const QString& text, const QStringList& lista, Qt::CaseSensitivity cs) {
    return lista.contains(text, cs);
}

bool TextInLista(const QString& text, const QString& textLista, bool trimmed) {
    // This test comes first, so an empty text counts as present even when the list is empty.
    if (text.isEmpty())
        return true;
    if (textLista.isEmpty())
        return false;
    if (trimmed)
        return TextInArray(text, textLista.split(u'\n'), false, true);
    for (const QString& linie : ListaDinText(textLista))
        if (linie.compare(text, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList ListaDinText(const QString& text) {
    return splitLines(text);
}

bool ContineLitere(const QString& text) {
    // Whole code points are tested, because a letter outside the basic plane is stored as two
    // surrogates, neither of which is a letter.
    for (char32_t c : text.toUcs4())
        if (QChar::isLetter(c))
            return true;
    return false;
}

int PozitieTextFaraDiacritice(const QString& text, const QString& cautat, bool laInceput, int& lungime) {
    // Set before any return, so the length is 0 whenever the result is -1.
    lungime = 0;
    if (text.isEmpty() || cautat.isEmpty())
        return -1;
    if (CautareFaraDiacriticePermisa.load()) {
        const FoldedText t = fold(text);
        const QString c = fold(cautat).text;
        // A search text made only of marks folds to nothing, and an empty text would match
        // everywhere.
        if (c.isEmpty())
            return -1;
        const qsizetype at = laInceput ? (t.text.startsWith(c) ? 0 : -1) : t.text.indexOf(c);
        if (at < 0)
            return -1;
        const qsizetype start = t.source[static_cast<size_t>(at)];
        const qsizetype lastFolded = at + c.size() - 1;
        // at counts folded units, while the caller needs positions in text, so both ends go
        // through source. For "a" with a separate breve followed by "b", searching "A" gives start
        // 0 and end 1; the loop below then takes in the breve and the length is 2.
        qsizetype end = t.source[static_cast<size_t>(lastFolded)] + 1;
        // source holds the index of the high surrogate, so end may lie between the two halves of a
        // pair.
        if (end < text.size() && text[end - 1].isHighSurrogate() && text[end].isLowSurrogate())
            ++end;
        // Marks written as separate characters after the match belong to it.
        while (end < text.size() && t.vanished[static_cast<size_t>(end)])
            ++end;
        lungime = static_cast<int>(end - start);
        return static_cast<int>(start);
    }
    // Compared character by character, so the position is one in the text itself: an upper-cased
    // copy can be longer ("ß" gives "SS") and its positions lie further on.
    qsizetype at = -1;
    if (laInceput)
        at = text.startsWith(cautat, Qt::CaseInsensitive) ? 0 : -1;
    else
        at = text.indexOf(cautat, 0, Qt::CaseInsensitive);
    if (at >= 0)
        lungime = static_cast<int>(cautat.size());
    return static_cast<int>(at);
}

QString EliminaDiacritice(const QString& text) {
    // This pass rejects unpaired surrogates. The second loop depends on that, since it takes the
    // unit after a high surrogate as its other half without testing it.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            throw EConvertError(
                QStringLiteral("Invalid Unicode (%1) in string at position %2").arg(c).arg(i));
    }
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar c = decomposed[i];
        if (c.isHighSurrogate() && i + 1 < decomposed.size()) {
            const char32_t cp = QChar::surrogateToUcs4(c, decomposed[i + 1]);
            const auto cat = QChar::category(cp);
            // Case is kept, and enclosing marks stay too, unlike in fold. Letters without a
            // decomposition, such as "ł", pass unchanged.
            if (cat != QChar::Mark_NonSpacing && cat != QChar::Mark_SpacingCombining)
                out.append(c).append(decomposed[i + 1]);
            ++i;
            continue;
        }
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_SpacingCombining)
            out.append(c);
    }
    return out;
}

QString TimestampUnic(const QDateTime& moment) {
    // An invalid moment, or one with day count 0, stands for the present time.
    const QDateTime m =
        (!moment.isValid() || dateTimeToDayCount(moment) == 0.0) ? QDateTime::currentDateTime() : moment;
    const QDate d = m.date();
    const QTime t = m.time();
    QString s = QStringLiteral("%1%2%3%4%5%6%7")
                    .arg(d.year(), 4, 10, QLatin1Char('0'))
                    .arg(twoDigits(d.month()), twoDigits(d.day()), twoDigits(t.hour()), twoDigits(t.minute()),
                         twoDigits(t.second()))
                    .arg(t.msec(), 3, 10, QLatin1Char('0'));
    QRandomGenerator* rng = QRandomGenerator::global();
    // The tail is two letters from a to y and a digit from 0 to 8, 5625 combinations, which makes
    // equal texts within one millisecond unlikely but not impossible.
    s.append(QChar(u'a' + rng->bounded(25)));
    s.append(QChar(u'a' + rng->bounded(25)));
    s.append(QChar(u'0' + rng->bounded(9)));
    return s;
}

// ---- SQL text

QString DataOraSQL(bool cuGhilimele, const QDateTime& dataOra) {
    // Dates up to the end of 1900 count as no date. NULL is returned without quotes even when
    // cuGhilimele is set, since quoted it would be a string.
    if (!dataOra.isValid() || dataOra.date().year() <= 1900)
        return QStringLiteral("NULL");
    const QString s = sqlDateTimeText(dataOra, true);
    return cuGhilimele ? u'\'' + s + u'\'' : s;
}

QString DataSQL(const QDateTime& dataOra) {
    if (!dataOra.isValid() || dataOra.date().year() <= 1900)
        return QStringLiteral("NULL");
    return u'\'' + sqlDateTimeText(dataOra, false) + u'\'';
}

QVariant DataOraDinTextSQL(const QString& text) {
    if (text == QLatin1String("NULL"))
        return {};
    // The closing quote may stay, because the fields are read from fixed positions and the
    // characters between them are not checked.
    const QString t = text.startsWith(u'\'') ? text.mid(1) : text;
    const auto field = [&](qsizetype from, qsizetype len, int implicit) {
        // The start is limited to the length of the text, so a short text gives empty fields and
        // their defaults: with only year and month the result is the first of that month at
        // midnight.
        return readInt32(QStringView(t).mid(std::min(from - 1, t.size()), len)).value_or(implicit);
    };
    const int year = field(1, 4, 1900);
    // The result has three forms: an empty QVariant for NULL, the integer 0 for year 0, and
    // otherwise a date and time.
    if (year == 0)
        return QVariant(0);
    return encodeDateTime(year, field(6, 2, 1), field(9, 2, 1), field(12, 2, 0), field(15, 2, 0),
                          field(18, 2, 0), 0);
}

void AdaugaConditieAND(QString& conditie, const QString& conditieNoua) {
    if (conditieNoua.isEmpty())
        return;
    // The brackets keep an OR inside its own condition: "a OR b" joined with "c" gives "(a OR b)
    // AND (c)". Without them AND would bind more tightly.
    conditie =
        conditie.isEmpty() ? conditieNoua : u'(' + conditie + QStringLiteral(") AND (") + conditieNoua + u')';
}

QString CombinaConditiiAND(const QString& a, const QString& b) {
    if (!a.isEmpty() && !b.isEmpty())
        return u'(' + a + QStringLiteral(") AND (") + b + u')';
    return a.isEmpty() ? b : a;
}

// ---- XML attribute texts

bool BooleanDinTextXML(const QString& text, bool implicit) {
    const auto v = readInt64(text);
    // Any number above 0 is true, while 0 and negative numbers are false. A word such as "true" is
    // no number and gives the default.
    return v ? *v > 0 : implicit;
}

int IntregDinTextXML(const QString& text, int implicit) {
    return text.isEmpty() ? implicit : textToInt(text);
}

qint64 Int64DinTextXML(const QString& text) {
    return text.isEmpty() ? 0 : textToInt64(text);
}

double RealDinTextXML(const QString& text, double implicit) {
    // NAN and INF are the spellings general15 writes. INF becomes a large finite number, so later
    // arithmetic does not start from infinity.
    if (text.isEmpty() || text.compare(QLatin1String("NAN"), Qt::CaseInsensitive) == 0)
        return implicit;
    if (text.compare(QLatin1String("INF"), Qt::CaseInsensitive) == 0)
        return 3.4028234663852886e38;
    return readFloat(text, u'.').value_or(implicit);
}

QDateTime DataOraDinTextXML(const QString& text) {
    const auto field = [&](qsizetype from, qsizetype len) {
        return readInt32(QStringView(text).mid(std::min(from - 1, text.size()), len)).value_or(0);
    };
    const int year = field(1, 4);
    if (year == 0)
        return dayCountToDateTime(0.0);
    // Missing fields count as 0 here, not 1 as in DataOraDinTextSQL. A text with a year but no
    // month or day therefore throws, while a missing time means midnight.
    return encodeDateTime(year, field(6, 2), field(9, 2), field(12, 2), field(15, 2), field(18, 2),
                          field(21, 3));
}

// ---- System

void VersiuneFisier(const QString& numeFisier, int& major, int& minor, int& build, int& release) {
    major = minor = build = release = 0;
    if (!QCoreApplication::instance())
        return;
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    // A path that does not exist has an empty canonical form, so without the first test two
    // missing files would compare as equal. For a file other than the running program the four
    // numbers stay 0.
    if (exe.isEmpty() || QFileInfo(numeFisier).canonicalFilePath() != exe)
        return;
    const QStringList parts = QCoreApplication::applicationVersion().split(u'.');
    const auto part = [&](qsizetype i) { return i < parts.size() ? readInt32(parts[i]).value_or(0) : 0; };
    major = part(0);
    minor = part(1);
    release = part(2);
    build = part(3);
}

void VersiuneExe(TQKVersion& ver) {
    if (!QCoreApplication::instance()) {
        ver = TQKVersion{};
        return;
    }
    VersiuneFisier(QCoreApplication::applicationFilePath(), ver.Major, ver.Minor, ver.Build, ver.Release);
}

QString NumeCalculator() {
    return QSysInfo::machineHostName();
}

qint64 MemorieFolosita() {
    // Every log row carries it, so it is read without a file object or text conversions.
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char buf[128];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    ::close(fd);
    if (n <= 0)
        return 0;
    // The second number: the resident pages.
    const char* p = buf;
    // read adds no terminating zero, so the scan is bounded by end. From "5000 1200 300" it skips
    // 5000 and takes 1200 pages, which at 4096 bytes each are 4915200 bytes.
    const char* const end = buf + n;
    while (p < end && *p != ' ')
        ++p;
    while (p < end && *p == ' ')
        ++p;
    qint64 pages = 0;
    const auto [fin, err] = std::from_chars(p, end, pages);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // A failure at any step gives 0, so a caller cannot tell it from a real figure except by that
    // value.
    if (err != std::errc() || fin == p || pages <= 0 || pageSize <= 0)
        return 0;
    return pages * pageSize;
}

int RezolutieOrizontalaDC(const QPaintDevice& device) {
    return device.logicalDpiX();
}

} // namespace zr
