// Build-time generator of the standard translation tables shipped in "Translation" beside every
// program: "English.cds" (the English texts of the data files) and "Romana.cds" (the Romanian
// texts as their own translation).
//
//   zr_trs_cds <output folder> <data file>...
//
// Named rows (message fields, captions) are keyed by their field name, plain rows ("-") by
// their Romanian text. A table whose bytes did not change is left untouched.

#include "platform/Exceptions.h"
#include "translation/TrsDataFile.h"
#include "translation/TrsTable.h"

#include <QDir>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: zr_trs_cds <output folder> <data file>...\n");
        return 2;
    }
    try {
        std::vector<zr::TrsRow> english;
        std::vector<zr::TrsRow> romanian;
        for (int i = 2; i < argc; ++i) {
            for (const zr::TrsDataRow& r : zr::readTrsDataFile(QString::fromLocal8Bit(argv[i]))) {
                const bool plain = r.name == QLatin1String("-");
                const QString var = plain ? QString() : r.name;
                const QString key = r.romanian.trimmed();
                if (!r.english.isEmpty())
                    english.push_back({r.english, key, var, {}, {}, {}, {}});
                romanian.push_back({plain ? key : r.romanian, key, var, {}, {}, {}, {}});
            }
        }
        const QString dir = QString::fromLocal8Bit(argv[1]);
        if (!QDir().mkpath(dir))
            throw zr::EFCreateError(QStringLiteral("Cannot create %1").arg(dir));
        zr::writeGeneratedFile(dir + QStringLiteral("/English.cds"), zr::EncodeTrsPacket(english));
        zr::writeGeneratedFile(dir + QStringLiteral("/Romana.cds"), zr::EncodeTrsPacket(romanian));
    } catch (const zr::Exception& e) {
        std::fprintf(stderr, "zr_trs_cds: %s\n", e.what());
        return 1;
    }
    return 0;
}
