#pragma once

#include "foundation/QKClientDataSet.h"
#include "foundation/QKDefs.h"

#include <QString>
#include <QStringList>

namespace zr {

class TZRTrsEngineV2;

// Texts stored in the design program's database (colour names, series, hardware groups, report
// script messages...), translated per category through "Trs_DataBase_<Language>.cds" under
// "Translation" of the engine's data cache. Without a data folder, a cache or a language every
// call gives its text back unchanged and no file is touched.
class TTraducereDate {
public:
    explicit TTraducereDate(TZRTrsEngineV2& AZRTrsEng);
    TTraducereDate(const TTraducereDate&) = delete;
    TTraducereDate& operator=(const TTraducereDate&) = delete;

    // Opens (creating or upgrading when needed) the table of the engine's current language.
    void VerificaSiIncarca();
    void InchideTabelTraducereBazaDeDate();
    // Writes the main cursor back to the file it was opened from.
    void SalveazaTabelul();
    TQKClientDataSet& cds() { return Fcds; }
    const QString& DataTrsTableName() const { return FDataTrsTableName; }

    QString Traduce(TCategorieTraducereBazaDate iCodGr, const QString& sText);
    // The categories are tried in ascending order; the first that holds the text (or the part)
    // answers. With ASeparatFiecareLinie every line, or with ASeparatieCuVirgula every comma
    // separated part (trimmed, empty parts dropped), is translated on its own.
    QString TraduceBazaDeDate(const TSetCategorieTraducereBazaDate& iCodGr, const QString& sText,
                              bool ASeparatFiecareLinie, bool ASeparatieCuVirgula);
    QString TraduceBazaDeDate(TCategorieTraducereBazaDate iCodGr, const QString& sText,
                              bool ASeparatFiecareLinie, bool ASeparatieCuVirgula);
    void TraduceBazaDeDate(TCategorieTraducereBazaDate iCodGr, QStringList& SList);
    // Under any category, the first in the order of the stored texts.
    QString TraduceGenerala(const QString& sText);
    QString TraduceInvers(TCategorieTraducereBazaDate iCodGr, const QString& sTextTradus);

    // Report scripts: the quoted literals of the declarations named "TrsText_..." are
    // translated in place; without InAllLines only up to the first routine or main block.
    void TraduceTrsTextScript(QStringList& ScriptText, bool InAllLines);
    QString TraduceTrsTextScriptStr(const QString& AScriptText, bool InAllLines);
    void TraduceTrsTextScriptStrSList(const QString& AScriptText, QStringList& AAddToScript, bool InAllLines);

    // The code page of the 8-bit texts of a language's old tables.
    static int CodePageLimba(const QString& ALangASCIIName);

private:
    bool cauta(const TSetCategorieTraducereBazaDate& iCodGr, const QString& sText, QString& ATradus);
    void inchideCursoare();
    bool upgradeTabel();

    TZRTrsEngineV2& FZRTrsEng;
    TQKClientDataSet Fcds;
    TQKClientDataSet FcdsInv;
    TQKClientDataSet FcdsGen;
    QString FDataTrsTableName;
    QString FDataTrsFileName;
    // The table that could not be opened: not tried again until the language changes or the
    // table is closed, so a broken file is not reread on every lookup.
    QString FTabelEsuat;
};

} // namespace zr
