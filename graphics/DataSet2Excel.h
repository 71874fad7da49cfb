#pragma once

// Export of the rows of an open in-memory table to an xlsx workbook or a dBase file, and the
// user's last choices per table. The choice dialog and the file dialog are in the widgets.

#include <QDate>
#include <QString>
#include <QStringList>

class QIODevice;

namespace zr {

class ClientDataSet;
class Field;

// Texts of the choice dialog (process-wide, so that a program may translate them).
extern QString TextToate;
extern QString TextCapTabelDublu;

// Folder of "DataSet2Excel.ini" (the user's data folder, set by the program); while empty the
// folder of the grid layouts is used.
extern QString FolderSetariDS2Excel;
QString FisierSetariDS2Excel();

// What the user chose for a table: the fields ticked (in the table's field order), dBase and the
// double header.
struct TAlegereDS2Excel {
    QStringList Campuri;
    bool swDBF = false;
    bool swCapTabelDublu = false;
};
// The section of a table: its name, "NoName" for a table without one.
QString SectiuneDS2Excel(const QString& ANumeDataSet);
// The ticks last saved for the table (a missing key reads as not ticked).
TAlegereDS2Excel CitesteAlegereDS2Excel(const ClientDataSet& ADataSet, const QString& ANumeDataSet);
// Writes every field's tick under its display label and both boxes.
void ScrieAlegereDS2Excel(const ClientDataSet& ADataSet, const QString& ANumeDataSet,
                          const TAlegereDS2Excel& AAlegere);

// The name the workbook is saved under: ".xls" becomes ".xlsx", any other name gets ".xlsx"
// unless it already ends with it (ignoring case).
QString NumeFisierXlsx(const QString& AFisier);

// Writes the listed fields of every record, from the first, as an xlsx workbook: the field
// names in row 1, with the double header the display labels in row 2 (bold, medium bottom
// border), then one row per record; numbers as numbers, dates as dates ("DD/MM/YYYY"), blobs
// as Base64 text, Null as an empty cell. A4 paper, 0.4 inch margins. The table is put back on
// the record it was on. A title, when given, takes row 1 and moves everything one row down.
// Raises EWriteError with the reason when the workbook cannot be made.
void ExportDataSet2ExcelStream(ClientDataSet& ADataSet, QIODevice& AStream, const QStringList& ACampuri,
                               bool ACapTabelDublu, const QString& ATitlu = QString());
void ExportDataSet2ExcelFisier(ClientDataSet& ADataSet, const QString& AFisier, const QStringList& ACampuri,
                               bool ACapTabelDublu, const QString& ATitlu = QString());

// dBase field names: the first 10 characters in upper case; a name already given gets a counter
// in place of its last characters ("DENUMIREAB", "DENUMIREA1", ...).
QStringList NumeCampuriDBF(const QStringList& ACampuri);
// Writes the listed fields of every record as a dBase III file (text in the ANSI code page;
// numbers, dates "YYYYMMDD", logicals; date-times, memos and blobs as text of at most 254
// characters). ADataAzi is the date written into the header.
void ScrieDBF(ClientDataSet& ADataSet, const QStringList& ACampuri, QIODevice& AStream,
              const QDate& ADataAzi = QDate::currentDate());
// The dBase file beside the chosen name, with the extension ".dbf".
void ExportDataSet2DBF(ClientDataSet& ADataSet, const QStringList& ACampuri, const QString& AFisier);

} // namespace zr
