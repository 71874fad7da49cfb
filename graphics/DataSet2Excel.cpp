/*
 * Exports chosen fields of a dataset's records to an xlsx workbook or a dBase file, and keeps the
 * user's choice of fields in an ini file. Both exports look the fields up by name, then walk the
 * records through peFiecareInregistrare, which puts the cursor back afterwards. The workbook is
 * written by libxlsxwriter straight to a file, and the stream variant copies that file; the dBase
 * bytes are assembled in memory because their header needs the record count. Failures to create or
 * write the output are raised as exceptions.
 */
#include "graphics/DataSet2Excel.h"

#include "foundation/FunctiiGenerale.h"
#include "foundation/FunctiiGeneraleZR.h"
#include "graphics/FunctiiSalvareSetari.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/IniFile.h"
#include "platform/dataset/ClientDataSet.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace zr {

QString TextToate = QStringLiteral("Toate");
QString TextCapTabelDublu = QStringLiteral("Cap tabel dublu");
QString FolderSetariDS2Excel;

QString FisierSetariDS2Excel() {
    // The export's own folder comes first, then the grids' settings folder, then the application
    // data folder of the platform.
    QString folder = FolderSetariDS2Excel.isEmpty() ? CaleSetariGriduri : FolderSetariDS2Excel;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += u'/';
    return folder + QStringLiteral("DataSet2Excel.ini");
}

QString SectiuneDS2Excel(const QString& ANumeDataSet) {
    return ANumeDataSet.isEmpty() ? QStringLiteral("NoName") : ANumeDataSet;
}

// Choices are stored under the display label but returned as field names, in dataset order. A
// changed label therefore loses its stored choice, and fields with the same label share one entry.
// Missing entries read as not chosen.
TAlegereDS2Excel CitesteAlegereDS2Excel(const ClientDataSet& ADataSet, const QString& ANumeDataSet) {
    const std::unique_ptr<IniFile> ini = CreeazaMemIniFile(FisierSetariDS2Excel());
    const QString s = SectiuneDS2Excel(ANumeDataSet);
    TAlegereDS2Excel r;
    for (int i = 0; i < ADataSet.FieldCount(); ++i)
        if (ini->ReadBool(s, ADataSet.Fields(i)->DisplayLabel(), false))
            r.Campuri << ADataSet.Fields(i)->FieldName();
    r.swDBF = ini->ReadBool(s, QStringLiteral("swDBF"), false);
    r.swCapTabelDublu = ini->ReadBool(s, QStringLiteral("swCapTabelDublu"), false);
    return r;
}

void ScrieAlegereDS2Excel(const ClientDataSet& ADataSet, const QString& ANumeDataSet,
                          const TAlegereDS2Excel& AAlegere) {
    const QString fisier = FisierSetariDS2Excel();
    // The folder may not exist yet on the first save.
    QDir().mkpath(CaleFisier(fisier));
    const std::unique_ptr<IniFile> ini = CreeazaMemIniFile(fisier);
    const QString s = SectiuneDS2Excel(ANumeDataSet);
    for (int i = 0; i < ADataSet.FieldCount(); ++i) {
        const Field* f = ADataSet.Fields(i);
        // Unchosen fields are written too, as false, so that an earlier choice does not survive.
        ini->WriteBool(s, f->DisplayLabel(), AAlegere.Campuri.contains(f->FieldName(), Qt::CaseInsensitive));
    }
    ini->WriteBool(s, QStringLiteral("swDBF"), AAlegere.swDBF);
    ini->WriteBool(s, QStringLiteral("swCapTabelDublu"), AAlegere.swCapTabelDublu);
    ini->UpdateFile();
}

