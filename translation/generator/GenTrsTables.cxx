// Build-time generator: turns the translation data files into the message-table and caption
// fields of the engine, so the classes cannot drift from their data.
//
//   zr_trs_gen <messages.tsv> <fieldnames.tsv> <output folder>
//
// Writes <output>/zr_generated/{TZRTrsStringsV2Fields.inc, TZRTrsFieldNameV2Fields.inc,
// TrsFieldTables.cpp}; a file whose content did not change is left untouched.

#include "translation/TrsDataFile.h"

#include "platform/Exceptions.h"

#include <QDir>
#include <QString>
#include <QTextStream>

#include <cstdio>

namespace {

using zr::TrsDataRow;

// A UTF-16 literal body: ASCII as is, everything else as universal character names or
// three-digit octal escapes, so the generated file is plain ASCII.
QString cppLiteral(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\\' || c == u'"') {
            out += u'\\';
            out += QChar(c);
        } else if (c < 0x20 || c == 0x7f) {
            out += QStringLiteral("\\%1").arg(static_cast<int>(c), 3, 8, QLatin1Char('0'));
        } else if (c < 0x80) {
            out += QChar(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const char32_t cp = QChar::surrogateToUcs4(c, text.at(i + 1).unicode());
            out += QStringLiteral("\\U%1").arg(static_cast<uint>(cp), 8, 16, QLatin1Char('0'));
            ++i;
        } else if (QChar::isSurrogate(c)) {
            throw zr::EConvertError(QStringLiteral("lone surrogate in \"%1\"").arg(text));
        } else {
            out += QStringLiteral("\\u%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0'));
        }
    }
    return out;
}

void writeIfChanged(const QString& path, const QString& content) {
    zr::writeGeneratedFile(path, content.toUtf8());
}

QString members(const std::vector<TrsDataRow>& rows) {
    QString s = QStringLiteral("// Generated from the translation data files; do not edit.\n");
    for (const TrsDataRow& r : rows)
        s += QStringLiteral("QString %1;\n").arg(r.name);
    return s;
}

QString table(const QString& cls, const std::vector<TrsDataRow>& rows) {
    QString s;
    s += QStringLiteral("const %1::FieldInfo %1::kFields[] = {\n").arg(cls);
    for (const TrsDataRow& r : rows)
        s += QStringLiteral("    {u\"%1\", &%2::%1, u\"%3\"},\n").arg(r.name, cls, cppLiteral(r.romanian));
    s += QStringLiteral("};\nconst std::size_t %1::kFieldCount = std::size(%1::kFields);\n\n").arg(cls);
    return s;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: zr_trs_gen <messages.tsv> <fieldnames.tsv> <output folder>\n");
        return 2;
    }
    try {
        const auto messages = zr::readTrsDataFile(QString::fromLocal8Bit(argv[1]));
        const auto captions = zr::readTrsDataFile(QString::fromLocal8Bit(argv[2]));
        for (const auto* rows : {&messages, &captions})
            for (const TrsDataRow& r : *rows)
                if (r.name == QLatin1String("-"))
                    throw zr::EReadError(
                        QStringLiteral("line %1: plain texts belong in texts.tsv").arg(r.line));
        for (const TrsDataRow& r : captions)
            if (!r.name.startsWith(QLatin1String("rsNC_")))
                throw zr::EReadError(QStringLiteral("%1:%2: a caption name starts with rsNC_")
                                         .arg(QString::fromLocal8Bit(argv[2]))
                                         .arg(r.line));
        const QString dir = QString::fromLocal8Bit(argv[3]) + QStringLiteral("/zr_generated");
        if (!QDir().mkpath(dir))
            throw zr::EFCreateError(QStringLiteral("Cannot create %1").arg(dir));

        writeIfChanged(dir + QStringLiteral("/TZRTrsStringsV2Fields.inc"), members(messages));
        writeIfChanged(dir + QStringLiteral("/TZRTrsFieldNameV2Fields.inc"), members(captions));

        QString cpp = QStringLiteral("// Generated from the translation data files; do not edit.\n"
                                     "#include \"translation/TZRTrsFieldNameV2.h\"\n"
                                     "#include \"translation/TZRTrsStringsV2.h\"\n\n"
                                     "#include <iterator>\n\n"
                                     "namespace zr {\n\n");
        cpp += table(QStringLiteral("TZRTrsStringsV2"), messages);
        cpp += table(QStringLiteral("TZRTrsFieldNameV2"), captions);
        cpp += QStringLiteral("} // namespace zr\n");
        writeIfChanged(dir + QStringLiteral("/TrsFieldTables.cpp"), cpp);
    } catch (const zr::Exception& e) {
        std::fprintf(stderr, "zr_trs_gen: %s\n", e.what());
        return 1;
    }
    return 0;
}
