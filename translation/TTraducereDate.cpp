/*
 * Translates texts through a per-language table that is opened on the first lookup. The forward,
 * general and reverse lookups call VerificaSiIncarca, which opens or creates the table, and then
 * search one of three cursors over the same rows, each with its own index. A text that is not
 * found comes back as it was given. The script methods find quoted literals line by line and send
 * them through the same forward lookup. A table that failed to open is remembered by name, so
 * lookups stay cheap until the language changes or the table is closed.
 */
#include "translation/TTraducereDate.h"

#include "foundation/FunctiiGenerale.h"
#include "foundation/FunctiiGeneraleCDS.h"
#include "platform/AsciiText.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "translation/TZRTrsEngineV2.h"
#include "translation/TrsLanguages.h"

namespace zr {

namespace {

// The language's ASCII name is appended, so Magyar gives the table Trs_DataBase_Magyar.
const QString kPrefixTabel = QStringLiteral("Trs_DataBase_");

// A quoted script literal as the script means it, and back.
QString dinLiteral(const QString& literal) {
    // Copied first, because replace() changes the string it is called on.
    QString text = literal;
    return text.replace(QStringLiteral("''"), QStringLiteral("'"));
}

QString inLiteral(QString text) {
    InlocuiesteCaractereControl(text, u'_');
    return text.replace(u'\'', QStringLiteral("''"));
}

// A missing column answers false too, so upgradeTabel treats it like one of the old type.
bool esteTextLat(const Field* f) {
    return f && f->DataType() == FieldType::WideString;
}

} // namespace

TTraducereDate::TTraducereDate(TZRTrsEngineV2& AZRTrsEng) : FZRTrsEng(AZRTrsEng) {
    Fcds.SetName(QStringLiteral("cdsTraducereDate"));
    FcdsInv.SetName(QStringLiteral("cdsTraducereDateInv"));
    FcdsGen.SetName(QStringLiteral("cdsTraducereDateGen"));
}

int TTraducereDate::CodePageLimba(const QString& ALangASCIIName) {
    if (ALangASCIIName == u"Ruski" || ALangASCIIName == u"Balgarski")
        return 1251;
    if (ALangASCIIName == u"Magyar")
        return 1250;
    return 1252;
}

// The two clones are closed before the cursor they were made from. FTabelEsuat is left alone here,
// because VerificaSiIncarca calls this on a failure and on a change of table as well.
void TTraducereDate::inchideCursoare() {
    FcdsInv.Close();
    FcdsGen.Close();
    Fcds.SetFileName(QString());
    Fcds.Close();
}

// Forgetting the failed table as well lets the next lookup try to open it again.
void TTraducereDate::InchideTabelTraducereBazaDeDate() {
    inchideCursoare();
    FTabelEsuat.clear();
}

// Returns true when the structure changed, and the caller must then save the table. The |= on a
// bool does not short-circuit, so a change in one step does not keep the later ones from running.
bool TTraducereDate::upgradeTabel() {
    bool changed = false;
    if (!esteTextLat(Fcds.FindField(u"TextTran")) || !esteTextLat(Fcds.FindField(u"TextOrig")))
        changed |= SchimbaTipCampuriCDS(Fcds, {QStringLiteral("TextTran"), QStringLiteral("TextOrig")}, 0,
                                        CodePageLimba(FZRTrsEng.LangASCIIName()), FieldType::WideString);
    changed |= AdaugaCampCDS(Fcds, QStringLiteral("CodOrig"), FieldType::String, 30, QStringLiteral("Group"),
                             QVariant(), false);
    changed |= AdaugaCampCDS(Fcds, QStringLiteral("CodGr"), FieldType::Integer, 0, QStringLiteral("Group"),
                             QVariant(), false);
    changed |= SchimbaDimensiuneCampCDS(Fcds, QStringLiteral("Group"), 50);
    return changed;
}

void TTraducereDate::VerificaSiIncarca() {
    const QString lang = FZRTrsEng.LangASCIIName();
    if (lang.isEmpty() || FZRTrsEng.DatePath().isEmpty() || !FZRTrsEng.ccDateCache())
        return;
    const QString name = kPrefixTabel + lang;
    // After a language change the name differs from both remembered ones, so neither early return
    // applies and the new table is opened.
    if (Fcds.Active() && name == FDataTrsTableName)
        return;
    if (name == FTabelEsuat)
        return;
    FDataTrsTableName = name;
    FDataTrsFileName = name + QStringLiteral(".cds");
    inchideCursoare();
    try {
        // A new table is saved empty and closed again, then opened below by the same path as an
        // existing one.
        if (!FZRTrsEng.ExistaTabelTrad(name)) {
            Fcds.FieldDefs().Clear();
            Fcds.ClearIndexDefs();
            Fcds.FieldDefs().Add(QStringLiteral("TextTran"), FieldType::WideString, 250);
            Fcds.FieldDefs().Add(QStringLiteral("TextOrig"), FieldType::WideString, 250);
            Fcds.FieldDefs().Add(QStringLiteral("Group"), FieldType::String, 50);
            Fcds.FieldDefs().Add(QStringLiteral("CodGr"), FieldType::Integer);
            Fcds.FieldDefs().Add(QStringLiteral("CodOrig"), FieldType::String, 30);
            Fcds.FieldDefs().Add(QStringLiteral("New"), FieldType::String, 1);
            Fcds.FieldDefs().Add(QStringLiteral("Unused"), FieldType::String, 1);
            Fcds.CreateDataSet();
            FZRTrsEng.SaveTabelTrad(name, Fcds);
            Fcds.Close();
        }
        // No index while the structure may still change; the final one is set once the needed
        // columns are known to be there.
        Fcds.SetIndexFieldNames(QString());
        FZRTrsEng.OpenTabelTrad(name, Fcds);
        // Not recorded as a failure, so the next lookup tries again.
        if (!Fcds.Active())
            return;
        if (upgradeTabel())
            FZRTrsEng.SaveTabelTrad(name, Fcds);
        // A table without the looked-up columns cannot answer anything.
        if (!Fcds.FindField(u"CodGr") || !Fcds.FindField(u"TextOrig") || !Fcds.FindField(u"TextTran"))
            throw EDataSetError(QStringLiteral("The columns CodGr, TextOrig and TextTran are missing"));
        // The column order must match the key that cauta passes: category first, then original
        // text.
        Fcds.SetIndexFieldNames(QStringLiteral("CodGr;TextOrig"));
        Fcds.SetLogChanges(false);
        // The clones share the rows of Fcds but keep their own position and index, so a reverse or
        // general search does not move the main cursor.
        FcdsInv.CloneCursor(Fcds);
        FcdsInv.SetIndexFieldNames(QStringLiteral("CodGr;TextTran"));
        FcdsGen.CloneCursor(Fcds);
        FcdsGen.SetIndexFieldNames(QStringLiteral("TextOrig"));
    } catch (const Exception&) {
        // A table that cannot be opened leaves the texts untranslated.
        inchideCursoare();
        // Set after the cursors are closed; from here on lookups in this language return early.
        FTabelEsuat = name;
    }
}

void TTraducereDate::SalveazaTabelul() {
    if (!Fcds.Active() || !FZRTrsEng.ccDateCache())
        return;
    // Ends a pending edit, so that the row being edited is part of what is saved.
    Fcds.CheckBrowseMode();
    Fcds.MergeChangeLog();
    FZRTrsEng.SaveTabelTrad(FDataTrsTableName, Fcds);
}

// Needs Fcds open on its CodGr;TextOrig index. ATradus is written only on a hit, and
// TraduceBazaDeDate relies on this: it passes its result already filled with the original text.
bool TTraducereDate::cauta(const TSetCategorieTraducereBazaDate& iCodGr, const QString& sText,
                           QString& ATradus) {
    for (int c = 0; c < NrCategoriiTraducereBazaDate; ++c) {
        if (!iCodGr.contains(static_cast<TCategorieTraducereBazaDate>(c)))
            continue;
        if (Fcds.FindKey({QVariant(c), QVariant(sText)})) {
            ATradus = Fcds.FieldByName(u"TextTran")->AsString();
            return true;
        }
    }
    return false;
}

QString TTraducereDate::TraduceBazaDeDate(const TSetCategorieTraducereBazaDate& iCodGr, const QString& sText,
                                          bool ASeparatFiecareLinie, bool ASeparatieCuVirgula) {
    QString result = sText;
    // Only a set holding ttNu alone is turned away; ttNu together with other categories is still
    // searched.
    if (iCodGr == TSetCategorieTraducereBazaDate{ttNu} || FZRTrsEng.DatePath().isEmpty())
        return result;
    VerificaSiIncarca();
    if (!Fcds.Active())
        return result;
    // Parts are looked up separately and those without a translation stay as they are: if only the
    // second of "a, b" is stored, as "c", the joined parts are a and c. Without
    // ASeparatFiecareLinie the comma flag has no effect.
    if (ASeparatFiecareLinie) {
        QStringList parts =
            ASeparatieCuVirgula ? ImparteTextInLista(sText, u',', true, false) : ListaDinText(sText);
        for (QString& part : parts) {
            QString tradus;
            if (cauta(iCodGr, part, tradus))
                part = tradus;
        }
        return ASeparatieCuVirgula ? ListaInTextCuVirgula(parts) : TextFaraUltimulRand(parts);
    }
    cauta(iCodGr, sText, result);
    return result;
}

QString TTraducereDate::TraduceBazaDeDate(TCategorieTraducereBazaDate iCodGr, const QString& sText,
                                          bool ASeparatFiecareLinie, bool ASeparatieCuVirgula) {
    return TraduceBazaDeDate(TSetCategorieTraducereBazaDate{iCodGr}, sText, ASeparatFiecareLinie,
                             ASeparatieCuVirgula);
}

QString TTraducereDate::Traduce(TCategorieTraducereBazaDate iCodGr, const QString& sText) {
    return TraduceBazaDeDate(TSetCategorieTraducereBazaDate{iCodGr}, sText, false, false);
}

// Edits the list in place; lines without a translation, and the number of lines, stay the same.
void TTraducereDate::TraduceBazaDeDate(TCategorieTraducereBazaDate iCodGr, QStringList& SList) {
    if (iCodGr == ttNu || FZRTrsEng.DatePath().isEmpty())
        return;
    VerificaSiIncarca();
    if (!Fcds.Active())
        return;
    const TSetCategorieTraducereBazaDate set{iCodGr};
    for (QString& line : SList) {
        QString tradus;
        if (cauta(set, line, tradus))
            line = tradus;
    }
}

QString TTraducereDate::TraduceGenerala(const QString& sText) {
    if (FZRTrsEng.DatePath().isEmpty())
        return sText;
    VerificaSiIncarca();
    // Searches the clone indexed on TextOrig alone, so the key has no category.
    if (FcdsGen.Active() && FcdsGen.FindKey({QVariant(sText)}))
        return FcdsGen.FieldByName(u"TextTran")->AsString();
    return sText;
}

// Goes from translation to original through the clone indexed on CodGr;TextTran; ttNu or an
// unknown text gives the text back.
QString TTraducereDate::TraduceInvers(TCategorieTraducereBazaDate iCodGr, const QString& sTextTradus) {
    if (iCodGr == ttNu || FZRTrsEng.DatePath().isEmpty())
        return sTextTradus;
    VerificaSiIncarca();
    if (FcdsInv.Active() && FcdsInv.FindKey({QVariant(static_cast<int>(iCodGr)), QVariant(sTextTradus)}))
        return FcdsInv.FieldByName(u"TextOrig")->AsString();
    return sTextTradus;
}

void TTraducereDate::TraduceTrsTextScript(QStringList& ScriptText, bool InAllLines) {
    for (QString& line : ScriptText) {
        const QString t = trimBlanks(line);
        if (!startsWithTextAscii(t, u"TrsText_")) {
            // Constants stand before the first routine or main block, so the scan can stop there
            // unless InAllLines asks for the whole script.
            if (!InAllLines && (startsWithTextAscii(t, u"procedure ") || startsWithTextAscii(t, u"begin")))
                break;
            continue;
        }
        const qsizetype a = line.indexOf(u'\'');
        const qsizetype z = line.lastIndexOf(u'\'');
        // A colon counts only before the opening quote. In TrsText_A = 'Total: %d' the colon lies
        // inside the literal, so the equals sign is taken instead; a line with neither is skipped.
        qsizetype b = line.indexOf(u':');
        if (b < 0 || b > a)
            b = line.indexOf(u'=');
        if (a < 0 || z <= a || b <= 0)
            continue;
        // The literal as the script means it: a doubled apostrophe stands for one, so a text
        // that is not in the table comes back exactly as written.
        const QString literal = line.mid(a + 1, z - a - 1);
        const QString text = dinLiteral(literal);
        // Traduce returns its input when nothing is found, which the comparison below uses as the
        // sign of a miss.
        const QString tradus = Traduce(ttMesajeScript, text);
        // The script formats its messages: a translation with other placeholders would not fit.
        if (tradus == text || !SameFormatPlaceholders(tradus, text))
            continue;
        // Only the characters between the outer quotes are replaced: left(a + 1) keeps the opening
        // quote, mid(z) the closing one and the rest of the line.
        const QString nou = inLiteral(tradus);
        if (nou != literal)
            line = line.left(a + 1) + nou + line.mid(z);
    }
}

// Each line, the last included, ends with CR LF in the result, whatever line ends the input had.
QString TTraducereDate::TraduceTrsTextScriptStr(const QString& AScriptText, bool InAllLines) {
    QStringList lines = ListaDinText(AScriptText);
    TraduceTrsTextScript(lines, InAllLines);
    QString result;
    for (const QString& line : lines)
        result += line + QStringLiteral("\r\n");
    return result;
}

void TTraducereDate::TraduceTrsTextScriptStrSList(const QString& AScriptText, QStringList& AAddToScript,
                                                  bool InAllLines) {
    QStringList lines = ListaDinText(AScriptText);
    TraduceTrsTextScript(lines, InAllLines);
    // Appended after the lines already in AAddToScript, which are not touched.
    AAddToScript.append(lines);
}

} // namespace zr