QString NumeFisierXlsx(const QString& AFisier) {
    if (AFisier.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return AFisier;
    // Adding one letter is enough here: raport.xls becomes raport.xlsx. Another extension is kept,
    // so raport.csv becomes raport.csv.xlsx.
    if (AFisier.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        return AFisier + u'x';
    return AFisier + QStringLiteral(".xlsx");
}

namespace {

// Walks every record from the first and puts the table back where it was, its controls and its
// after-scroll handler switched off meanwhile.
void peFiecareInregistrare(ClientDataSet& ds, const std::function<void()>& f) {
    // An empty table has no record to return to; -1 tells the destructor below to skip the move.
    const ClientDataSet::Bookmark semn = ds.IsEmpty() ? -1 : ds.GetBookmark();
    ClientDataSet::Event afterScroll = std::move(ds.AfterScroll);
    // A moved-from handler is not guaranteed to be empty, so it is cleared explicitly.
    ds.AfterScroll = nullptr;
    ds.DisableControls();
    struct Refacere {
        ClientDataSet& ds;
        ClientDataSet::Bookmark semn;
        ClientDataSet::Event& afterScroll;
        // Runs even when f throws. The order matters: the cursor returns while controls and
        // handler are still off, then the handler is put back and called once, so it sees a single
        // scroll instead of one per record.
        ~Refacere() {
            if (semn >= 0 && ds.BookmarkValid(semn))
                ds.GotoBookmark(semn);
            ds.EnableControls();
            ds.AfterScroll = std::move(afterScroll);
            if (ds.AfterScroll)
                ds.AfterScroll(ds);
        }
    } refacere{ds, semn, afterScroll};
    for (ds.First(); !ds.Eof(); ds.Next())
        f();
}

// The result has one entry per name, null ones included, so an index in it is also the output
// column; callers must test for null.
QList<Field*> campuriAlese(ClientDataSet& ds, const QStringList& campuri) {
    QList<Field*> r;
    for (const QString& c : campuri)
        r << ds.FindField(c); // a name that is no field keeps its column empty
    return r;
}

bool esteNumeric(FieldType t) {
    return isIntegerType(t) || isFloatType(t);
}

bool esteDataCalendar(FieldType t) {
    return t == FieldType::Date || t == FieldType::DateTime || t == FieldType::TimeStamp;
}

QString base64InRanduri(const QByteArray& b) {
    const QString t = QString::fromLatin1(b.toBase64());
    QStringList randuri;
    // Rows hold at most 76 characters: 57 bytes fill exactly one, while 60 bytes encode to 80
    // characters and give rows of 76 and 4.
    for (qsizetype i = 0; i < t.size(); i += 76)
        randuri << t.mid(i, 76);
    return randuri.join(QStringLiteral("\r\n"));
}

QString textCelula(const Field* f) {
    // Memo fields are blobs that hold text, so they are excluded here and written as they are;
    // other blobs become base64.
    if (isBlobType(f->DataType()) && f->DataType() != FieldType::Memo && f->DataType() != FieldType::WideMemo)
        return base64InRanduri(f->AsBytes());
    return f->AsString();
}

// Turns the library's error codes into exceptions, so an export stops at the first cell that
// cannot be written.
void verifica(lxw_error e, const QString& fisier) {
    if (e != LXW_NO_ERROR)
        throw EWriteError(TraduceTextGlobal(QStringLiteral("Fișierul %1 nu a putut fi scris: %2"))
                              .arg(fisier, QString::fromUtf8(lxw_strerror(e))));
}

// The width of a text with several lines is that of its longest line, not of the whole text.
int latimeText(const QString& s) {
    int w = 0;
    for (const QString& rand : s.split(QStringLiteral("\r\n")))
        w = std::max(w, static_cast<int>(rand.size()));
    return w;
}

} // namespace

void ExportDataSet2ExcelFisier(ClientDataSet& ADataSet, const QString& AFisier, const QStringList& ACampuri,
                               bool ACapTabelDublu, const QString& ATitlu) {
    const QByteArray nume = AFisier.toUtf8();
    lxw_workbook* wb = workbook_new(nume.constData());
    if (!wb)
        throw EFCreateError(
            TraduceTextGlobal(QStringLiteral("Fișierul %1 nu a putut fi creat.")).arg(AFisier));
    // Tells the handler below whether the workbook still has to be closed.
    bool inchis = false;
    try {
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        lxw_format* fData = workbook_add_format(wb);
        format_set_num_format(fData, "DD/MM/YYYY");
        lxw_format* fCap = workbook_add_format(wb);
        format_set_bold(fCap);
        format_set_bottom(fCap, LXW_BORDER_MEDIUM);
        worksheet_set_paper(ws, 9);
        worksheet_set_margins(ws, 0.4, 0.4, 0.4, 0.4);
        // The library takes a margin of 0 as "not given" and writes its default of 0.3 inch.
        lxw_header_footer_options zero{};
        zero.margin = 0.001;
        worksheet_set_header_opt(ws, "", &zero);
        worksheet_set_footer_opt(ws, "", &zero);

        // Also the row of the field names: a title takes row 0 and pushes everything else down by
        // one.
        const lxw_row_t cap = ATitlu.isEmpty() ? 0 : 1;
        if (cap > 0)
            verifica(worksheet_write_string(ws, 0, 0, ATitlu.toUtf8().constData(), nullptr), AFisier);
        const QList<Field*> campuri = campuriAlese(ADataSet, ACampuri);
        std::vector<int> latimi(static_cast<size_t>(campuri.size()), 0);
        for (int c = 0; c < campuri.size(); ++c) {
            const Field* f = campuri[c];
            // An unknown name leaves its column blank, and the columns after it keep their places.
            if (!f)
                continue;
            const lxw_col_t col = static_cast<lxw_col_t>(c);
            verifica(worksheet_write_string(ws, cap, col, f->FieldName().toUtf8().constData(), nullptr),
                     AFisier);
            latimi[static_cast<size_t>(c)] = static_cast<int>(f->FieldName().size());
            if (ACapTabelDublu) {
                verifica(
                    worksheet_write_string(ws, cap + 1, col, f->DisplayLabel().toUtf8().constData(), fCap),
                    AFisier);
                latimi[static_cast<size_t>(c)] =
                    std::max(latimi[static_cast<size_t>(c)], static_cast<int>(f->DisplayLabel().size()));
            }
        }
        // With a title and a double header the data starts at row 3, after title, names and
        // labels; with neither it starts at row 1.
        lxw_row_t rand = cap + (ACapTabelDublu ? 2 : 1);
        peFiecareInregistrare(ADataSet, [&] {
            for (int c = 0; c < campuri.size(); ++c) {
                const Field* f = campuri[c];
                // A null leaves the cell unwritten, which keeps it apart from 0 or an empty text.
                if (!f || f->IsNull())
                    continue;
                const lxw_col_t col = static_cast<lxw_col_t>(c);
                const FieldType t = f->DataType();
                int latime = 0;
                if (esteNumeric(t)) {
                    verifica(worksheet_write_number(ws, rand, col, f->AsFloat(), nullptr), AFisier);
                    latime = static_cast<int>(f->AsString().size());
                } else if (esteDataCalendar(t)) {
                    const QDateTime d = f->AsDateTime();
                    // Milliseconds go in as a fraction of the seconds: 30 s and 250 ms give 30.25.
                    // The time stays in the cell's value although the format shows only the date.
                    lxw_datetime dt = {d.date().year(),   d.date().month(),
                                       d.date().day(),    d.time().hour(),
                                       d.time().minute(), d.time().second() + d.time().msec() / 1000.0};
                    verifica(worksheet_write_datetime(ws, rand, col, &dt, fData), AFisier);
                    // The shown form DD/MM/YYYY has ten characters, whatever the value.
                    latime = 10;
                } else {
                    const QString text = textCelula(f);
                    verifica(worksheet_write_string(ws, rand, col, text.toUtf8().constData(), nullptr),
                             AFisier);
                    latime = latimeText(text);
                }
                // A memo column is fitted to its header only.
                if (t != FieldType::Memo)
                    latimi[static_cast<size_t>(c)] = std::max(latimi[static_cast<size_t>(c)], latime);
            }
            // Advances once per record, even if all its fields are null, so rows and records stay
            // in step.
            ++rand;
        });
        // Widths are set only now, when the longest text of each column is known. Ten characters
        // give 1.1 * 11 = 12.1; the cap of 255 is the widest column Excel accepts.
        for (int c = 0; c < campuri.size(); ++c)
            if (campuri[c])
                worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                     std::min(255.0, 1.1 * (latimi[static_cast<size_t>(c)] + 1)), nullptr);
        // Set before the call because workbook_close frees the workbook even when it fails; a
        // second close in the handler would use freed memory.
        inchis = true;
        // The file is really assembled and written at this point, so a full disk or a locked file
        // shows up here.
        verifica(workbook_close(wb), AFisier);
    } catch (...) {
        // Closing is what releases the workbook's memory. Its result is ignored so that the first
        // error is the one passed on.
        if (!inchis)
            workbook_close(wb);
        throw;
    }
}

void ExportDataSet2ExcelStream(ClientDataSet& ADataSet, QIODevice& AStream, const QStringList& ACampuri,
                               bool ACapTabelDublu, const QString& ATitlu) {
    // The library writes files only: the workbook is made in a private folder and copied.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw EFCreateError(dir.errorString());
    const QString fisier = dir.filePath(QStringLiteral("export.xlsx"));
    ExportDataSet2ExcelFisier(ADataSet, fisier, ACampuri, ACapTabelDublu, ATitlu);
    // Declared after the folder, so it is closed before the folder and its contents are removed.
    QFile f(fisier);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(f.errorString());
    const QByteArray bytes = f.readAll();
    // A partial write counts as a failure too.
    if (AStream.write(bytes) != bytes.size())
        throw EWriteError(AStream.errorString());
}

QStringList NumeCampuriDBF(const QStringList& ACampuri) {
    QStringList r;
    for (const QString& c : ACampuri) {
        const QString baza = c.left(10).toUpper();
        QString nume = baza;
        // dBase names have at most ten characters and must differ, so a number replaces the end of
        // a repeated name and does not lengthen it. Three names starting with Denumire_p give
        // DENUMIRE_P, DENUMIRE_1 and DENUMIRE_2; a second COD gives CO1.
        for (int a = 1; r.contains(nume); ++a) {
            const QString n = QString::number(a);
            nume = baza.left(baza.size() - n.size()) + n;
        }
        r << nume;
    }
    return r;
}

namespace {

// A dBase column: its type letter, its fixed width in bytes and its number of decimals.
struct CampDBF {
    char tip = 'C';
    int lungime = 0;
    int zecimale = 0;
};

CampDBF campDBF(const Field* f) {
    const FieldType t = f->DataType();
    if (t == FieldType::Boolean)
        return {'L', 1, 0};
    if (t == FieldType::Date)
        return {'D', 8, 0};
    // The special types are tested before the general groups so that they keep their own widths.
    // The lowest 64-bit integer takes 20 characters with its sign, the lowest 32-bit one 11.
    if (t == FieldType::LargeInt)
        return {'N', 20, 0};
    if (isIntegerType(t))
        return {'N', 11, 0};
    // Two places are added for the sign and the decimal point: precision 10 with 2 decimals gives
    // a width of 12. Precision 30 is held to 20.
    if (t == FieldType::BCD || t == FieldType::FMTBcd)
        return {'N', std::clamp(f->Def().Precision + 2, 3, 20), std::clamp(f->Size(), 0, 15)};
    if (isFloatType(t))
        return {'N', 20, 6};
    // dBase dates hold no time, so these go out as text; 19 is the length of the form that
    // valoareDBF writes.
    if (t == FieldType::DateTime || t == FieldType::TimeStamp)
        return {'C', 19, 0};
    if (isBlobType(t))
        return {'C', 254, 0};
    // A declared size of 0 still gets one byte, and longer texts are cut at 254.
    return {'C', std::clamp(f->Size(), 1, 254), 0};
}

// Returns exactly c.lungime bytes in each case. Records have no separators, so one byte more or
// less would shift every field after it.
QByteArray valoareDBF(const Field* f, const CampDBF& c) {
    QByteArray v;
    if (!f->IsNull()) {
        switch (c.tip) {
        case 'L':
            v = f->AsBoolean() ? "T" : "F";
            break;
        case 'D':
            v = f->AsDateTime().date().toString(QStringLiteral("yyyyMMdd")).toLatin1();
            break;
        case 'N':
            // Integers skip the conversion to double, which cannot hold every 64-bit value
            // exactly.
            v = (c.zecimale == 0 && isIntegerType(f->DataType())
                     ? QByteArray::number(f->AsLargeInt())
                     : QByteArray::number(f->AsFloat(), 'f', c.zecimale));
            // A number cut short would read as a different number, so 123456789012 in a field 11
            // wide becomes eleven asterisks.
            if (v.size() > c.lungime)
                v = QByteArray(c.lungime, '*'); // the dBase mark of a number too wide for its field
            return v.rightJustified(c.lungime, ' ');
        default:
            v = stringToAnsi(f->DataType() == FieldType::DateTime || f->DataType() == FieldType::TimeStamp
                                 ? f->AsDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                 : textCelula(f));
        }
    }
    // A null number is blank, not 0. Other nulls reach the next line as an empty text and are
    // padded with spaces as well.
    if (c.tip == 'N')
        return QByteArray(c.lungime, ' ');
    // The cut is made after the conversion to ANSI, because the width counts bytes and not QString
    // characters.
    return v.left(c.lungime).leftJustified(c.lungime, ' ');
}

// Low byte first, as dBase headers require: 321 is 0x0141 and is written as 41 01.
void le16(QByteArray& b, int v) {
    b.append(static_cast<char>(v & 0xFF)).append(static_cast<char>((v >> 8) & 0xFF));
}

void le32(QByteArray& b, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

} // namespace

void ScrieDBF(ClientDataSet& ADataSet, const QStringList& ACampuri, QIODevice& AStream,
              const QDate& ADataAzi) {
    QList<Field*> campuri;
    // Unknown names are dropped here, unlike in the workbook, since a dBase column cannot be
    // described without a field type.
    for (Field* f : campuriAlese(ADataSet, ACampuri))
        if (f)
            campuri << f;
    QStringList nume;
    for (const Field* f : campuri)
        nume << f->FieldName();
    nume = NumeCampuriDBF(nume);
    std::vector<CampDBF> tipuri;
    // Starts at 1 for the deletion mark in front of each record.
    int lungimeRand = 1;
    for (const Field* f : campuri) {
        tipuri.push_back(campDBF(f));
        lungimeRand += tipuri.back().lungime;
    }
    // The records are collected before the header is built, because the header states how many
    // there are.
    QByteArray randuri;
    quint32 n = 0;
    peFiecareInregistrare(ADataSet, [&] {
        // A space marks the record as not deleted.
        randuri.append(' ');
        for (int i = 0; i < campuri.size(); ++i)
            randuri.append(valoareDBF(campuri[i], tipuri[static_cast<size_t>(i)]));
        ++n;
    });
    QByteArray b;
    b.append(char(0x03));
    // The year is stored as one byte counted from 1900, so 2024 is written as 124.
    b.append(static_cast<char>(ADataAzi.year() - 1900)).append(static_cast<char>(ADataAzi.month()));
    b.append(static_cast<char>(ADataAzi.day()));
    le32(b, n);
    // The offset of the first record: 32 fixed bytes, 32 for each field and one terminator, so
    // three fields give 129.
    le16(b, 32 + 32 * static_cast<int>(campuri.size()) + 1);
    le16(b, lungimeRand);
    // Twelve bytes are written so far; these twenty complete the fixed 32.
    b.append(QByteArray(20, '\0'));
    for (int i = 0; i < campuri.size(); ++i) {
        // Ten characters and a closing zero. With the type, width, decimals and fillers below,
        // each descriptor comes to 11 + 1 + 4 + 1 + 1 + 14 = 32 bytes, the size counted in the
        // header length.
        b.append(nume[i].toLatin1().leftJustified(11, '\0', true));
        b.append(tipuri[static_cast<size_t>(i)].tip);
        b.append(QByteArray(4, '\0'));
        b.append(static_cast<char>(tipuri[static_cast<size_t>(i)].lungime));
        b.append(static_cast<char>(tipuri[static_cast<size_t>(i)].zecimale));
        b.append(QByteArray(14, '\0'));
    }
    // Ends the list of field descriptors; it is the extra 1 in the header length.
    b.append(char(0x0D));
    b.append(randuri);
    // The end-of-file mark of dBase, not counted in any record.
    b.append(char(0x1A));
    if (AStream.write(b) != b.size())
        throw EWriteError(AStream.errorString());
}

void ExportDataSet2DBF(ClientDataSet& ADataSet, const QStringList& ACampuri, const QString& AFisier) {
    const QString fisier = CaleFisier(AFisier) + NumeFisierFaraExtensie(AFisier) + QStringLiteral(".dbf");
    // QSaveFile writes beside the target and replaces it only on commit(). If ScrieDBF throws, the
    // new data is discarded and an existing file keeps its contents.
    QSaveFile f(fisier);
    if (!f.open(QIODevice::WriteOnly))
        throw EFCreateError(
            TraduceTextGlobal(QStringLiteral("Fișierul %1 nu a putut fi creat.")).arg(fisier));
    ScrieDBF(ADataSet, ACampuri, f);
    if (!f.commit())
        throw EWriteError(TraduceTextGlobal(QStringLiteral("Fișierul %1 nu a putut fi scris: %2"))
                              .arg(fisier, f.errorString()));
}

} // namespace zr
